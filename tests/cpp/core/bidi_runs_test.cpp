#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/bidi_runs.h"

namespace bidi = vellumdex::bidi;

namespace {

// The runs as (text, right to left) pairs, in the order they are drawn.
std::vector<std::pair<std::string, bool>> runs_of(const std::string& text, bool rtl_paragraph) {
  std::vector<bidi::BidiRun> runs;
  std::vector<std::pair<std::string, bool>> out;
  if (!bidi::visual_runs(text, rtl_paragraph, runs)) return out;
  for (const auto& r : runs) out.emplace_back(text.substr(r.start, r.end - r.start), r.right_to_left);
  return out;
}

}  // namespace

TEST(BidiRuns, LinesSplitIntoRunsInVisualOrder) {
  using Runs = std::vector<std::pair<std::string, bool>>;
  struct Case {
    std::string text;
    bool rtl;
    Runs want;  // empty: one left-to-right run, drawn as written
  } cases[] = {
      {"abc גזפוב def", false, {{"abc ", false}, {"גזפוב", true}, {" def", false}}},
      // A number after an Arabic word belongs to it: drawn left of the word, its digits left to right.
      {"price مرحبا 10", false, {{"price ", false}, {"10", false}, {"مرحبا ", true}}},
      {"גזפוב 2026 hello", false, {{"2026", false}, {"גזפוב ", true}, {" hello", false}}},
      {"גזפוב 2026 hello", true, {{"hello", false}, {" ", true}, {"2026", false}, {"גזפוב ", true}}},
      {"hello!", true, {{"!", true}, {"hello", false}}},
      {"שלום עולם", false, {{"שלום עולם", true}}},
      // A right-to-left run is cut where its script changes, the parts right to left; neutrals stay behind.
      {"שלום مرحبا", false, {{"مرحبا", true}, {"שלום ", true}}},
      {"مرحبا שלום", true, {{"שלום", true}, {"مرحبا ", true}}},
      {"שלום مرحبا 12 שלום", false, {{" שלום", true}, {"12", false}, {"مرحبا ", true}, {"שלום ", true}}},
      // Characters beyond the first plane and invalid bytes keep the byte ranges right.
      {"a\xF0\x9F\x98\x80 \xFFגז b", false, {{"a\xF0\x9F\x98\x80 \xFF", false}, {"גז", true}, {" b", false}}},
      {"hello world", false, {}},
      {"hello world", true, {}},
      {"", true, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(runs_of(c.text, c.rtl), c.want) << c.text << " rtl=" << c.rtl;
}

TEST(BidiRuns, ByteScanFindsRightToLeftText) {
  struct Case {
    std::string text;
    bool want;
  } cases[] = {
      {"plain ascii", false},          {"caf\xC3\xA9 \xD0\xB6 \xCE\xB1", false},  // Latin-1, Cyrillic, Greek
      {"\xE6\x97\xA5\xE6\x9C\xAC", false},                                      // CJK: decoded, not right to left
      {"x \xD7\x90", true},            {"\xD8\xA7", true},                        // Hebrew, Arabic
      {"a\xE2\x80\x8F" "b", true},     {"\xE2\x81\xA7", true},                    // right-to-left mark, isolate
      {"\xEF\xBB\xBC", true},          {"\xF0\x90\xA4\x80", true},                // Arabic forms, Phoenician
      {"\xD7", false},                 {"\xFF\xFE", false},                       // cut and invalid bytes
  };
  for (const auto& c : cases) EXPECT_EQ(bidi::may_hold_right_to_left(c.text), c.want) << c.text;
  EXPECT_FALSE(bidi::needs_runs("", true));
  EXPECT_TRUE(bidi::needs_runs("abc", true));
  EXPECT_FALSE(bidi::needs_runs("abc", false));
}

TEST(BidiRuns, LettersOfRunsAndMirrorImages) {
  EXPECT_FALSE(bidi::holds_right_to_left_letter("?! (1)"));
  EXPECT_TRUE(bidi::holds_right_to_left_letter("(\xD7\x90)"));
  EXPECT_TRUE(bidi::holds_right_to_left_letter("\xD8\xA7"));
  EXPECT_EQ(bidi::mirrored(U'('), U')');
  EXPECT_EQ(bidi::mirrored(U']'), U'[');
  EXPECT_EQ(bidi::mirrored(U'\u00AB'), U'\u00BB');
  EXPECT_EQ(bidi::mirrored(U'?'), U'?');
  EXPECT_EQ(bidi::mirrored(U'a'), U'a');
}
