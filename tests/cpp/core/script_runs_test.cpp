#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/script_runs.h"
#include "core/utf8.h"

namespace script = vellumdex::script;

namespace {

using Runs = std::vector<std::pair<std::string, std::string>>;  // (text, ISO 15924 code)

std::string code_of(uint32_t tag) {
  return {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
          static_cast<char>(tag)};
}

Runs runs_of(const std::string& text) {
  std::vector<script::ScriptRun> runs;
  Runs out;
  if (!script::script_runs(text, runs)) {
    EXPECT_TRUE(runs.empty());
    return out;
  }
  for (const auto& r : runs) out.emplace_back(text.substr(r.start, r.end - r.start), code_of(r.tag));
  return out;
}

// The same cut through the UTF-32 reading, mapped back to UTF-8.
Runs runs_of_chars(const std::string& text) {
  const std::u32string chars = vellumdex::utf8::decode(text);
  std::vector<script::ScriptRun> runs;
  Runs out;
  if (!script::script_runs(std::u32string_view(chars), runs)) return out;
  for (const auto& r : runs) {
    out.emplace_back(vellumdex::utf8::encode(std::u32string_view(chars).substr(r.start, r.end - r.start)),
                     code_of(r.tag));
  }
  return out;
}

}  // namespace

TEST(ScriptRuns, MixedTextIsCutWhereItsScriptChanges) {
  struct Case {
    std::string text;
    Runs want;  // empty: one run
  } cases[] = {
      {"Book किताब क्षत्रिय", {{"Book ", "Latn"}, {"किताब क्षत्रिय", "Deva"}}},
      {"किताब Book", {{"किताब ", "Deva"}, {"Book", "Latn"}}},
      // Punctuation and digits go with the letters before them; at the start, with the letters after them.
      {"Book, किताब 12.", {{"Book, ", "Latn"}, {"किताब 12.", "Deva"}}},
      {"12 \"किताब\" Book", {{"12 \"किताब\" ", "Deva"}, {"Book", "Latn"}}},
      {"किताब। Book", {{"किताब। ", "Deva"}, {"Book", "Latn"}}},
      // A closing bracket takes its opening one's script, also one opened before the text's first letter.
      {"Book (किताब)", {{"Book (", "Latn"}, {"किताब", "Deva"}, {")", "Latn"}}},
      {"(किताब) Book", {{"(किताब) ", "Deva"}, {"Book", "Latn"}}},
      {"किताब [Book (x)] ok", {{"किताब [", "Deva"}, {"Book (x)", "Latn"}, {"] ", "Deva"}, {"ok", "Latn"}}},
      {"Book ) किताब", {{"Book ) ", "Latn"}, {"किताब", "Deva"}}},  // a closing bracket never opened is shared
      // Marks stay on their letters.
      {"Cafe\u0301 न\u093F", {{"Cafe\u0301 ", "Latn"}, {"न\u093F", "Deva"}}},
      {"a\u0951 okay", {}},
      {"Go কলম, நூல் น้ำ", {{"Go ", "Latn"}, {"কলম, ", "Beng"}, {"நூல் ", "Taml"}, {"น้ำ", "Thai"}}},
      {"Hello שלום", {{"Hello ", "Latn"}, {"שלום", "Hebr"}}},
      {"Über straße", {}},
      {"किताब क्षत्रिय", {}},
      {"12 किताब", {}},
      {"", {}},
      // Invalid bytes are read as U+FFFD, a character of no script; the ranges stay byte ranges.
      {"ab\xFF\xFEकि", {{"ab\xFF\xFE", "Latn"}, {"कि", "Deva"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runs_of(c.text), c.want) << c.text;
    if (vellumdex::utf8::is_valid(c.text)) {
      EXPECT_EQ(runs_of_chars(c.text), c.want) << c.text;
    }
  }
}

TEST(ScriptRuns, TextBelowGreekIsOneRunWithoutDecoding) {
  EXPECT_FALSE(script::may_mix_scripts(std::string_view("Plain words, read as drawn: naïve façade ǅ \u0301")));
  EXPECT_FALSE(script::may_mix_scripts(std::string_view("short")));
  EXPECT_TRUE(script::may_mix_scripts(std::string_view("Greek \u03B1")));
  EXPECT_TRUE(script::may_mix_scripts(std::string_view("a long ascii prefix then \u0915")));
  EXPECT_TRUE(script::may_mix_scripts(std::u32string_view(U"x\u0915")));
  EXPECT_FALSE(script::may_mix_scripts(std::u32string_view(U"x\u00E9")));
}

TEST(ScriptRuns, DeepBracketNestingStaysBounded) {
  // Far more openings than are remembered: the text is still cut, each part of one script.
  std::string text = "Book ";
  for (int i = 0; i < 1000; ++i) text += "(";
  text += "किताब";
  for (int i = 0; i < 1000; ++i) text += ")";
  const Runs runs = runs_of(text);
  ASSERT_GE(runs.size(), 2u);
  EXPECT_EQ(runs[0].second, "Latn");
  EXPECT_EQ(runs[1], (std::pair<std::string, std::string>{"किताब", "Deva"}));
}
