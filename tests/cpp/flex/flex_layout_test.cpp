// Flex layout: line breaking, bases and growth, the three layout shapes, the available height, the cache.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flex_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ftest;
using ::testing::ElementsAre;

TEST(FlexLayout, EmptyContainerHasNoSize) {
  for (const FlexFlowable& f : {flex_row({}), flex_row({}, 10, true), flex_column({}, 10)}) {
    EXPECT_EQ(f.wrap(pt(300), pt(500)), (Size{}));
    EXPECT_EQ(f.wrap(pt(300), kUnbounded), (Size{}));
  }
}

TEST(FlexLayout, BoundedHeightIsTakenWhole) {
  const FlexFlowable row = flex_row({box_item("a", 50, 40), box_item("b", 50, 20)});
  EXPECT_EQ(row.wrap(pt(300), pt(500)), (Size{pt(300), pt(500)}));
  EXPECT_EQ(row.wrap(pt(300), kUnbounded), (Size{pt(300), pt(40)}));
  EXPECT_EQ(row.wrap(pt(300), Pt{}), (Size{pt(300), pt(40)}));  // 0 is not bounded

  const FlexFlowable column = flex_column({box_item("a", 50, 10), box_item("b", 50, 20), box_item("c", 50, 30)}, 5);
  EXPECT_EQ(column.wrap(pt(200), kUnbounded).height, pt(70));
  EXPECT_EQ(column.wrap(pt(200), pt(500)).height, pt(500));

  const FlexFlowable wrapped = flex_row({box_item("a", 100, 20), box_item("b", 100, 30)}, 10, true);
  EXPECT_EQ(wrapped.wrap(pt(150), kUnbounded).height, pt(50));  // no gap between lines
  EXPECT_EQ(wrapped.wrap(pt(150), pt(500)).height, pt(500));
}

// Content taller than a bounded height keeps its own height, so that a page-sized frame sees it does not fit
// (and splits or moves it) instead of drawing it past the bottom edge.
TEST(FlexLayout, ContentTallerThanBoundedHeightKeepsItsHeight) {
  const FlexFlowable row = flex_row({box_item("a", 50, 600)});
  EXPECT_EQ(row.wrap(pt(300), pt(500)).height, pt(600));
  const FlexFlowable column = flex_column({box_item("a", 50, 300), box_item("b", 50, 300)}, 10);
  EXPECT_EQ(column.wrap(pt(300), pt(500)).height, pt(610));
  const FlexFlowable wrapped = flex_row({box_item("a", 200, 300), box_item("b", 200, 300)}, 0, true);
  EXPECT_EQ(wrapped.wrap(pt(300), pt(500)).height, pt(600));
}

TEST(FlexLayout, LineBreaking) {
  // 60 + 10 + 60 = 130 fits 150; 130 + 10 + 60 = 200 does not.
  const FlexFlowable f = flex_row({box_item("a", 60, 10), box_item("b", 60, 10), box_item("c", 60, 10)}, 10, true);
  EXPECT_THAT(f.row_lines(pt(150), kUnbounded), ElementsAre(ElementsAre(0, 1), ElementsAre(2)));
  EXPECT_THAT(f.row_lines(pt(200), kUnbounded), ElementsAre(ElementsAre(0, 1, 2)));
  EXPECT_THAT(f.row_lines(pt(50), kUnbounded), ElementsAre(ElementsAre(0), ElementsAre(1), ElementsAre(2)));
  EXPECT_TRUE(flex_row({}, 0, true).row_lines(pt(50), kUnbounded).empty());
}

TEST(FlexLayout, ThirdsOfTheRowStayOnOneLine) {
  // 1/3 of 523.28 pt rounds up to 174.427 pt, so three columns overshoot the row by a milli-point; they must
  // still share one line. A real overshoot of a whole point still breaks.
  const LengthSpec third = LengthSpec::Percent(1.0f / 3.0f);
  std::vector<FlexItem> items;
  for (const char* name : {"a", "b", "c", "d"}) items.push_back(item(share(Box(name, pt(10), pt(10))), 0, third));
  const FlexFlowable grid = flex_row(items, 0, true);
  const Pt width = Pt::from_millis(523280);
  EXPECT_THAT(grid.row_lines(width, kUnbounded), ElementsAre(ElementsAre(0, 1, 2), ElementsAre(3)));
  EXPECT_THAT(grid.row_lines(width - pt(1), kUnbounded), ElementsAre(ElementsAre(0, 1, 2), ElementsAre(3)));
  std::vector<FlexItem> wide{item(share(Box("a", pt(10), pt(10))), 0, LengthSpec::Points(pt(51))),
                             item(share(Box("b", pt(10), pt(10))), 0, LengthSpec::Points(pt(50)))};
  EXPECT_THAT(flex_row(wide, 0, true).row_lines(pt(100), kUnbounded), ElementsAre(ElementsAre(0), ElementsAre(1)));
}

