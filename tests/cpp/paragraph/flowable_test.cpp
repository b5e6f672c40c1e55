// The paragraph as a flowable: construction, builders, wrap, split with orphans and widows, intrinsic width.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout/pagination/frame.h"
#include "paragraph_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ptest;
using ::testing::ElementsAre;

// One word per line at width 10 and a 12 pt line height.
Paragraph words(int n) {
  std::string t;
  for (int i = 0; i < n; ++i) {
    // A space goes between words, not before the first, so the text has exactly n words.
    if (i) t += ' ';
    t += static_cast<char>('a' + i);
  }
  Paragraph p = para(t);
  // Whole 12 pt lines keep the split heights easy to count: 40 pt holds three lines, with 4 pt to
  // spare.
  p.style.line_height_normal = false;
  p.style.line_height = pt(12);
  return p;
}

// Counts the lines of both parts by laying each out again at the width used for the split. {0, 0}
// stands for a refused split and cannot be mistaken for a real one in the cases here, which leave
// at least one line on each side.
std::pair<size_t, size_t> split_counts(const Paragraph& p, Pt h) {
  auto parts = p.split(pt(10), h);
  if (!parts) return {0, 0};
  auto* a = dynamic_cast<Paragraph*>(parts->first.get());
  auto* b = dynamic_cast<Paragraph*>(parts->rest.get());
  return {a->layout_lines(pt(10))->size(), b->layout_lines(pt(10))->size()};
}

TEST(ParagraphFlowable, NewParagraphDefaults) {
  Paragraph p("");
  EXPECT_EQ(*p.style.font_name, "Helvetica");
  EXPECT_TRUE(p.style.font_fallbacks.empty());
  EXPECT_EQ(p.style.font_size, pt(12));
  EXPECT_EQ(p.style.line_height, pt(14.4));
  EXPECT_TRUE(p.style.line_height_normal);
  EXPECT_EQ(p.style.hyphens, flowable::HyphensMode::Manual);
  EXPECT_EQ(p.pagination(), Pagination{});
  EXPECT_EQ(p.pagination().orphans, 2u);
  EXPECT_EQ(p.tag_role, nullptr);
  EXPECT_EQ(p.font_registry, nullptr);
  EXPECT_FALSE(p.preserve_spaces || p.no_wrap || p.is_continuation);
  EXPECT_EQ(p.text_align, 0);
  EXPECT_EQ(p.text_align_last, 4);
  EXPECT_EQ(p.debug_name(), "vellumdex::flowable::Paragraph");
  EXPECT_FALSE(p.out_of_flow());
  EXPECT_TRUE(p.diagnostic_metadata().empty());
  // An empty paragraph still takes up one line, and wrap reports its full height even where 5 pt
  // are offered.
  EXPECT_EQ(p.wrap(pt(5), pt(5)), (Size{Pt{}, pt(14.4)}));
}

TEST(ParagraphFlowable, BuildersReplaceAndCloneShares) {
  TextStyle big;
  big.font_size = pt(20);
  // A second call of the same builder replaces the first value, so the role is "P".
  Paragraph p = Paragraph("x").with_tag_role("H1").with_tag_role("P").with_style(big);
  EXPECT_EQ(*p.tag_role, "P");
  EXPECT_EQ(p.style.font_size, pt(20));
  p = std::move(p).with_font_registry(nullptr);
  EXPECT_EQ(p.font_registry, nullptr);
  FlowableBox clone = p.clone_box();
  auto* c = dynamic_cast<Paragraph*>(clone.get());
  ASSERT_NE(c, nullptr);
  // The clone points to the same caches and the same role, where the parts of a split get caches
  // of their own.
  EXPECT_EQ(c->layout_cache, p.layout_cache);
  EXPECT_EQ(c->width_cache, p.width_cache);
  EXPECT_EQ(c->tag_role, p.tag_role);
}

TEST(ParagraphFlowable, WrapWidthIsTheWidestLineCappedByTheSpace) {
  Paragraph p = para("abcdefghij ab");  // 72 pt word that cannot be cut
  // All 13 characters fit on one line: 13 x 7.2 = 93.6.
  EXPECT_EQ(p.wrap(pt(100), pt(100)), (Size{pt(93.6), pt(14.4)}));
  // The long word sticks out of its line at 72 pt, but the reported width stops at the 50 pt
  // offered.
  EXPECT_EQ(p.wrap(pt(50), pt(100)), (Size{pt(50), pt(28.8)}));
  Paragraph q = para("");
  q.style.text_indent = LengthSpec::Points(pt(20));
  // The indent counts towards the width even when there is no text behind it.
  EXPECT_EQ(q.wrap(pt(100), pt(100)), (Size{pt(20), pt(14.4)}));
  EXPECT_EQ(q.wrap(pt(15), pt(100)), (Size{pt(15), pt(14.4)}));
}

