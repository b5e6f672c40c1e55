// Paragraph drawing: tags, colour and size, alignment, justification, last lines, vertical columns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "paragraph_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ptest;
using namespace ::testing;
using ::testing::ElementsAre;

TEST(ParagraphDraw, JustifiedTwoLinesWithoutRegistry) {
  Paragraph p = para("aaa bbb ccc");
  p.text_align = kAlignJustify;
  EXPECT_EQ(p.wrap(pt(51), pt(1000)), (Size{pt(50.4), pt(28.8)}));
  auto c = new_canvas();
  p.draw(c, pt(10), pt(20), pt(51), pt(1000));
  // The default state already holds black, 12 pt and Helvetica: only the strings are recorded.
  EXPECT_THAT(command_texts(c), ElementsAre("DrawString { x: Pt(10), y: Pt(20), text: \"aaa\" }",
                                            "DrawString { x: Pt(39.4), y: Pt(20), text: \"bbb\" }",
                                            "DrawString { x: Pt(10), y: Pt(34.4), text: \"ccc\" }"));
}

// The tag opens before the colour and size are set. The second drawing goes to the same canvas: it
// takes the next content id but repeats neither setting, because the state still holds both after
// the first tag has ended.
TEST(ParagraphDraw, TagColourAndSizeOnlyWhenTheyChange) {
  Paragraph p = std::move(para("hi")).with_tag_role("P");
  p.style.color = Color{1, 0, 0};
  p.style.font_size = pt(10);
  auto c = new_canvas();
  p.draw(c, pt(0), pt(0), pt(100), pt(100));
  p.draw(c, pt(0), pt(50), pt(100), pt(100));
  EXPECT_THAT(command_texts(c),
              ElementsAre(HasSubstr("BeginTag { role: \"P\", mcid: Some(0)"),
                          "SetFillColor(Color { r: 1.0, g: 0.0, b: 0.0 })", "SetFontSize(Pt(10))",
                          "DrawString { x: Pt(0), y: Pt(0), text: \"hi\" }", "EndTag",
                          HasSubstr("BeginTag { role: \"P\", mcid: Some(1)"),
                          "DrawString { x: Pt(0), y: Pt(50), text: \"hi\" }", "EndTag"));
}

// The tag role is set so that an empty tag would show up as well.
TEST(ParagraphDraw, InvisibleParagraphRecordsNothing) {
  Paragraph p = std::move(para("hidden")).with_tag_role("P");
  p.style.visible = false;
  p.style.color = Color{0, 0, 1};
  auto c = new_canvas();
  p.draw(c, pt(0), pt(0), pt(100), pt(100));
  EXPECT_TRUE(c.current_commands().empty());
}

// One paragraph in one combination of alignments. The expected strings are in drawing order, with
// a justified line listed word by word.
struct AlignCase {
  const char* name;
  uint8_t align;
  uint8_t align_last;
  std::vector<std::string> strings;
};

// Free room is 50 - 36 = 14 on the first line and 50 - 14.4 = 35.6 on the last. Centring takes
// half of it (7 and 17.8), right alignment all of it. Justifying puts the end of "bb" at 50, so it
// starts at 35.6. The last-line setting, unless automatic, overrides the main one for "cc" alone.
TEST(ParagraphDraw, AlignmentOfLinesAndLastLines) {
  // "aa bb" is 36 pt wide, "cc" 14.4 pt; available 50 pt.
  const AlignCase cases[] = {
      {"left", kAlignLeft, kAlignLastAuto, {"aa bb@0,0", "cc@0,14400"}},
      {"centre", kAlignCenter, kAlignLastAuto, {"aa bb@7000,0", "cc@17800,14400"}},
      {"right", kAlignRight, kAlignLastAuto, {"aa bb@14000,0", "cc@35600,14400"}},
      {"justify, last left", kAlignJustify, kAlignLastAuto, {"aa@0,0", "bb@35600,0", "cc@0,14400"}},
      {"justify, last justify (one word stays left)", kAlignJustify, kAlignJustify,
       {"aa@0,0", "bb@35600,0", "cc@0,14400"}},
      {"left, last right", kAlignLeft, kAlignRight, {"aa bb@0,0", "cc@35600,14400"}},
      {"justify, last centre", kAlignJustify, kAlignCenter, {"aa@0,0", "bb@35600,0", "cc@17800,14400"}},
  };
  for (const AlignCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    Paragraph p = para("aa bb cc");
    p.text_align = tc.align;
    p.text_align_last = tc.align_last;
    auto c = new_canvas();
    p.draw(c, pt(0), pt(0), pt(50), pt(100));
    EXPECT_EQ(drawn_strings(c), tc.strings);
  }
}