TEST(FlexLayout, DefiniteBasisWiderThanTheRowShrinks) {
  // Alone on its line the item shrinks to the row; beside b the overflow of 150 pt is taken back in proportion
  // to the bases (400 : 50). Without shrinking it keeps its basis.
  std::vector<FlexItem> items{item(share(Box("a", pt(10), pt(10))), 0, LengthSpec::Points(pt(400))),
                              box_item("b", 50, 10)};
  const FlexFlowable wrapped = flex_row(items, 0, true);
  EXPECT_THAT(wrapped.row_lines(pt(300), kUnbounded), ElementsAre(ElementsAre(0), ElementsAre(1)));
  EXPECT_THAT(wrapped.row_line_layout({0}, pt(300), kUnbounded).main_sizes, ElementsAre(pt(300)));
  const auto single = std::get<FlexSingleLine>(flex_row(items).cached_layout(pt(300), kUnbounded).layout);
  EXPECT_THAT(single.line.main_sizes, ElementsAre(Pt::from_millis(266'667), Pt::from_millis(33'333)));
  items[0].shrink = 0;
  const auto rigid = std::get<FlexSingleLine>(flex_row(items).cached_layout(pt(300), kUnbounded).layout);
  EXPECT_THAT(rigid.line.main_sizes, ElementsAre(pt(400), pt(0)));
}

TEST(FlexLayout, GrowingItemBreaksByItsContent) {
  // b's content (200 pt) does not fit after a: it starts a line of its own and grows to fill it.
  const FlexFlowable f = flex_row({box_item("a", 100, 10), item(share(Box("b", pt(200), pt(10))), 1)}, 0, true);
  EXPECT_THAT(f.row_lines(pt(250), kUnbounded), ElementsAre(ElementsAre(0), ElementsAre(1)));
  EXPECT_THAT(f.row_line_layout({1}, pt(250), kUnbounded).main_sizes, ElementsAre(pt(250)));
}

TEST(FlexLayout, GrowthSharesFreeSpaceByFactor) {
  // A: basis 50, grow 1; B: content 40, no growth; C: content 70, grow 2. used = 160, free = 300 - 20 - 160.
  std::vector<FlexItem> items{item(share(Box("A", pt(5), pt(10))), 1, LengthSpec::Points(pt(50))),
                              item(share(Box("B", pt(40), pt(12)))),
                              item(share(Box("C", pt(70), pt(14))), 2)};
  for (const bool wrapping : {false, true}) {
    const FlexFlowable f = flex_row(items, 10, wrapping);
    const FlexLayoutCache entry = f.cached_layout(pt(300), kUnbounded);
    const FlexLineLayout line = wrapping ? std::get<FlexWrappedLines>(entry.layout).lines.at(0).layout
                                         : std::get<FlexSingleLine>(entry.layout).line;
    EXPECT_THAT(line.main_sizes, ElementsAre(pt(90), pt(40), pt(150))) << wrapping;
    EXPECT_EQ(line.cross_size, pt(14));
    EXPECT_EQ(entry.line_count, 1u);
  }
}