// In vertical writing the offered height sets how long a column gets, and the width follows from
// the number of columns.
TEST(ParagraphFlowable, VerticalWrapSplitAndIntrinsicWidth) {
  Paragraph p = para("一二三四五\n六七");
  p.style.writing_mode = flowable::WritingModeMode::VerticalLr;
  p.style.line_height_normal = false;
  p.style.line_height = pt(20);
  // 40 pt of height: two characters per column; columns "一二" "三四" "五" "六七".
  EXPECT_EQ(p.wrap(pt(500), pt(40)), (Size{pt(80), pt(40)}));
  // With no practical limit on the height each segment becomes a single column: two of them make
  // 40 pt, and the longer one has 5 characters of 20 pt.
  EXPECT_EQ(p.wrap(pt(50), pt(1'000'000'000)), (Size{pt(40), pt(100)}));
  // The four columns fit side by side in a single band, and a band is never cut here.
  EXPECT_FALSE(p.split(pt(500), pt(40)).has_value());
  // Its max-content width holds its columns side by side (two where nothing bounds them), its min-content one.
  EXPECT_EQ(p.intrinsic_widths(), (IntrinsicWidths{pt(20), pt(40)}));
  p.style.line_height = pt(0.5);
  // Two columns of 0.5 pt would give 1 pt; the result of 2 shows that a lower bound applies to
  // very small line heights.
  EXPECT_EQ(p.intrinsic_width(), pt(2));
}

// The text of each column of a part of a split.
std::vector<std::string> column_texts(const Flowable& f) {
  // The reference cast throws if the part is some other flowable, so a wrong type fails the test
  // at once.
  const auto& part = dynamic_cast<const Paragraph&>(f);
  std::vector<std::string> out;
  // A length of zero is passed, and the parts still return columns of two characters: they hold
  // the columns made by the split and do not set them again.
  for (const LineLayout& column : part.column_span(Pt{})) out.push_back(column.text);
  return out;
}

TEST(ParagraphFlowable, VerticalColumnsInBandsSplitBetweenBands) {
  Paragraph p = para("一二三四五\n六七");
  p.style.writing_mode = flowable::WritingModeMode::VerticalRl;
  p.style.line_height_normal = false;
  p.style.line_height = pt(20);
  // Columns "一二" "三四" "五" "六七" where 40 pt wide holds two of them: two bands, one below the other, a line
  // height apart.
  EXPECT_EQ(p.wrap(pt(50), pt(40)), (Size{pt(40), pt(100)}));
  // The cut falls in the gap between the bands, so each part has whole columns.
  auto parts = p.split(pt(50), pt(40));
  ASSERT_TRUE(parts.has_value());
  EXPECT_THAT(column_texts(*parts->first), ElementsAre("一二", "三四"));
  EXPECT_THAT(column_texts(*parts->rest), ElementsAre("五", "六七"));
  // A part keeps its columns wherever it goes on.
  EXPECT_EQ(parts->rest->wrap(pt(50), pt(1'000'000'000)), (Size{pt(40), pt(40)}));

  // A fixed column length holds whatever height is offered; a band taller than the room moves on whole below
  // content, and at the top of a page is set again as long as the room.
  p.column_limit = pt(60);
  // Three characters now fit a column, giving "一二三", "四五" and "六七": three columns, 60 pt wide and
  // 60 pt high.
  EXPECT_EQ(p.wrap(pt(500), pt(1'000'000'000)), (Size{pt(60), pt(60)}));
  EXPECT_EQ(p.wrap(pt(500), pt(20)), (Size{pt(60), pt(60)}));
  // The 60 pt band does not fit into 40, and outside the scope below the paragraph counts as
  // having content above it, so it is left to move on as a whole.
  EXPECT_FALSE(p.split(pt(50), pt(40)).has_value());
  {
    // The inner block keeps this setting to the one split that needs it. With nothing above,
    // moving on would gain no room, so the columns are set again at 40 pt, two characters each.
    const frame::ContentAboveScope nothing_above(false);
    auto top = p.split(pt(50), pt(40));
    ASSERT_TRUE(top.has_value());
    EXPECT_THAT(column_texts(*top->first), ElementsAre("一二", "三四"));
    EXPECT_THAT(column_texts(*top->rest), ElementsAre("五", "六七"));
  }
}

TEST(ParagraphFlowable, IntrinsicWidthIsTheWidestSegment) {
  Paragraph p = para("ab\nabcd");
  EXPECT_EQ(p.intrinsic_width(), pt(28.8));
  Paragraph q = para("  a   b  ");  // measured whole: white space not collapsed
  // All nine characters count, 9 x 7.2 = 64.8, although layout would collapse the spaces.
  EXPECT_EQ(q.intrinsic_width(), pt(64.8));
}

// The minimum is the widest piece that cannot be broken, the maximum the widest segment set on one
// line. Both must agree with what the line breaker does, or a box sized from them would wrap its
// text unexpectedly.
TEST(ParagraphFlowable, IntrinsicWidthsOfTheText) {
  // 7.2 pt per character (12 pt, no registry).
  struct Case {
    const char* name;
    const char* text;
    // A plain function pointer, so the lambdas below cannot capture anything; null leaves the
    // paragraph as built.
    void (*setup)(Paragraph&);
    double min, max;
  };
  // A soft hyphen adds its drawn hyphen to the minimum, "abcd-" = 5 x 7.2 = 36, but nothing to the
  // maximum, where it is not used. With spaces kept, the widest piece of "ab  cd" is "ab" with one
  // space, 21.6. A fixed indent of 10 is added to both results.
  const Case cases[] = {
      {"the longest word, the widest segment", "ab abcd\nabcdef", nullptr, 43.2, 50.4},
      {"cut at soft hyphens, the hyphen drawn", "abcd\u00ADef gh", nullptr, 36, 64.8},
      {"soft hyphens off", "abcd\u00ADef gh", [](Paragraph& p) { p.style.hyphens = HyphensMode::None; }, 43.2, 64.8},
      {"breaking anywhere: one character", "abcd ef",
       [](Paragraph& p) { p.style.word_break = WordBreakMode::BreakAll; }, 7.2, 50.4},
      {"spaces kept: a piece ends after white space", "ab  cd", [](Paragraph& p) { p.preserve_spaces = true; }, 21.6,
       43.2},
      {"no wrapping: the whole line", "ab cd", [](Paragraph& p) { p.no_wrap = true; }, 36, 36},
      {"a fixed indent on every line", "ab abcd",
       [](Paragraph& p) { p.style.text_indent = LengthSpec::Points(pt(10)); }, 38.8, 60.4},
      {"a percentage indent counts as none", "ab abcd",
       [](Paragraph& p) { p.style.text_indent = LengthSpec::Percent(0.5f); }, 28.8, 50.4},
  };
  for (const Case& c : cases) {
    Paragraph p = para(c.text);
    if (c.setup) c.setup(p);
    EXPECT_EQ(p.intrinsic_widths(), (IntrinsicWidths{pt(c.min), pt(c.max)})) << c.name;
    EXPECT_EQ(p.min_content_width(), pt(c.min)) << c.name;
    // At its max-content width no segment wraps (a percentage indent takes its share of that width).
    if (p.style.text_indent.depends_on_reference()) continue;
    Paragraph q = para(c.text);
    if (c.setup) c.setup(q);
    // Laid out at exactly the maximum, each segment must stay on one line, so no rounding may push
    // a last word down.
    EXPECT_EQ(q.layout_lines(pt(c.max))->size(), std::string_view(c.text).find('\n') == std::string::npos ? 1u : 2u)
        << c.name;
  }
}

// The expected pair holds the line counts of the first and second part.
struct SplitCase {
  const char* name;
  int lines;
  double height;
  uint64_t orphans, widows;
  std::pair<size_t, size_t> expected;  // {0, 0}: no split
};

TEST(ParagraphFlowable, SplitHonoursOrphansAndWidows) {
  // As many 12 pt lines as fit go first, then lines move down until the second part has its
  // widows. The first part still keeps at least one line, even if that breaks either rule: 3 lines
  // with widows 5 give 1 and 2. Too few orphans do not prevent a split, as 1 and 9 show. A height
  // of 11.999 holds no line, so there is nothing to cut off.
  const SplitCase cases[] = {
      {"five lines, three fit", 5, 40, 2, 2, {3, 2}},
      {"five lines, four fit, widows move one down", 5, 50, 2, 2, {3, 2}},
      {"three lines, two fit", 3, 24, 2, 2, {1, 2}},
      {"ten lines, one fits", 10, 12, 2, 2, {1, 9}},
      {"three lines, two fit, widows 5", 3, 24, 2, 5, {1, 2}},
      {"zero counts as one", 3, 24, 0, 0, {2, 1}},
      {"large orphans", 6, 36, 5, 1, {3, 3}},
      {"line taller than the space", 3, 11.999, 2, 2, {0, 0}},
      {"no height", 3, 0, 2, 2, {0, 0}},
      {"everything fits", 3, 36, 2, 2, {0, 0}},
  };
  for (const SplitCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    Paragraph p = words(tc.lines);
    p.pagination_record.orphans = tc.orphans;
    p.pagination_record.widows = tc.widows;
    EXPECT_EQ(split_counts(p, pt(tc.height)), tc.expected);
  }
}

TEST(ParagraphFlowable, SplitPartsCarryBreaksAndNewCaches) {
  Paragraph p = std::move(words(4)).with_tag_role("P");
  p.pagination_record.break_before = BreakAfter::Page;
  p.pagination_record.break_after = BreakAfter::Always;
  // Avoid does not make split refuse; both parts just carry it on.
  p.pagination_record.break_inside = BreakInside::Avoid;
  p.text_align = kAlignRight;
  auto parts = p.split(pt(10), pt(24));
  ASSERT_TRUE(parts);
  auto* a = dynamic_cast<Paragraph*>(parts->first.get());
  auto* b = dynamic_cast<Paragraph*>(parts->rest.get());
  EXPECT_EQ(a->content_text(), "a\nb");
  EXPECT_EQ(b->content_text(), "c\nd");
  // The first part loses both breaks. The one after it must not come between the two parts, so it
  // goes to the second part, which now ends the paragraph.
  EXPECT_EQ(a->pagination(), (Pagination{2, 2, BreakAfter::Auto, BreakAfter::Auto, BreakInside::Avoid}));
  EXPECT_EQ(b->pagination(), (Pagination{2, 2, BreakAfter::Auto, BreakAfter::Always, BreakInside::Avoid}));
  EXPECT_FALSE(a->is_continuation);
  EXPECT_TRUE(b->is_continuation);
  // The parts have other text than the whole, so layouts cached for it must not be shared with
  // them.
  EXPECT_NE(a->layout_cache, p.layout_cache);
  EXPECT_NE(b->width_cache, p.width_cache);
  EXPECT_NE(a->width_cache, b->width_cache);
  EXPECT_EQ(a->tag_role, p.tag_role);
  EXPECT_EQ(b->text_align, kAlignRight);
  // A second part split again passes the continuation on to both parts.
  auto again = b->split(pt(10), pt(12));
  ASSERT_TRUE(again);
  EXPECT_TRUE(dynamic_cast<Paragraph*>(again->first.get())->is_continuation);
  EXPECT_TRUE(dynamic_cast<Paragraph*>(again->rest.get())->is_continuation);
}

TEST(ParagraphFlowable, ALineTallerThanAnEmptyFrameGoesAloneAndTheRestFollows) {
  const Paragraph p = words(3);  // 12 pt lines in frames 10 pt high
  // The paragraph itself refuses, since not one line fits; forcing a line out is up to the frame.
  EXPECT_FALSE(p.split(pt(10), pt(10)));
  auto c = new_canvas();
  // The last value is the height already used. With 1 pt taken the frame is not empty, so the
  // paragraph is turned away and can try the next one.
  frame::Frame holding{Pt{}, Pt{}, pt(10), pt(10), pt(1)};
  EXPECT_TRUE(holding.add(p.clone_box(), c).not_placed());
  frame::Frame empty{Pt{}, Pt{}, pt(10), pt(10), Pt{}};
  frame::FrameAddOutcome out = empty.add(p.clone_box(), c);
  // In an empty frame waiting would never help, as the next frame is no taller. One line is placed
  // although it overflows, so each frame makes progress.
  ASSERT_TRUE(out.split());
  EXPECT_EQ(out.trace.reason, frame::kReasonForcedOversizedFirstPart);
  // Both attempts share the canvas, so this also shows that the refused one drew nothing.
  EXPECT_THAT(drawn_strings(c), ElementsAre("a@0,0"));
  EXPECT_EQ(dynamic_cast<const Paragraph&>(*out.flowable).content_text(), "b\nc");
}

// Drawing the parts of a split one below the other records what drawing the whole paragraph records.
std::vector<std::string> draw_in_parts(const Paragraph& p, Pt width, const std::vector<double>& heights) {
  auto c = new_canvas();
  Pt y;
  FlowableBox current = p.clone_box();
  for (double h : heights) {
    auto parts = current->split(width, pt(h));
    // A refused split ends the loop early, and what is left is drawn below in one go.
    if (!parts) break;
    parts->first->draw(c, Pt{}, y, width, pt(h));
    // The next part starts where this one really ends, not at the end of the height offered, which
    // may be larger.
    y = y + parts->first->wrap(width, pt(h)).height;
    current = std::move(parts->rest);
  }
  current->draw(c, Pt{}, y, width, pt(1000));
  return drawn_strings(c);
}

std::vector<std::string> draw_whole(const Paragraph& p, Pt width) {
  auto c = new_canvas();
  p.draw(c, Pt{}, Pt{}, width, pt(1000));
  return drawn_strings(c);
}

// A part may end in the middle of a segment. Its last line is then not the last line of the text
// and must stay justified, while "ii" and "nn" stay flush left wherever the cut falls.
TEST(ParagraphFlowable, SplitPartsKeepJustification) {
  Paragraph p = para("aa bb cc dd ee ff gg hh ii\njj kk ll mm nn");
  p.style.line_height_normal = false;
  p.style.line_height = pt(10);
  p.text_align = kAlignJustify;
  const Pt width = pt(50);  // lines of two words, the last one of each segment flush left
  const auto whole = draw_whole(p, width);
  // One string for each of the 14 words, since every line is either justified word by word or
  // holds a single word.
  ASSERT_EQ(whole.size(), 14u);
  // With 10 pt lines these cut after different numbers of lines. 50 falls exactly on the forced
  // break after the fifth line; the lists with several heights split a continuation again.
  for (const std::vector<double>& heights :
       {std::vector<double>{20}, {30}, {40}, {50}, {60}, {20, 20}, {30, 20, 20}}) {
    EXPECT_EQ(draw_in_parts(p, width, heights), whole) << heights.size() << " splits from " << heights[0];
  }
}

// A second part must know whether its first line begins the paragraph, follows a forced break or
// merely goes on, because that decides its indent. The four cases cover each mix of the two indent
// flags.
TEST(ParagraphFlowable, SplitPartsLayOutLikeTheOriginal) {
  struct Case {
    const char* name;
    bool hanging, each_line;
  };
  for (const Case& tc : {Case{"first line", false, false}, Case{"each line", false, true},
                         Case{"hanging", true, false}, Case{"each line hanging", true, true}}) {
    for (bool preserve : {false, true}) {
      SCOPED_TRACE(tc.name);
      SCOPED_TRACE(preserve ? "preserve" : "collapse");
      Paragraph p = para("aaa bbb ccc\nddd eee fff ggg");
      p.preserve_spaces = preserve;
      p.style.line_height_normal = false;
      p.style.line_height = pt(10);
      p.style.text_indent = LengthSpec::Points(pt(5));
      p.style.text_indent_hanging = tc.hanging;
      p.style.text_indent_each_line = tc.each_line;
      // With both at 1 no line is moved between the parts, so a height of n lines really cuts
      // after line n.
      p.pagination_record.orphans = 1;
      p.pagination_record.widows = 1;
      const Pt width = pt(60);  // two words a line, or one where the indent narrows it
      const LaidOutLines whole = p.layout_lines(width);
      for (size_t n = 1; n < whole->size(); ++n) {
        SCOPED_TRACE(n);
        auto parts = p.split(width, pt(10.0 * n));
        ASSERT_TRUE(parts);
        std::vector<LineLayout> joined;
        // The list holds pointers, since the boxes are owned by the split result and should not be
        // copied into it.
        for (const FlowableBox* part : {&parts->first, &parts->rest}) {
          const LaidOutLines lines = dynamic_cast<Paragraph*>(part->get())->layout_lines(width);
          joined.insert(joined.end(), lines->begin(), lines->end());
        }
        // Whole line records are compared, not just their text, so a difference in any compared
        // field shows up too.
        EXPECT_EQ(joined, *whole);
      }
    }
  }
}

}  // namespace
}  // namespace vellumdex::flowable