// A line that ends at a forced break follows the last-line rule although more text comes after it.
// For "c d e" the 4 pt left over are shared by two gaps: 7.2 + 7.2 + 2 puts "d" at 16.4.
TEST(ParagraphDraw, LineBeforeForcedBreakIsALastLine) {
  Paragraph p = para("a b\nc d e f g");
  p.text_align = kAlignJustify;
  auto c = new_canvas();
  p.draw(c, pt(0), pt(0), pt(40), pt(100));
  // "a b" ends its segment: flush left. "c d e" (36 pt) is justified, "f g" ends the paragraph.
  EXPECT_EQ(drawn_strings(c), (std::vector<std::string>{"a b@0,0", "c@0,14400", "d@16400,14400", "e@32800,14400",
                                                         "f g@0,28800"}));
}

TEST(ParagraphDraw, JustificationFallsBackToLeft) {
  struct Case {
    const char* name;
    std::string text;
    bool preserve;
  };
  // The no-break space literal is split in two because "b" is a hex digit and would otherwise be
  // read as part of the escape.
  const Case cases[] = {
      {"tab", "a\tb c", true},
      {"double space", "a  b", true},
      {"no-break space", "a\xC2\xA0" "b c", false},
      {"single word", "abc", false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Paragraph p = para(tc.text + "\nx");
    p.text_align = kAlignJustify;
    // Each first line ends at a forced break, so without this the last-line rule alone would keep
    // it flush left.
    p.text_align_last = kAlignJustify;
    p.no_wrap = true;  // keep each case on its own line, white space untouched
    auto c = new_canvas();
    p.draw(c, pt(0), pt(0), pt(200), pt(100));
    ASSERT_FALSE(drawn_strings(c).empty());
    EXPECT_THAT(drawn_strings(c)[0], StartsWith(std::string(tc.text.substr(0, 1))));
    EXPECT_THAT(drawn_strings(c)[0], EndsWith("@0,0"));
  }
}

// There is ample room and both settings ask for justification, so keeping the spaces is what holds
// "a b" together as one string.
TEST(ParagraphDraw, PreserveSpacesNeverJustifies) {
  Paragraph p = para("a b\nc");
  p.preserve_spaces = true;
  p.text_align = kAlignJustify;
  p.text_align_last = kAlignJustify;
  auto c = new_canvas();
  p.draw(c, pt(0), pt(0), pt(200), pt(100));
  EXPECT_EQ(drawn_strings(c), (std::vector<std::string>{"a b@0,0", "c@0,14400"}));
}

TEST(ParagraphDraw, JustifyThresholdIsTenMilliPoints) {
  // "a b" measures 21.6 pt.
  for (auto [avail, justified] : {std::pair{21610, false}, std::pair{21611, true}}) {
    Paragraph p = para("a b\nc");
    p.text_align = kAlignJustify;
    p.text_align_last = kAlignJustify;
    auto c = new_canvas();
    p.draw(c, pt(0), pt(0), mpt(avail), pt(100));
    // Room of 21.610 leaves exactly 0.010 pt and the line stays whole: "a b", "c". One thousandth
    // more and it is cut into words, giving three strings. The threshold itself does not count as
    // room.
    EXPECT_EQ(drawn_strings(c).size(), justified ? 3u : 2u) << avail;
  }
}

TEST(ParagraphDraw, WordJustificationSharesWhiteSpaceAndRoom) {
  // 7.2 pt characters: "a b c" is 36 pt, room 100: extra 64, gap = (36 - 21.6 + 64) / 2 = 39.2.
  Paragraph p = para("a b c\nz");
  p.text_align = kAlignJustify;
  p.text_align_last = kAlignJustify;
  p.style.underline = true;
  auto c = new_canvas();
  p.draw(c, pt(0), pt(0), pt(100), pt(100));
  // The second word starts at 7.2 + 39.2 = 46.4 and the third ends at 100, the right edge. A
  // single word has no gap to widen, so "z" stays left.
  EXPECT_EQ(drawn_strings(c), (std::vector<std::string>{"a@0,0", "b@46400,0", "c@92800,0", "z@0,14400"}));
  // The decoration spans the whole room.
  bool found = false;
  // The underline must run on under the widened gaps to 100, not stop at the natural width of 36.
  for (const std::string& t : command_texts(c)) found |= t == "LineTo { x: Pt(100), y: Pt(13.2) }";
  EXPECT_TRUE(found);
}

// Here every character is placed by itself, the space included, and the gap is added on top of the
// letter spacing: 7.2 + 1 + 2.733 = 10.933 a step. The gap is rounded down to a thousandth, so the
// last character ends at 39.999 and never past the room.
TEST(ParagraphDraw, CharacterJustification) {
  Paragraph p = para("ab c\nz");
  p.text_align = kAlignJustify;
  p.text_align_last = kAlignJustify;
  p.style.text_justify = flowable::TextJustifyMode::InterCharacter;
  p.style.letter_spacing = pt(1);
  auto c = new_canvas();
  // "ab c" = 4 x 7.2 + 3 x 1 = 31.8; room 40: extra 8.2, gap 8.2 / 3 = 2.733.
  p.draw(c, pt(0), pt(0), pt(40), pt(100));
  EXPECT_EQ(drawn_strings(c), (std::vector<std::string>{"a@0,0", "b@10933,0", " @21866,0", "c@32799,0",
                                                         "z@0,14400"}));
}

// The style setting outranks both alignment fields, and the line is drawn as one string.
TEST(ParagraphDraw, TextJustifyNoneDrawsLeft) {
  Paragraph p = para("a b\nc");
  p.text_align = kAlignJustify;
  p.text_align_last = kAlignJustify;
  p.style.text_justify = flowable::TextJustifyMode::None;
  auto c = new_canvas();
  p.draw(c, pt(0), pt(0), pt(100), pt(100));
  EXPECT_EQ(drawn_strings(c), (std::vector<std::string>{"a b@0,0", "c@0,14400"}));
}

// Half the free room would be (50 - 72) / 2 = -11. The offset stops at 0, so the text begins at
// the paragraph's left edge, x = 5, and overflows to the right.
TEST(ParagraphDraw, CentredOverflowingLineStartsAtZeroOffset) {
  Paragraph p = para("abcdefghij");  // 72 pt, cannot be cut
  p.text_align = kAlignCenter;
  auto c = new_canvas();
  p.draw(c, pt(5), pt(0), pt(50), pt(100));
  EXPECT_EQ(drawn_strings(c), (std::vector<std::string>{"abcdefghij@5000,0"}));
}

// The indent takes room as well as moving the line: 10 + 36 still fits into 50. The second line
// starts at 0 again.
TEST(ParagraphDraw, IndentMovesTheFirstLine) {
  Paragraph p = para("aa bb cc dd");
  p.style.text_indent = LengthSpec::Points(pt(10));
  auto c = new_canvas();
  p.draw(c, pt(0), pt(0), pt(50), pt(100));
  EXPECT_EQ(drawn_strings(c), (std::vector<std::string>{"aa bb@10000,0", "cc dd@0,14400"}));
}

TEST(ParagraphDraw, VerticalColumns) {
  // Ideographs stand upright, one per step.
  Paragraph p = para("一二三");
  p.style.line_height_normal = false;
  // This sets both the distance between columns and the step from one character to the next.
  p.style.line_height = pt(20);
  p.style.writing_mode = flowable::WritingModeMode::VerticalRl;
  auto c = new_canvas();
  // Height 40: two characters per column; columns 0 and 1 at x + 50 - 20 and x + 10.
  p.draw(c, pt(0), pt(0), pt(50), pt(40));
  EXPECT_EQ(drawn_strings(c), (std::vector<std::string>{"一@30000,0", "二@30000,20000", "三@10000,0"}));

  Paragraph q = para("一二三四五六");
  q.style = p.style;
  auto c2 = new_canvas();
  // One character per column, two columns across 50 pt: the columns go on in bands below, a line height apart,
  // none past the width.
  q.draw(c2, pt(0), pt(0), pt(50), pt(20));
  EXPECT_EQ(drawn_strings(c2), (std::vector<std::string>{"一@30000,0", "二@10000,0", "三@30000,40000",
                                                          "四@10000,40000", "五@30000,80000", "六@10000,80000"}));

  // sideways-lr: columns from the left, each read upwards from the bottom of its band.
  q.style.writing_mode = flowable::WritingModeMode::SidewaysLr;
  auto c3 = new_canvas();
  // Both columns of a band start at its bottom, y = 20, and go on at y = 0. The next band begins
  // 40 + 20 = 60 further down, so its column starts at 80.
  q.draw(c3, pt(5), pt(0), pt(50), pt(40));
  EXPECT_EQ(drawn_strings(c3), (std::vector<std::string>{"一@5000,20000", "二@5000,0", "三@25000,20000", "四@25000,0",
                                                          "五@5000,80000", "六@5000,60000"}));
}

}  // namespace
}  // namespace vellumdex::flowable