TEST(FlexLayout, GrowthEdgeCases) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A NaN factor grows too; the free space is then shared equally.
  FlexFlowable f = flex_row({item(share(Box("a", pt(10), pt(1))), nan), item(share(Box("b", pt(10), pt(1))), 3)}, 0);
  EXPECT_THAT(std::get<FlexSingleLine>(f.cached_layout(pt(100), kUnbounded).layout).line.main_sizes,
              ElementsAre(pt(50), pt(50)));
  // Overflowing bases leave no free space: nothing grows, and both shrink alike.
  f = flex_row({item(share(Box("a", pt(1), pt(1))), 1, LengthSpec::Points(pt(80))),
                item(share(Box("b", pt(1), pt(1))), 1, LengthSpec::Points(pt(80)))});
  EXPECT_THAT(std::get<FlexSingleLine>(f.cached_layout(pt(100), kUnbounded).layout).line.main_sizes,
              ElementsAre(pt(50), pt(50)));
  // Negative bases and gaps count as 0; a percentage basis and gap resolve against the width.
  f = flex_row({item(share(Box("a", pt(1), pt(1))), 0, LengthSpec::Points(pt(-30))),
                item(share(Box("b", pt(1), pt(1))), 0, LengthSpec::Percent(0.25f))});
  f.gap = LengthSpec::Points(pt(-5));
  EXPECT_EQ(f.resolved_gap(pt(200)), Pt{});
  EXPECT_THAT(std::get<FlexSingleLine>(f.cached_layout(pt(200), kUnbounded).layout).line.main_sizes,
              ElementsAre(Pt{}, pt(50)));
  f.gap = LengthSpec::Percent(0.1f);
  EXPECT_EQ(f.resolved_gap(pt(200)), pt(20));
  // An auto basis is content-based: the intrinsic width when there is one, else the width the item wraps to.
  // The overflow (270 pt) is taken back by basis, but a cannot go below its min-content width (its intrinsic
  // width, 70 pt), so b gives up the rest.
  f = flex_row({item(share(Box("a", pt(500), pt(1)).intrinsic(pt(70))), 0, LengthSpec::Auto()),
                item(share(Box("b", pt(500), pt(1))))});
  EXPECT_THAT(std::get<FlexSingleLine>(f.cached_layout(pt(300), kUnbounded).layout).line.main_sizes,
              ElementsAre(pt(70), pt(230)));
}

TEST(FlexLayout, ItemsAreMeasuredAtTheirMainSize) {
  // The item takes the width it is offered; it is measured at its grown main size.
  const FlexFlowable f = flex_row({item(share(Box("a", pt(0), pt(7)).fill_width()), 1),
                                   item(share(Box("b", pt(0), pt(9)).fill_width().intrinsic(pt(30))))});
  const FlexLineLayout line = std::get<FlexSingleLine>(f.cached_layout(pt(100), kUnbounded).layout).line;
  EXPECT_THAT(line.main_sizes, ElementsAre(pt(70), pt(30)));
  EXPECT_THAT(line.measured_sizes, ElementsAre(Size{pt(70), pt(7)}, Size{pt(30), pt(9)}));
}

TEST(FlexLayout, ColumnIgnoresBasisAndGrowth) {
  const FlexFlowable f = flex_column({item(share(Box("a", pt(60), pt(25))), 1, LengthSpec::Points(pt(100))),
                                      box_item("b", 80, 15)},
                                     4);
  const FlexLayoutCache entry = f.cached_layout(pt(200), kUnbounded);
  EXPECT_FALSE(entry.line_count.has_value());
  const auto stack = std::get<FlexColumnStack>(entry.layout);
  EXPECT_THAT(stack.sizes, ElementsAre(Size{pt(60), pt(25)}, Size{pt(80), pt(15)}));
  EXPECT_EQ(stack.height, pt(44));
}

TEST(FlexLayout, OneCacheEntryKeyedByRoundedSize) {
  auto calls = std::make_shared<Calls>();
  const FlexFlowable f = flex_row({item(share(Box("a", pt(50), pt(10)).counting(calls))),
                                   item(share(Box("b", pt(50), pt(10)).counting(calls)))});
  f.wrap(pt(300), pt(500));
  const int first = calls->wraps;
  EXPECT_EQ(first, 4);  // each item: content width and main size
  f.wrap(Pt::from_f64(300.0004), Pt::from_f64(499.9996));  // the same milli-points
  const FlexFlowable copy = f;                              // copies share the cache
  copy.cached_layout(pt(300), pt(500));
  auto c = new_canvas();
  copy.draw(c, Pt{}, Pt{}, pt(300), pt(500));
  EXPECT_EQ(calls->wraps, first);
  f.wrap(pt(200), pt(500));  // a miss replaces the entry
  f.wrap(pt(300), pt(500));
  EXPECT_EQ(calls->wraps, first * 3);
}

