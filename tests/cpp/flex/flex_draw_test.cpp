// Flex drawing: justification along the main axis, distribution of wrapped lines, cross-axis alignment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flex_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ftest;
using flowable::AlignContentMode;
using ::testing::ElementsAre;

// Checks where flex items land, first through two helpers and then through whole containers.
// distribute_flex_space turns free space, a mode and a count into a leading offset and a gap, and
// flex_cross_offset places an item across its line; the draw tests expect the same arithmetic in
// final positions. draw_all takes x, y, width and height and reports boxes in drawing order as
// name@x,y followed by the size they were given to draw in, which can differ from their natural
// size. Lengths are whole thousandths of a point, so some expected values show rounding.
TEST(FlexDistribution, Table) {
  const Pt f = pt(100);
  EXPECT_EQ(distribute_flex_space(AlignContentMode::FlexStart, f, 2), (FlexDistribution{}));
  EXPECT_EQ(distribute_flex_space(AlignContentMode::FlexEnd, f, 2), (FlexDistribution{f, Pt{}}));
  // Half of 3 milli-points is 1.5, which is expected to round up to 2.
  EXPECT_EQ(distribute_flex_space(AlignContentMode::Center, pt(0.003), 2), (FlexDistribution{pt(0.002), Pt{}}));
  // Three items have two gaps, so each gets 100 / 2 = 50; a single item has no gap and stays at
  // the start.
  EXPECT_EQ(distribute_flex_space(AlignContentMode::SpaceBetween, f, 3), (FlexDistribution{Pt{}, pt(50)}));
  EXPECT_EQ(distribute_flex_space(AlignContentMode::SpaceBetween, f, 1), (FlexDistribution{}));
  // Each item owns 100 / 2 = 50, half on either side, so 25 leads and 25 + 25 lies between. A
  // count of 0 must give zeros, not a division by it.
  EXPECT_EQ(distribute_flex_space(AlignContentMode::SpaceAround, f, 2), (FlexDistribution{pt(25), pt(50)}));
  EXPECT_EQ(distribute_flex_space(AlignContentMode::SpaceAround, f, 0), (FlexDistribution{}));
  // Two items make three spaces: 100000 / 3 milli-points gives 33333, and the odd milli-point is
  // left at the end.
  EXPECT_EQ(distribute_flex_space(AlignContentMode::SpaceEvenly, f, 2),
            (FlexDistribution{Pt::from_millis(33'333), Pt::from_millis(33'333)}));
  // Overflow counts as no free space, so FlexEnd does not push items out before the start.
  EXPECT_EQ(distribute_flex_space(AlignContentMode::FlexEnd, pt(-5), 2), (FlexDistribution{}));
}

TEST(FlexDistribution, CrossOffsetNeverNegative) {
  EXPECT_EQ(flex_cross_offset(AlignItems::FlexEnd, pt(30), pt(10)), pt(20));
  EXPECT_EQ(flex_cross_offset(AlignItems::Center, pt(30), pt(10)), pt(10));
  EXPECT_EQ(flex_cross_offset(AlignItems::Stretch, pt(30), pt(10)), Pt{});
  EXPECT_EQ(flex_cross_offset(AlignItems::FlexStart, pt(30), pt(10)), Pt{});
  // An item larger than its cross space starts at the cross start.
  EXPECT_EQ(flex_cross_offset(AlignItems::FlexEnd, pt(30), pt(50)), Pt{});
  EXPECT_EQ(flex_cross_offset(AlignItems::Center, pt(30), pt(50)), Pt{});
}

TEST(FlexDraw, SingleLineJustification) {
  struct Case {
    AlignContentMode mode;
    const char* a;
    const char* b;
  };
  // Two 100 pt boxes leave 100 of the 300 free, and x starts at 10. SpaceAround gives 10 + 25 =
  // 35, then 35 + 100 + 50 = 185. SpaceEvenly adds the already rounded 33.333 twice, hence 176.666
  // and not 176.667.
  const Case cases[] = {
      {AlignContentMode::FlexStart, "a@10,5 100x40", "b@110,5 100x40"},
      {AlignContentMode::FlexEnd, "a@110,5 100x40", "b@210,5 100x40"},
      {AlignContentMode::Center, "a@60,5 100x40", "b@160,5 100x40"},
      {AlignContentMode::SpaceBetween, "a@10,5 100x40", "b@210,5 100x40"},
      {AlignContentMode::SpaceAround, "a@35,5 100x40", "b@185,5 100x40"},
      {AlignContentMode::SpaceEvenly, "a@43.333,5 100x40", "b@176.666,5 100x40"},
  };
  for (const Case& c : cases) {
    FlexFlowable f = flex_row({box_item("a", 100, 40), box_item("b", 100, 40)});
    f.justify_content = c.mode;
    EXPECT_THAT(draw_all(f, pt(10), pt(5), pt(300), kUnbounded), ElementsAre(c.a, c.b)) << int(c.mode);
  }
}

