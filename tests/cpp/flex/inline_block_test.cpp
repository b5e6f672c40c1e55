// Inline-block rows: lines by available width, vertical alignment, the minimum line height, intrinsic width,
// the cache, and the split between lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flex_test_support.h"
#include "layout/boxes/container_flowable.h"
#include "layout/text/paragraph.h"

namespace vellumdex::flowable {
namespace {

using namespace ftest;
using ::testing::ElementsAre;

InlineChild child(const std::string& label, double w, double h, VerticalAlign v = VerticalAlign::Top) {
  return InlineChild{share(Box(label, pt(w), pt(h))), v};
}

InlineBlockLayoutFlowable three(std::optional<Pt> min_line = {}) {
  return InlineBlockLayoutFlowable::new_pt({child("a", 100, 20), child("b", 100, 30), child("c", 100, 10)}, Pt{},
                                           min_line);
}

TEST(InlineBlock, LinesByWidth) {
  const InlineBlockLayoutFlowable row = three();
  EXPECT_EQ(row.wrap(pt(250), pt(5)), (Size{pt(200), pt(40)}));
  const InlineLayoutCache layout = row.cached_layout(pt(250));
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_THAT(layout.lines[0].items,
              ElementsAre(InlineItemLayout{0, Pt{}, pt(100), pt(20), VerticalAlign::Top, Pt{}},
                          InlineItemLayout{1, pt(100), pt(100), pt(30), VerticalAlign::Top, Pt{}}));
  EXPECT_EQ(layout.lines[0].height, pt(30));
  EXPECT_THAT(layout.lines[1].items,
              ElementsAre(InlineItemLayout{2, Pt{}, pt(100), pt(10), VerticalAlign::Top, Pt{}}));
  EXPECT_EQ(layout.width, pt(200));
  EXPECT_EQ(layout.width_key, 250'000);
  EXPECT_THAT(draw_all(row, pt(5), pt(7), pt(250), pt(500)),
              ElementsAre("a@5,7 100x20", "b@105,7 100x30", "c@5,37 100x10"));
  // The minimum line height raises the short line only.
  EXPECT_EQ(three(pt(25)).wrap(pt(250), kUnbounded), (Size{pt(200), pt(55)}));
  // One line when everything fits; the gap counts between neighbours.
  InlineBlockLayoutFlowable gapped = three();
  gapped.gap = pt(10);
  EXPECT_EQ(gapped.wrap(pt(320), kUnbounded), (Size{pt(320), pt(30)}));
  EXPECT_EQ(gapped.wrap(pt(319), kUnbounded), (Size{pt(210), pt(40)}));
}

TEST(InlineBlock, ChildWiderThanTheRow) {
  const InlineBlockLayoutFlowable row =
      InlineBlockLayoutFlowable::new_pt({child("a", 50, 10), child("wide", 300, 20), child("c", 50, 10)}, Pt{}, {});
  EXPECT_EQ(row.wrap(pt(250), kUnbounded), (Size{pt(250), pt(40)}));
  EXPECT_THAT(draw_all(row, Pt{}, Pt{}, pt(250), pt(500)),
              ElementsAre("a@0,0 50x10", "wide@0,10 250x20", "c@0,30 50x10"));
}

TEST(InlineBlock, VerticalAlignment) {
  const InlineBlockLayoutFlowable row = InlineBlockLayoutFlowable::new_pt(
      {child("tall", 20, 30), child("mid", 20, 10, VerticalAlign::Middle), child("bottom", 20, 10, VerticalAlign::Bottom),
       child("odd", 20, 0.003, VerticalAlign::Middle)},
      Pt{}, {});
  EXPECT_THAT(draw_all(row, Pt{}, pt(100), pt(250), pt(500)),
              ElementsAre("tall@0,100 20x30", "mid@20,110 20x10", "bottom@40,120 20x10", "odd@60,114.999 20x0.003"));
  // The drawn height is limited by the available height.
  EXPECT_THAT(draw_all(row, Pt{}, Pt{}, pt(250), pt(12)),
              ElementsAre("tall@0,0 20x12", "mid@20,10 20x10", "bottom@40,20 20x10", "odd@60,14.999 20x0.003"));
}

TEST(InlineBlock, EmptyRow) {
  const InlineBlockLayoutFlowable row = InlineBlockLayoutFlowable::new_pt({}, pt(5), pt(30));
  EXPECT_EQ(row.wrap(pt(100), pt(100)), (Size{}));
  EXPECT_EQ(row.intrinsic_width(), Pt{});
  EXPECT_FALSE(row.split(pt(100), pt(10)));
  EXPECT_TRUE(draw_all(row, Pt{}, Pt{}, pt(100), pt(100)).empty());
}

TEST(InlineBlock, IntrinsicWidth) {
  auto with = [](std::vector<std::optional<Pt>> widths, Pt gap) {
    std::vector<InlineChild> kids;
    for (auto w : widths) kids.push_back(InlineChild{share(Box("x", pt(1), pt(1)).intrinsic(w))});
    return InlineBlockLayoutFlowable::new_pt(std::move(kids), gap, {}).intrinsic_width();
  };
  EXPECT_EQ(with({pt(30), pt(40)}, pt(5)), pt(75));
  EXPECT_EQ(with({pt(30), std::nullopt}, pt(5)), std::nullopt);
  EXPECT_EQ(with({pt(30), pt(-10), pt(40)}, pt(-5)), pt(70));  // negatives count as 0
  EXPECT_EQ(with({pt(30)}, pt(5)), pt(30));
}

TEST(InlineBlock, BoxesOfAutoWidthShrinkToFit) {
  // Each box takes the space offered: a box with intrinsic widths is offered its max-content width, or the line
  // when narrower, but never less than its min-content width; one without them the whole line.
  const InlineBlockLayoutFlowable row = InlineBlockLayoutFlowable::new_pt(
      {InlineChild{share(Box("fits", pt(0), pt(10)).fill_width().widths(pt(20), pt(40)))},
       InlineChild{share(Box("wide", pt(0), pt(10)).fill_width().widths(pt(20), pt(400)))},
       InlineChild{share(Box("rigid", pt(0), pt(10)).fill_width().widths(pt(150), pt(160)))},
       InlineChild{share(Box("unknown", pt(0), pt(10)).fill_width())}},
      Pt{}, {});
  EXPECT_THAT(draw_all(row, Pt{}, Pt{}, pt(100), kUnbounded),
              ElementsAre("fits@0,0 40x10", "wide@0,10 100x10", "rigid@0,20 100x10", "unknown@0,30 100x10"));
  EXPECT_EQ(row.wrap(pt(100), kUnbounded), (Size{pt(100), pt(40)}));
  // Lines break between children: the widest child's min-content is the row's.
  const InlineBlockLayoutFlowable known = InlineBlockLayoutFlowable::new_pt(
      {InlineChild{share(Box("a", pt(0), pt(10)).widths(pt(20), pt(40)))},
       InlineChild{share(Box("b", pt(0), pt(10)).widths(pt(30), pt(35)))}},
      pt(5), {});
  EXPECT_EQ(known.intrinsic_widths(), (IntrinsicWidths{pt(30), pt(80)}));
}

// Text whose white space keeps its line feeds: a child may end its line, and one bound to the child before it stays
// on that line however wide it grows.
TEST(InlineBlock, ForcedBreaksAndBoundChildren) {
  const auto with = [](InlineChild kid, bool ends, bool bound) {
    kid.ends_line = ends;
    kid.bound_to_previous = bound;
    return kid;
  };
  const InlineBlockLayoutFlowable row = InlineBlockLayoutFlowable::new_pt(
      {with(child("a", 40, 10), false, false), with(child("end1", 0, 12), true, true),
       with(child("empty", 0, 12), true, false), with(child("b", 60, 10), false, false),
       with(child("c", 90, 10), false, true), with(child("d", 30, 10), false, false)},
      Pt{}, {});
  // At 100 pt: a, the empty line, then b and c bound past the edge, and d wraps.
  EXPECT_THAT(draw_all(row, Pt{}, Pt{}, pt(100), kUnbounded),
              ElementsAre("a@0,0 40x10", "end1@40,0 0x12", "empty@0,12 0x12", "b@0,24 60x10", "c@60,24 90x10",
                          "d@0,34 30x10"));
  // A break at the very end makes no empty line after it.
  EXPECT_EQ(InlineBlockLayoutFlowable::new_pt({with(child("a", 40, 10), true, false)}, Pt{}, {})
                .cached_layout(pt(100)).lines.size(), 1u);
  // max-content: the widest line between breaks; min-content: the widest run of bound children.
  const InlineBlockLayoutFlowable known = InlineBlockLayoutFlowable::new_pt(
      {InlineChild{share(Box("a", pt(0), pt(10)).widths(pt(20), pt(40)))},
       with(InlineChild{share(Box("end", pt(0), pt(10)).widths(Pt{}, Pt{}))}, true, false),
       InlineChild{share(Box("b", pt(0), pt(10)).widths(pt(25), pt(25)))},
       with(InlineChild{share(Box("c", pt(0), pt(10)).widths(pt(15), pt(30)))}, false, true)},
      Pt{}, {});
  EXPECT_EQ(known.intrinsic_widths(), (IntrinsicWidths{pt(40), pt(55)}));
  // Split in the third line, the rest's first line still ends where the row's did.
  auto parts = row.split(pt(100), pt(30));
  ASSERT_TRUE(parts);
  EXPECT_THAT(draw_all(*parts->rest, Pt{}, Pt{}, pt(100), kUnbounded),
              ElementsAre("b@0,0 60x10", "c@60,0 90x10", "d@0,10 30x10"));
}

// An out-of-flow child is skipped by the intrinsic width, even one without a width of its own.
class OutOfFlow final : public FlowableClone<OutOfFlow> {
 public:
  static constexpr std::string_view kDebugName = "ftest::OutOfFlow";
  Size wrap(Pt, Pt) const override { return {}; }
  std::optional<SplitParts> split(Pt, Pt) const override { return std::nullopt; }
  void draw(canvas::Canvas&, Pt, Pt, Pt, Pt) const override {}
  bool out_of_flow() const override { return true; }
  Pagination pagination() const override { return {}; }
};

TEST(InlineBlock, IntrinsicWidthSkipsOutOfFlowChildren) {
  const InlineBlockLayoutFlowable row = InlineBlockLayoutFlowable::new_pt(
      {InlineChild{share(OutOfFlow())}, InlineChild{share(Box("a", pt(1), pt(1)).intrinsic(pt(30)))},
       InlineChild{share(OutOfFlow())}},
      pt(5), {});
  EXPECT_EQ(row.intrinsic_width(), pt(30));
  EXPECT_EQ(InlineBlockLayoutFlowable::new_pt({InlineChild{share(OutOfFlow())}}, pt(5), {}).intrinsic_width(), Pt{});
}

TEST(InlineBlock, CacheKeyedByWidthAlone) {
  auto calls = std::make_shared<Calls>();
  const InlineBlockLayoutFlowable row = InlineBlockLayoutFlowable::new_pt(
      {InlineChild{share(Box("a", pt(10), pt(10)).counting(calls))},
       InlineChild{share(Box("b", pt(10), pt(10)).counting(calls))}},
      Pt{}, {});
  row.wrap(pt(100), pt(50));
  row.wrap(pt(100), kUnbounded);
  const FlowableBox copy = row.clone_box();
  copy->wrap(Pt::from_f64(100.0004), pt(3));
  auto c = new_canvas();
  copy->draw(c, Pt{}, Pt{}, pt(100), pt(70));
  EXPECT_EQ(calls->wraps, 2);
  row.wrap(pt(90), pt(50));
  row.wrap(pt(100), pt(50));
  EXPECT_EQ(calls->wraps, 6);
}

TEST(InlineBlock, DebugNameAndDefaults) {
  const InlineBlockLayoutFlowable row = three();
  EXPECT_EQ(row.debug_name(), "vellumdex::flowable::InlineBlockLayoutFlowable");
  EXPECT_EQ(row.pagination(), Pagination{});
  EXPECT_FALSE(row.out_of_flow());
  EXPECT_TRUE(row.diagnostic_metadata().empty());
}

// A row of several lines gives the lines that fit and carries the rest on, like text, instead of being placed
// whole with its later lines past the bottom of the page.
TEST(InlineBlock, SplitBetweenLines) {
  std::vector<InlineChild> kids;
  for (int i = 0; i < 7; ++i) {
    kids.push_back(child("k" + std::to_string(i), 100, 10 + 5 * i, i % 2 ? VerticalAlign::Middle : VerticalAlign::Top));
  }
  // Lines of two at W = 250: heights 15, 25, 35, 40.
  const InlineBlockLayoutFlowable row = InlineBlockLayoutFlowable::new_pt(kids, pt(20), pt(12));
  ASSERT_EQ(row.wrap(pt(250), kUnbounded), (Size{pt(220), pt(115)}));

  auto parts = row.split(pt(250), pt(75));  // 15 + 25 + 35 = 75 fits exactly
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->first->wrap(pt(250), pt(75)), (Size{pt(220), pt(75)}));
  EXPECT_EQ(parts->rest->wrap(pt(250), pt(75)), (Size{pt(100), pt(40)}));
  EXPECT_THAT(draw_all(*parts->first, Pt{}, Pt{}, pt(250), pt(75)),
              ElementsAre("k0@0,0 100x10", "k1@120,0 100x15", "k2@0,15 100x20", "k3@120,15 100x25", "k4@0,40 100x30",
                          "k5@120,40 100x35"));
  EXPECT_THAT(draw_all(*parts->rest, Pt{}, Pt{}, pt(250), pt(75)), ElementsAre("k6@0,0 100x40"));

  // The parts start with the layout they would compute themselves.
  for (const FlowableBox* part : {&parts->first, &parts->rest}) {
    const auto& p = dynamic_cast<const InlineBlockLayoutFlowable&>(**part);
    const InlineBlockLayoutFlowable fresh = InlineBlockLayoutFlowable::new_pt(p.children, p.gap, p.min_line_height);
    EXPECT_EQ(p.cached_layout(pt(250)), fresh.cached_layout(pt(250)));
    EXPECT_EQ(p.pagination(), Pagination{});
  }

  EXPECT_FALSE(row.split(pt(250), pt(14)));   // the first line does not fit
  EXPECT_FALSE(row.split(pt(250), pt(115)));  // everything fits
  EXPECT_FALSE(row.split(pt(250), Pt{}));
  EXPECT_FALSE(row.split(pt(1000), pt(20)));  // one line: nothing to split between
  EXPECT_TRUE(row.split(pt(250), pt(15)));
}

// A link box 20 pt tall, 30 pt wide, holding "aaa bbb ccc" in 12 pt text without a registry (7.2 pt a character,
// 14.4 pt lines): three lines, 43.2 pt, run past its height. Set on its baseline, the default, it sits on its last
// line, so its line of boxes holds that text and the next line starts below it; the box keeps its 20 pt.
TEST(InlineBlock, LineHoldsTextOverflowingAGivenHeight) {
  struct Case {
    const char* name;
    VerticalAlign valign;
    bool clip;
    double padding_top;
    double line_height;
  };
  for (const Case& c : {Case{"baseline", VerticalAlign::Top, false, 0, 43.2},
                        Case{"below padding", VerticalAlign::Top, false, 5, 48.2},
                        Case{"clipped: the box's own height", VerticalAlign::Top, true, 0, 20},
                        Case{"middle: the box's own height", VerticalAlign::Middle, false, 0, 20}}) {
    SCOPED_TRACE(c.name);
    std::vector<FlowableBox> text;
    text.push_back(std::make_unique<Paragraph>(Paragraph("aaa bbb ccc")));
    auto link = std::make_shared<ContainerFlowable>(ContainerFlowable::new_pt(std::move(text), pt(12), pt(12)));
    link->width = LengthSpec::Points(pt(30));
    link->height = LengthSpec::Points(pt(20));
    link->padding.top = LengthSpec::Points(pt(c.padding_top));
    link->overflow_clip = c.clip;
    const InlineBlockLayoutFlowable row = InlineBlockLayoutFlowable::new_pt(
        {InlineChild{link, c.valign}, child("next", 100, 10)}, Pt{}, std::nullopt);
    EXPECT_EQ(link->wrap(pt(30), kUnbounded).height, pt(20 + c.padding_top));
    EXPECT_EQ(row.cached_layout(pt(100)).lines[0].height, pt(c.line_height));
    EXPECT_EQ(row.wrap(pt(100), kUnbounded), (Size{pt(100), pt(c.line_height + 10)}));
    EXPECT_THAT(draw_all(row, Pt{}, Pt{}, pt(100), pt(500)),
                ::testing::Contains(box_text("next", Pt{}, pt(c.line_height), pt(100), pt(10))));
  }
}

// A row nested in a box of given height reaches as far as the text of its last line's boxes.
TEST(InlineBlock, LastLineBottomOfNestedRows) {
  std::vector<FlowableBox> text;
  text.push_back(std::make_unique<Paragraph>(Paragraph("aaa bbb ccc")));
  auto link = std::make_shared<ContainerFlowable>(ContainerFlowable::new_pt(std::move(text), pt(12), pt(12)));
  link->width = LengthSpec::Points(pt(30));
  link->height = LengthSpec::Points(pt(20));
  const InlineBlockLayoutFlowable row = InlineBlockLayoutFlowable::new_pt(
      {child("first", 100, 10), InlineChild{link, VerticalAlign::Top}}, Pt{}, std::nullopt);
  EXPECT_EQ(row.last_line_bottom(pt(100), kUnbounded), pt(53.2));
  // Boxes that hold no text give none.
  EXPECT_EQ(three().last_line_bottom(pt(250), kUnbounded), std::nullopt);
}

}  // namespace
}  // namespace vellumdex::flowable