TEST(FlexLayout, WrappingRowMeasuresEachItemOnce) {
  // One pass per line: content width found while breaking is reused by the line layout.
  auto calls = std::make_shared<Calls>();
  std::vector<FlexItem> items;
  for (int i = 0; i < 6; ++i) items.push_back(item(share(Box("x", pt(40), pt(10)).counting(calls))));
  const FlexFlowable f = flex_row(items, 0, true);
  EXPECT_EQ(f.wrap(pt(100), kUnbounded).height, pt(30));
  // Six measurements of the content, six at the main size, and the two items that did not fit a line asked
  // once more to break it.
  EXPECT_EQ(calls->wraps, 14);
  // Drawing at the same size measures nothing again.
  auto c = new_canvas();
  f.draw(c, Pt{}, Pt{}, pt(100), kUnbounded);
  EXPECT_EQ(calls->wraps, 14);
}

TEST(FlexLayout, IntrinsicWidths) {
  // Items of min-content 20 and 30 pt and max-content 60 and 80 pt, gap 10 pt.
  auto items = [] {
    return std::vector<FlexItem>{item(share(Box("a", pt(1), pt(1)).widths(pt(20), pt(60)))),
                                 item(share(Box("b", pt(1), pt(1)).widths(pt(30), pt(80))))};
  };
  struct Case {
    const char* name;
    FlexFlowable flex;
    double min, max;
  };
  std::vector<Case> cases = {
      {"a row: side by side", flex_row(items(), 10), 60, 150},
      {"a wrapping row: its widest item at least", flex_row(items(), 10, true), 30, 150},
      {"a column: its widest item", flex_column(items(), 10), 30, 80},
  };
  // A basis of an item that does not grow is its width; a percentage basis and gap have nothing to refer to.
  std::vector<FlexItem> based = items();
  based[0].basis = LengthSpec::Points(pt(40));
  based[1].basis = LengthSpec::Percent(0.5f);
  cases.push_back({"bases", flex_row(based, 10), 60, 130});
  FlexFlowable pct = flex_row(items());
  pct.gap = LengthSpec::Percent(0.1f);
  cases.push_back({"a percentage gap", pct, 50, 140});
  // Limits clamp both widths.
  std::vector<FlexItem> limited = items();
  limited[0].main_sizes.max = LengthSpec::Points(pt(50));
  limited[1].main_sizes.min = LengthSpec::Points(pt(40));
  cases.push_back({"limits", flex_row(limited, 10), 70, 140});
  for (const Case& c : cases) {
    EXPECT_EQ(c.flex.intrinsic_widths(), (IntrinsicWidths{pt(c.min), pt(c.max)})) << c.name;
  }
  EXPECT_FALSE(flex_row({box_item("a", 1, 1)}).intrinsic_widths().has_value());  // an item without widths
}

TEST(FlexLayout, ColumnItemsNotStretchedShrinkToFit) {
  FlexFlowable f = flex_column({item(share(Box("a", pt(0), pt(10)).fill_width().widths(pt(20), pt(50)))),
                                item(share(Box("b", pt(0), pt(10)).fill_width().widths(pt(20), pt(50))), 0, {},
                                     AlignItems::Center),
                                item(share(Box("c", pt(0), pt(10)).fill_width().widths(pt(250), pt(300))), 0, {},
                                     AlignItems::FlexEnd)});
  EXPECT_THAT(draw_all(f, Pt{}, Pt{}, pt(200), kUnbounded),
              ElementsAre("a@0,0 200x10", "b@75,10 50x10", "c@0,20 250x10"));
}

TEST(FlexLayout, DebugNameAndDefaults) {
  const FlexFlowable f = flex_row({box_item("a", 1, 1)});
  EXPECT_EQ(f.debug_name(), "vellumdex::flowable::FlexFlowable");
  EXPECT_FALSE(f.intrinsic_width().has_value());
  EXPECT_FALSE(f.out_of_flow());
  EXPECT_EQ(f.z_index(), 0);
  EXPECT_TRUE(f.diagnostic_metadata().empty());
  EXPECT_EQ(f.pagination(), Pagination{});
}

}  // namespace
}  // namespace vellumdex::flowable
