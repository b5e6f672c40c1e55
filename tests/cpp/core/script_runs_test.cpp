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

namespace {

// The shaping runs as (characters, ISO 15924 code, "" for a tag of 0), read through both readings, which must agree.
Runs shaping_runs_of(const std::u32string& chars) {
  const std::string text = vellumdex::utf8::encode(std::u32string_view(chars));
  std::vector<script::ScriptRun> runs;
  Runs out;
  if (!script::shaping_runs(text, runs)) {
    EXPECT_TRUE(runs.empty());
  }
  for (const auto& r : runs) {
    out.emplace_back(text.substr(r.start, r.end - r.start), r.tag == 0 ? std::string() : code_of(r.tag));
  }
  std::vector<script::ScriptRun> char_runs;
  Runs by_chars;
  if (script::shaping_runs(std::u32string_view(chars), char_runs)) {
    for (const auto& r : char_runs) {
      by_chars.emplace_back(vellumdex::utf8::encode(std::u32string_view(chars).substr(r.start, r.end - r.start)),
                            r.tag == 0 ? std::string() : code_of(r.tag));
    }
  }
  EXPECT_EQ(out, by_chars);
  return out;
}

std::string marks(size_t n, const char* mark = "\u0301") {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += mark;
  return out;
}

}  // namespace

TEST(ShapingRuns, LongRunsOfMarksAreCutEveryThirtyMarksKeepingTheScript) {
  const auto u32 = [](const std::string& s) { return vellumdex::utf8::decode(s); };
  // Thirty marks on a letter are shaped with it: as script runs cut the text, or not at all.
  EXPECT_EQ(shaping_runs_of(u32("MKa e" + marks(30) + " MKb")), Runs{});
  EXPECT_EQ(shaping_runs_of(u32("Book e" + marks(30) + " किताब")), (Runs{{"Book e" + marks(30) + " ", "Latn"},
                                                                        {"किताब", "Deva"}}));
  // The 31st and the 61st start pieces of their own, of the letter's script; a mark after a letter starts the
  // count again.
  EXPECT_EQ(shaping_runs_of(u32("MKa e" + marks(61) + " MKb")),
            (Runs{{"MKa e" + marks(30), "Latn"}, {marks(30), "Latn"}, {marks(1) + " MKb", "Latn"}}));
  EXPECT_EQ(shaping_runs_of(u32("e" + marks(20) + "e" + marks(20))), Runs{});
  // Marks of other blocks, and a long run in the middle of mixed text, whose pieces keep the run's script.
  EXPECT_EQ(shaping_runs_of(u32("\u0633" + marks(31, "\u064E") + " Book")),
            (Runs{{"\u0633" + marks(30, "\u064E"), "Arab"}, {marks(1, "\u064E") + " ", "Arab"}, {"Book", "Latn"}}));
  EXPECT_EQ(shaping_runs_of(u32("ok \u0915" + marks(31, "\u0941"))),
            (Runs{{"ok ", "Latn"}, {"\u0915" + marks(30, "\u0941"), "Deva"}, {marks(1, "\u0941"), "Deva"}}));
  // Marks on no letter at all: the pieces leave the script to shaping, as the whole text would.
  EXPECT_EQ(shaping_runs_of(u32(" " + marks(31))), (Runs{{" " + marks(30), ""}, {marks(1), ""}}));
}

TEST(ShapingRuns, OneLetterOfAMillionMarksIsCutIntoPiecesCoveringIt) {
  // 33,334 pieces: the letter with thirty marks, then thirty marks each, the last ten.
  const std::string text = "e" + marks(1000000);
  std::vector<script::ScriptRun> runs;
  ASSERT_TRUE(script::shaping_runs(text, runs));
  ASSERT_EQ(runs.size(), 33334u);
  EXPECT_EQ(runs.front().start, 0u);
  EXPECT_EQ(runs.back().end, text.size());
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i].start, runs[i - 1].end);
}
