// Vertical text: which runs are set sideways, the columns that hold them, and how they are drawn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout/text/sideways_runs.h"
#include "paragraph_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ptest;
using ::testing::ElementsAre;

std::vector<std::string> sideways_texts(std::string_view text) {
  std::vector<SidewaysRun> runs;
  append_sideways_runs(text, runs);
  std::vector<std::string> out;
  for (const SidewaysRun& r : runs) out.emplace_back(text.substr(r.start, r.end - r.start));
  return out;
}

TEST(SidewaysRuns, WhatABrowserTurnsSideways) {
  struct Case {
    const char* text;
    std::vector<std::string> runs;
  };
  const Case cases[] = {
      {"", {}},
      {"  ", {}},
      {" Seller 12 ", {"Seller 12"}},
      {"売り手", {}},
      {"فروشنده", {"فروشنده"}},
      {"Seller: فروشنده", {"Seller: فروشنده"}},
      {" (فروشنده 12) ", {"(فروشنده 12)"}},
      {"البائع، المشتري", {"البائع، المشتري"}},
      // CJK characters, their brackets and full-width forms stand upright and part runs; spaces beside them stay
      // upright too.
      {"فرو 売 شنده", {"فرو", "شنده"}},
      {"2024年3月", {"2024", "3"}},
      {"「Seller」", {"Seller"}},
      {"ＡＢ", {}},
      {"ܫܠܡܐ ᠮᠣᠩᠭᠣᠯ שלום", {"ܫܠܡܐ ᠮᠣᠩᠭᠣᠯ שלום"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sideways_texts(c.text), c.runs);
  }
}

// Without a registry every character is 7.2 pt wide and a line 14.4 pt tall: an upright character takes 14.4 pt
// of its column, a sideways run 7.2 pt a character.
TEST(VerticalText, ColumnsHoldSidewaysRunsByTheirLength) {
  Paragraph p = para("فرو شنده");
  p.style.writing_mode = WritingModeMode::VerticalRl;
  EXPECT_THAT(p.vertical_columns(pt(1'000'000'000)), ElementsAre("فرو شنده"));
  EXPECT_EQ(p.wrap(pt(100), pt(1'000'000'000)), (Size{pt(14.4), pt(57.6)}));
  // A column breaks at a space of the run, which is dropped; the second word fills the next column.
  EXPECT_THAT(p.vertical_columns(pt(40)), ElementsAre("فرو", "شنده"));
  EXPECT_EQ(p.wrap(pt(100), pt(40)), (Size{pt(28.8), pt(28.8)}));

  // Upright characters take a step each; a run longer than the column stands alone in one, past its end.
  Paragraph mixed = para("売り\nفروشنده");
  mixed.style.writing_mode = WritingModeMode::VerticalRl;
  EXPECT_THAT(mixed.vertical_columns(pt(20)), ElementsAre("売", "り", "فروشنده"));
  EXPECT_EQ(mixed.vertical_column_length("売りفروشنده"), pt(79.2));
  // Text of upright characters alone keeps its columns of whole steps, spaces counted.
  Paragraph cjk = para("売り 手");
  cjk.style.writing_mode = WritingModeMode::VerticalRl;
  EXPECT_THAT(cjk.vertical_columns(pt(30)), ElementsAre("売り", " 手"));
  // Latin words are runs too: "Seller" is 43.2 pt long, not six steps (86.4 pt).
  Paragraph latin = para("Seller Name");
  latin.style.writing_mode = WritingModeMode::VerticalRl;
  EXPECT_THAT(latin.vertical_columns(pt(50)), ElementsAre("Seller", "Name"));
  EXPECT_EQ(latin.wrap(pt(100), pt(50)), (Size{pt(28.8), pt(43.2)}));
}

TEST(VerticalText, SidewaysRunDrawnTurnedAQuarterClockwise) {
  Paragraph p = para("売فرو");
  p.style.line_height_normal = false;
  p.style.line_height = pt(20);
  p.style.writing_mode = WritingModeMode::VerticalRl;
  auto c = new_canvas();
  // One column at x + 50 - 20: the upright character at its top, then the run from y = 20 down, the top of its
  // line box at the column's right edge (x = 50).
  p.draw(c, pt(0), pt(0), pt(50), pt(100));
  const std::vector<std::string> texts = command_texts(c);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], "DrawString { x: Pt(30), y: Pt(0), text: \"売\" }");
  EXPECT_EQ(texts[1], "SaveState");
  EXPECT_THAT(texts[2], ::testing::StartsWith("ConcatMatrix { a: 0.0, b: 1.0, c: -1.0, d: 0.0, e: Pt(50), f: Pt(20)"));
  EXPECT_THAT(texts[3], ::testing::HasSubstr("x: Pt(0), y: Pt(0)"));
  EXPECT_EQ(texts[4], "RestoreState");
  EXPECT_EQ(p.wrap(pt(50), pt(100)), (Size{pt(20), pt(41.6)}));

  // sideways-lr reads upwards from the paragraph's bottom (41.6): the upright character there, the run turned the
  // other way above it, starting at 41.6 - 20, the tops of its letters at the column's left edge (x = 0).
  p.style.writing_mode = WritingModeMode::SidewaysLr;
  auto c2 = new_canvas();
  p.draw(c2, pt(0), pt(0), pt(50), pt(100));
  EXPECT_THAT(command_texts(c2)[2], ::testing::StartsWith("ConcatMatrix { a: 0.0, b: -1.0, c: 1.0, d: 0.0, e: Pt(0), "
                                                          "f: Pt(21.6)"));
}

}  // namespace
}  // namespace vellumdex::flowable