TEST(FlexDraw, GrowingItemsPlaceAsFlexStart) {
  for (const AlignContentMode mode : {AlignContentMode::SpaceBetween, AlignContentMode::SpaceAround,
                                      AlignContentMode::SpaceEvenly, AlignContentMode::Center}) {
    // Factor 1 takes all 100 pt of free space, so a grows to 200 and nothing is left for the mode
    // to distribute.
    FlexFlowable f = flex_row({item(share(Box("a", pt(100), pt(40))), 1, LengthSpec::Points(pt(100))),
                               box_item("b", 100, 40)});
    f.justify_content = mode;
    EXPECT_THAT(draw_all(f, Pt{}, Pt{}, pt(300), kUnbounded), ElementsAre("a@0,0 200x40", "b@200,0 100x40"));
  }
  // Factors summing to less than 1 take that share of the free space (half of 100 pt here); the rest is
  // distributed. A negative factor grows nothing.
  FlexFlowable f = flex_row({item(share(Box("a", pt(100), pt(40))), 0.5f, LengthSpec::Points(pt(100))),
                             box_item("b", 100, 40)});
  // Item a grows by 0.5 x 100 to 150; the other 50 goes between the items, so b starts at 150 + 50
  // = 200.
  f.justify_content = AlignContentMode::SpaceBetween;
  EXPECT_THAT(draw_all(f, Pt{}, Pt{}, pt(300), kUnbounded), ElementsAre("a@0,0 150x40", "b@200,0 100x40"));
  f = flex_row({item(share(Box("a", pt(100), pt(40))), -1), item(share(Box("b", pt(100), pt(40))), 0)});
  f.justify_content = AlignContentMode::SpaceBetween;
  EXPECT_THAT(draw_all(f, Pt{}, Pt{}, pt(300), kUnbounded), ElementsAre("a@0,0 100x40", "b@200,0 100x40"));
}

TEST(FlexDraw, SingleItemSpacing) {
  FlexFlowable f = flex_row({box_item("a", 100, 40)});
  f.justify_content = AlignContentMode::SpaceBetween;
  EXPECT_THAT(draw_all(f, Pt{}, Pt{}, pt(300), kUnbounded), ElementsAre("a@0,0 100x40"));
  f.justify_content = AlignContentMode::SpaceAround;
  EXPECT_THAT(draw_all(f, Pt{}, Pt{}, pt(300), kUnbounded), ElementsAre("a@100,0 100x40"));
}

TEST(FlexDraw, GapSeparatesItemsOnlyOnTheMainAxis) {
  // Two items need 40 + 10 + 40 = 90 and a third would make 140, so c wraps. FlexEnd shifts the
  // first line by the remaining 10 and c by 60.
  FlexFlowable f = flex_row({box_item("a", 40, 10), box_item("b", 40, 10), box_item("c", 40, 20)}, 10, true);
  f.justify_content = AlignContentMode::FlexEnd;
  // Lines [a, b] and [c] at W = 100; lines are stacked with no gap.
  EXPECT_THAT(draw_all(f, Pt{}, Pt{}, pt(100), kUnbounded),
              ElementsAre("a@10,0 40x10", "b@60,0 40x10", "c@60,10 40x20"));
}

// An item drawn last keeps its place in the line (after the items before it) and is drawn after all the others,
// in their order: a table row's positioned children paint above its cells.
TEST(FlexDraw, ItemsDrawnLastKeepTheirPlace) {
  // Having no width, p and q do not move a and b, yet q still gets x 110, its place between them.
  // Their drawn height of 40 is the line's.
  FlexItem first = box_item("p", 0, 0);
  first.drawn_last = true;
  FlexItem middle = box_item("q", 0, 0);
  middle.drawn_last = true;
  FlexFlowable f = flex_row({first, box_item("a", 100, 40), middle, box_item("b", 100, 40)});
  EXPECT_THAT(draw_all(f, pt(10), pt(5), pt(300), kUnbounded),
              ElementsAre("a@10,5 100x40", "b@110,5 100x40", "p@10,5 0x40", "q@110,5 0x40"));
}

TEST(FlexDraw, WrappedLinesByAlignContent) {
  struct Case {
    AlignContentMode mode;
    const char* first;
    const char* second;
  };
  // 100 + 100 exceeds 150, so each box has its own line. The lines take 20 + 30 of the 100 pt
  // height: Center starts at 50 / 2 = 25, and SpaceEvenly at 16.667, then 16.667 + 20 + 16.667 =
  // 53.334.
  const Case cases[] = {
      {AlignContentMode::FlexStart, "a@0,0 100x20", "b@0,20 100x30"},
      {AlignContentMode::FlexEnd, "a@0,50 100x20", "b@0,70 100x30"},
      {AlignContentMode::SpaceBetween, "a@0,0 100x20", "b@0,70 100x30"},
      {AlignContentMode::Center, "a@0,25 100x20", "b@0,45 100x30"},
      {AlignContentMode::SpaceEvenly, "a@0,16.667 100x20", "b@0,53.334 100x30"},
  };
  for (const Case& c : cases) {
    FlexFlowable f = flex_row({box_item("a", 100, 20), box_item("b", 100, 30)}, 0, true);
    f.align_content = c.mode;
    EXPECT_THAT(draw_all(f, Pt{}, Pt{}, pt(150), pt(100)), ElementsAre(c.first, c.second)) << int(c.mode);
  }
}

TEST(FlexDraw, CrossAxisAlignmentInALine) {
  // The boxes top and tall have no alignment of their own and follow align_items, while end and
  // mid keep theirs when it changes below. The 30 pt box sets the line height, so end starts at 20
  // and mid at 10.
  FlexFlowable f = flex_row({box_item("top", 10, 10), item(share(Box("end", pt(10), pt(10))), 0, {}, AlignItems::FlexEnd),
                             item(share(Box("mid", pt(10), pt(10))), 0, {}, AlignItems::Center), box_item("tall", 10, 30)});
  f.align_items = AlignItems::Stretch;  // positions like FlexStart; nothing is stretched
  EXPECT_THAT(draw_all(f, Pt{}, Pt{}, pt(100), kUnbounded),
              ElementsAre("top@0,0 10x30", "end@10,20 10x30", "mid@20,10 10x30", "tall@30,0 10x30"));
  // Each item is drawn with the line's cross size as its height; a bounded height is the single line's size.
  f.align_items = AlignItems::FlexEnd;
  // In a 50 pt line, top moves to 50 - 10 = 40, tall to 50 - 30 = 20 and mid to 40 / 2 = 20.
  EXPECT_THAT(draw_all(f, Pt{}, Pt{}, pt(100), pt(50)),
              ElementsAre("top@0,40 10x50", "end@10,40 10x50", "mid@20,20 10x50", "tall@30,20 10x50"));
}

TEST(FlexDraw, ColumnAlignmentAndJustification) {
  // At 250 pt, wide overflows the 200 pt column; centring would give -25, so it is held at the
  // column's start, x 10. The others get 10 + 150 / 2 = 85 and 10 + 150 = 160.
  FlexFlowable f = flex_column({item(share(Box("narrow", pt(50), pt(10))), 0, {}, AlignItems::Center),
                                item(share(Box("wide", pt(250), pt(20))), 0, {}, AlignItems::Center),
                                item(share(Box("end", pt(50), pt(10))), 0, {}, AlignItems::FlexEnd)},
                               5);
  EXPECT_THAT(draw_all(f, pt(10), pt(10), pt(200), kUnbounded),
              ElementsAre("narrow@85,10 200x10", "wide@10,25 200x20", "end@160,50 200x10"));
  // In a bounded height the free space is distributed vertically.
  f.justify_content = AlignContentMode::SpaceBetween;
  // Heights and gaps use 40 + 10 of the 100 pt, and the free 50 adds 25 to each gap: 10 + 5 + 25 =
  // 40, then 40 + 20 + 5 + 25 = 90.
  EXPECT_THAT(draw_all(f, Pt{}, Pt{}, pt(200), pt(100)),
              ElementsAre("narrow@75,0 200x10", "wide@0,40 200x20", "end@150,90 200x10"));
}

TEST(FlexDraw, EmptyContainerDrawsNothing) {
  // The bounded size leaves free space but no line to place in it, so layout and drawing must both
  // cope with zero items.
  EXPECT_TRUE(draw_all(flex_row({}), Pt{}, Pt{}, pt(100), pt(100)).empty());
}

}  // namespace
}  // namespace vellumdex::flowable
