#include "layout/boxes/container_flowable.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/canvas.h"
#include "fake_flowables.h"
#include "layout/boxes/spacer_flowable.h"
#include "layout/pagination/frame.h"
#include "layout/text/paragraph.h"

namespace vellumdex::flowable {
namespace {

using test::Block;
using test::breaks;
using test::CallCounts;
using test::Lines;
using test::Positioned;
using test::pt;

LengthSpec P(double v) { return LengthSpec::Points(pt(v)); }

template <typename... F>
std::vector<FlowableBox> kids(F&&... f) {
  std::vector<FlowableBox> v;
  (v.push_back(std::make_unique<std::decay_t<F>>(std::forward<F>(f))), ...);
  return v;
}

ContainerFlowable container(std::vector<FlowableBox> children = {}) {
  return ContainerFlowable::new_pt(std::move(children), pt(12), pt(16));
}

// Margins 1, 2, 3, 4, borders 5, 6, 7, 8, paddings 9, 10, 11, 12 (top, right, bottom, left).
ContainerFlowable edged(std::vector<FlowableBox> children = {}) {
  ContainerFlowable c = container(std::move(children));
  c.margin = {P(1), P(2), P(3), P(4)};
  c.border_width = {P(5), P(6), P(7), P(8)};
  c.padding = {P(9), P(10), P(11), P(12)};
  return c;
}

// ---- box resolution ----

TEST(ContainerBox, ResolvesEdgesAndContentWidth) {
  ContainerFlowable c = edged();
  ResolvedBox b = c.resolve_box(pt(500));
  EXPECT_EQ(b.content_width, pt(458));
  EXPECT_EQ(b.border_box_width, pt(494));
  EXPECT_EQ(b.margin, (Edges{pt(1), pt(2), pt(3), pt(4)}));
  EXPECT_EQ(b.padding, (Edges{pt(9), pt(10), pt(11), pt(12)}));

  struct Case {
    const char* name;
    LengthSpec width, max, min;
    types::BoxSizingMode sizing;
    double content, border_box;
  };
  const auto CB = types::BoxSizingMode::ContentBox;
  const auto BB = types::BoxSizingMode::BorderBox;
  const Case cases[] = {
      {"width 100 content-box", P(100), {}, {}, CB, 100, 136},
      {"width 100 border-box", P(100), {}, {}, BB, 64, 100},
      {"width 10 border-box", P(10), {}, {}, BB, 0, 10},
      {"negative width content-box", P(-5), {}, {}, CB, 0, 36},
      {"max 80", P(100), P(80), {}, CB, 80, 116},
      {"min wins over max", P(100), P(80), P(150), CB, 150, 186},
      {"auto width with max", {}, P(80), {}, CB, 80, 116},
      {"border-box limits bound the border box", {}, P(80), {}, BB, 44, 80},
      {"border-box limit below the edges", {}, P(20), {}, BB, 0, 20},
      {"inherit width is zero", LengthSpec::Inherit(), {}, {}, CB, 0, 36},
      {"inherit limits mean none", P(100), LengthSpec::Inherit(), LengthSpec::Initial(), CB, 100, 136},
      {"percent width", LengthSpec::Percent(0.5f), {}, {}, CB, 250, 286},
  };
  for (const auto& k : cases) {
    ContainerFlowable x = edged();
    x.width = k.width;
    x.max_width = k.max;
    x.min_width = k.min;
    x.box_sizing = k.sizing;
    ResolvedBox r = x.resolve_box(pt(500));
    EXPECT_EQ(r.content_width, pt(k.content)) << k.name;
    EXPECT_EQ(r.border_box_width, pt(k.border_box)) << k.name;
  }
}

TEST(ContainerBox, AutoMarginsShareTheRestWithTheLeftTakingTheOddMilliPoint) {
  ContainerFlowable c = edged();
  c.max_width = P(80);
  c.margin.left = LengthSpec::Auto();
  c.margin.right = LengthSpec::Auto();
  ResolvedBox b = c.resolve_box(pt(500));
  EXPECT_EQ(b.content_width, pt(80));
  EXPECT_EQ(b.margin.left, pt(192));
  EXPECT_EQ(b.margin.right, pt(192));

  ContainerFlowable d = container();
  d.width = P(100);
  d.margin.left = LengthSpec::Auto();
  d.margin.right = LengthSpec::Auto();
  EXPECT_EQ(d.resolve_box(pt(100.001)).margin.left, Pt::from_millis(1));
  EXPECT_EQ(d.resolve_box(pt(100.001)).margin.right, Pt{});
  EXPECT_EQ(d.resolve_box(pt(100.003)).margin.left, Pt::from_millis(2));
  EXPECT_EQ(d.resolve_box(pt(100.003)).margin.right, Pt::from_millis(1));
  // Wider than the available width: margins 0, never negative.
  EXPECT_EQ(d.resolve_box(pt(50)).margin.left, Pt{});
  EXPECT_EQ(d.resolve_box(pt(50)).margin.right, Pt{});

  // One auto side takes all that is left after the other margin.
  d.margin.left = P(10);
  EXPECT_EQ(d.resolve_box(pt(200)).margin.right, pt(90));
}

TEST(ContainerBox, PercentEdgesUseTheWidthAndNegativeMarginsWiden) {
  ContainerFlowable c = container();
  const LengthSpec tenth = LengthSpec::Percent(0.1f);
  c.margin = {tenth, tenth, tenth, tenth};
  ResolvedBox b = c.resolve_box(pt(500));
  EXPECT_EQ(b.margin.top, pt(50));
  EXPECT_EQ(b.margin.bottom, pt(50));
  EXPECT_EQ(b.content_width, pt(400));

  ContainerFlowable n = container();
  n.margin.right = P(-10);
  n.margin.left = P(-20);
  EXPECT_EQ(n.resolve_box(pt(200)).content_width, pt(230));
}

// ---- builders, colour filter, copies ----

TEST(ContainerBuilders, NormaliseFiltersShadowsAndLayers) {
  PaintFilterSpec almost;
  almost.saturate = 1.0000005f;
  EXPECT_FALSE(container().with_paint_filter(almost).paint_filter.has_value());
  EXPECT_FALSE(container().with_backdrop_filter(almost).backdrop_filter.has_value());
  PaintFilterSpec shadow;
  shadow.drop_shadows.push_back(FilterDropShadowSpec{});
  EXPECT_TRUE(container().with_paint_filter(shadow).paint_filter.has_value());
  PaintFilterSpec blur;
  blur.blur_radius = Pt::from_millis(1);
  EXPECT_TRUE(container().with_backdrop_filter(blur).backdrop_filter.has_value());

  BoxShadowSpec s1, s2;
  s2.inset = true;
  ContainerFlowable c = container().with_box_shadows({s1, s2});
  ASSERT_TRUE(c.box_shadow.has_value());
  EXPECT_EQ(*c.box_shadow, s1);
  EXPECT_FALSE(std::move(c).with_box_shadows({}).box_shadow.has_value());

  BackgroundPaint img{BackgroundPaint::Image{"a.png"}};
  ContainerFlowable bg = container().with_background_paint(img);
  EXPECT_EQ(bg.background_layers.size(), 1u);
  EXPECT_EQ(bg.background_paint, img);
  bg = std::move(bg).with_background_layers({}, {}, {}, {}, {}, {});
  EXPECT_FALSE(bg.background_paint.has_value());
  bg = std::move(bg).with_background_layers({img, BackgroundPaint{BackgroundPaint::LinearGradient{}}}, {}, {}, {},
                                           {}, {BackgroundBox::PaddingBox});
  EXPECT_EQ(bg.background_paint, img);
  EXPECT_EQ(bg.background_clips.size(), 1u);

  ContainerFlowable tagged = container().with_tag_role("Div");
  ContainerFlowable copy = tagged;
  EXPECT_EQ(copy.tag_role, tagged.tag_role);  // shared, not copied
  EXPECT_EQ(*copy.tag_role, "Div");
}

TEST(ContainerColourFilter, AppliesEachAmountInItsFixedPlace) {
  struct Case {
    const char* name;
    PaintFilterSpec filter;
    Color in, out;
  };
  auto f = [](auto set) {
    PaintFilterSpec s;
    set(s);
    return s;
  };
  const Case cases[] = {
      {"saturate 0", f([](auto& s) { s.saturate = 0; }), {1, 0, 0}, {0.2126f, 0.2126f, 0.2126f}},
      {"brightness 0.5", f([](auto& s) { s.brightness = 0.5f; }), {1, 0.5f, 0}, {0.5f, 0.25f, 0}},
      {"invert 1", f([](auto& s) { s.invert = 1; }), {0.2f, 0.4f, 0.6f}, {0.8f, 0.6f, 0.4f}},
      {"contrast 2", f([](auto& s) { s.contrast = 2; }), {0.75f, 0.5f, 0.25f}, {1, 0.5f, 0}},
      {"sepia 1", f([](auto& s) { s.sepia = 1; }), {1, 1, 1}, {1, 1, 0.937f}},
      {"hue half turn", f([](auto& s) { s.hue_rotate = 3.14159265f; }), {1, 0, 0}, {0, 0.426f, 0.426f}},
  };
  for (const auto& k : cases) {
    ContainerFlowable c = container();
    c.paint_filter = k.filter;  // stored directly: the builder would not change these
    Color got = c.apply_paint_filter_color(k.in);
    EXPECT_NEAR(got.r, k.out.r, 1e-5) << k.name;
    EXPECT_NEAR(got.g, k.out.g, 1e-5) << k.name;
    EXPECT_NEAR(got.b, k.out.b, 1e-5) << k.name;
  }
  // No filter, or one that changes no colour amount: the colour itself, unclamped.
  ContainerFlowable none = container();
  EXPECT_EQ(none.apply_paint_filter_color({2, -1, 0.5f}), (Color{2, -1, 0.5f}));
  none.paint_filter = f([](auto& s) { s.opacity = 0.5f; s.blur_radius = pt(3); });
  EXPECT_EQ(none.apply_paint_filter_color({2, -1, 0.5f}), (Color{2, -1, 0.5f}));
}

// ---- layout ----

TEST(ContainerLayout, MeasuresChildrenAtTheContentWidthAndCachesOneEntry) {
  auto counts = std::make_shared<CallCounts>();
  ContainerFlowable c = edged(kids(Block("a", pt(30)).counting(counts), Block("b", pt(20)).counting(counts)));
  ContainerLayout l = c.cached_layout(pt(500), pt(800));
  EXPECT_EQ(l.content_width, pt(458));
  EXPECT_EQ(l.content_height, pt(50));
  EXPECT_EQ(l.border_box_width, pt(494));
  EXPECT_EQ(l.border_box_height, pt(82));
  EXPECT_EQ(c.wrap(pt(500), pt(800)), (Size{pt(500), pt(86)}));
  EXPECT_EQ(counts->wraps, 2);
  EXPECT_EQ(counts->last_wrap, (Size{pt(458), kUnboundedHeight}));
  EXPECT_EQ(c.children.child_height(1, pt(458), kUnboundedHeight), pt(20));
  EXPECT_EQ(counts->wraps, 2);

  // A copy shares the cache: the same size consults no child.
  ContainerFlowable copy = c;
  EXPECT_EQ(copy.wrap(pt(500), pt(800)).height, pt(86));
  EXPECT_EQ(counts->wraps, 2);
  // Another width measures again; going back finds the children's heights kept with them, and another
  // available height offers the children the same unbounded height.
  copy.wrap(pt(400), pt(800));
  EXPECT_EQ(counts->wraps, 4);
  EXPECT_EQ(counts->last_wrap.width, pt(358));
  c.wrap(pt(500), pt(800));
  c.wrap(pt(500), pt(700));
  EXPECT_EQ(counts->wraps, 4);
}

TEST(ContainerLayout, GivenHeightsAndLimits) {
  struct Case {
    const char* name;
    LengthSpec height, max, min;
    types::BoxSizingMode sizing;
    Pt avail_h;
    double content, border_box;
    Pt child_avail;
  };
  const auto CB = types::BoxSizingMode::ContentBox;
  const auto BB = types::BoxSizingMode::BorderBox;
  const Pt H = pt(800);
  const Pt U = kUnboundedHeight;
  const Case cases[] = {
      {"height 100", P(100), {}, {}, CB, H, 100, 132, pt(100)},
      {"height 100 border-box", P(100), {}, {}, BB, H, 68, 100, pt(68)},
      {"height 10 border-box", P(10), {}, {}, BB, H, 0, 10, Pt{}},
      {"height -10 border-box", P(-10), {}, {}, BB, H, 0, 0, Pt{}},
      {"height 50%", LengthSpec::Percent(0.5f), {}, {}, CB, H, 400, 432, pt(400)},
      {"height 50% unbounded", LengthSpec::Percent(0.5f), {}, {}, CB, U, 50, 82, U},
      {"calc with percent unbounded", LengthSpec::Calc({pt(5), 0.1f, 0, 0}), {}, {}, CB, U, 50, 82, U},
      {"calc without percent unbounded", LengthSpec::Calc({pt(5), 0, 1, 0}), {}, {}, CB, U, 17, 49, pt(17)},
      {"max 1%", {}, LengthSpec::Percent(0.01f), {}, CB, H, 8, 40, U},
      {"max 1% unbounded", {}, LengthSpec::Percent(0.01f), {}, CB, U, 50, 82, U},
      {"max 10", {}, P(10), {}, CB, H, 10, 42, U},
      {"min wins", P(100), P(60), P(160), CB, H, 160, 192, pt(100)},
      {"border-box max", {}, P(40), {}, BB, H, 8, 40, U},
      {"inherit height is auto", LengthSpec::Inherit(), {}, {}, CB, H, 50, 82, U},
  };
  for (const auto& k : cases) {
    ContainerFlowable c = edged(kids(Block("a", pt(30)), Block("b", pt(20))));
    c.height = k.height;
    c.max_height = k.max;
    c.min_height = k.min;
    c.box_sizing = k.sizing;
    ContainerLayout l = c.cached_layout(pt(500), k.avail_h);
    EXPECT_EQ(l.content_height, pt(k.content)) << k.name;
    EXPECT_EQ(l.border_box_height, pt(k.border_box)) << k.name;
    EXPECT_EQ(l.child_available_height, k.child_avail) << k.name;
    EXPECT_EQ(l.outer_height, pt(k.border_box + 4)) << k.name;
    // Laid out at another available height first, the layout asked at this one is the same.
    for (const Pt before : {pt(300), kUnboundedHeight, pt(800)}) {
      ContainerFlowable again = edged(kids(Block("a", pt(30)), Block("b", pt(20))));
      again.height = k.height;
      again.max_height = k.max;
      again.min_height = k.min;
      again.box_sizing = k.sizing;
      (void)again.cached_layout(pt(500), before);
      EXPECT_EQ(again.cached_layout(pt(500), k.avail_h), l) << k.name;
    }
  }
}

TEST(ContainerLayout, ForcedBreaksChargeOnePageEach) {
  struct Case {
    const char* name;
    Pagination first, second;
    Pt avail_h;
    double content;
  };
  const Pagination none;
  const Pt U = kUnboundedHeight;
  const Case cases[] = {
      {"after first", breaks(BreakAfter::Auto, BreakAfter::Page), none, pt(800), 850},
      {"after first unbounded", breaks(BreakAfter::Auto, BreakAfter::Always), none, U, 50 + 792},
      {"after first tiny height", breaks(BreakAfter::Auto, BreakAfter::Left), none, pt(0.5), 51},
      {"before second", none, breaks(BreakAfter::Recto, BreakAfter::Auto), pt(800), 850},
      {"both sides count", breaks(BreakAfter::Auto, BreakAfter::Page), breaks(BreakAfter::Page, BreakAfter::Auto),
       pt(800), 1650},
      {"avoid-page adds nothing", breaks(BreakAfter::Auto, BreakAfter::AvoidPage), none, pt(800), 50},
      {"column adds nothing", breaks(BreakAfter::Auto, BreakAfter::Column), none, pt(800), 50},
      {"before first adds nothing", breaks(BreakAfter::Page, BreakAfter::Auto), none, pt(800), 50},
      {"after last adds nothing", none, breaks(BreakAfter::Auto, BreakAfter::Page), pt(800), 50},
  };
  for (const auto& k : cases) {
    ContainerFlowable c = edged(kids(Block("a", pt(30), k.first), Block("b", pt(20), k.second)));
    (void)c.cached_layout(pt(500), pt(300));  // a layout at another height first does not stand in
    EXPECT_EQ(c.cached_layout(pt(500), k.avail_h).content_height, pt(k.content)) << k.name;
  }
  // A single in-flow child, or a given height, counts no break; out-of-flow children are not in the count.
  ContainerFlowable one = container(kids(Block("a", pt(30), breaks(BreakAfter::Page, BreakAfter::Page)),
                                         Positioned("p", 0)));
  EXPECT_EQ(one.cached_layout(pt(500), pt(800)).content_height, pt(30));
  ContainerFlowable given = container(kids(Block("a", pt(30), breaks(BreakAfter::Auto, BreakAfter::Page)),
                                           Block("b", pt(20))));
  given.height = P(70);
  EXPECT_EQ(given.cached_layout(pt(500), pt(800)).content_height, pt(70));
}

TEST(ContainerLayout, IntrinsicWidth) {
  ContainerFlowable c = edged(kids(Block("a", pt(1)).with_intrinsic_width(pt(100)),
                                   Block("b", pt(1)).with_intrinsic_width(pt(150)), Positioned("p", 0)));
  EXPECT_EQ(c.intrinsic_width(), pt(192));
  EXPECT_EQ(edged().intrinsic_width(), pt(42));
  ContainerFlowable unknown = edged(kids(Block("a", pt(1)).with_intrinsic_width(pt(100)), Block("b", pt(1))));
  EXPECT_FALSE(unknown.intrinsic_width().has_value());
  // A given width replaces the children's; a percentage one depends on the space offered.
  ContainerFlowable sized = edged(kids(Block("a", pt(1)).with_intrinsic_width(pt(100))));
  sized.width = P(10);
  EXPECT_EQ(sized.intrinsic_width(), pt(52));
  ContainerFlowable share = edged(kids(Block("a", pt(1)).with_intrinsic_width(pt(100))));
  share.width = LengthSpec::Percent(0.5f);
  EXPECT_FALSE(share.intrinsic_width().has_value());
  // To the widths of the box around it, which percentages cannot refer to yet, it is as wide as its content.
  EXPECT_EQ(share.contribution_widths(), (flowable::IntrinsicWidths{pt(142), pt(142)}));
  // A control made for a width adds that width at most and its edges at least, whatever it holds.
  ContainerFlowable field = edged(kids(Block("a", pt(1)).with_intrinsic_width(pt(100))));
  field.width = LengthSpec::Percent(1.0f);
  field.natural_width = P(60);
  EXPECT_EQ(field.contribution_widths(), (flowable::IntrinsicWidths{pt(42), pt(102)}));
  // One of a given width under a percentage maximum adds that width at most.
  ContainerFlowable given = edged(kids(Block("a", pt(1)).with_intrinsic_width(pt(100))));
  given.width = P(80);
  given.max_width = LengthSpec::Percent(1.0f);
  given.natural_width = P(60);
  EXPECT_EQ(given.contribution_widths(), (flowable::IntrinsicWidths{pt(42), pt(122)}));
  // Percent edges take the widest child as their base.
  ContainerFlowable pct = container(kids(Block("a", pt(1)).with_intrinsic_width(pt(200))));
  pct.padding.left = LengthSpec::Percent(0.1f);
  EXPECT_EQ(pct.intrinsic_width(), pt(220));
}

TEST(ContainerLayout, IntrinsicWidthsFollowTheBox) {
  // The text's widths are 28.8 pt (its longest word) and 50.4 pt (its line) at 7.2 pt per character; the box
  // adds 10 pt of padding on the left.
  struct Case {
    const char* name;
    void (*setup)(ContainerFlowable&);
    double min, max;
    int lines;  // at the max-content width
  };
  const Case cases[] = {
      {"content and edges", nullptr, 38.8, 60.4, 1},
      {"a given width", [](ContainerFlowable& c) { c.width = P(100); }, 110, 110, 1},
      {"a maximum", [](ContainerFlowable& c) { c.max_width = P(40); }, 38.8, 50, 2},
      {"the minimum over the maximum",
       [](ContainerFlowable& c) {
         c.max_width = P(40);
         c.min_width = P(45);
       },
       55, 55, 2},
      {"a border-box width includes the padding",
       [](ContainerFlowable& c) {
         c.box_sizing = types::BoxSizingMode::BorderBox;
         c.width = P(30);
       },
       30, 30, 2},
      {"auto margins add nothing", [](ContainerFlowable& c) { c.margin.right = LengthSpec::Auto(); }, 38.8, 60.4, 1},
  };
  for (const Case& k : cases) {
    std::vector<FlowableBox> children;
    children.push_back(std::make_unique<Paragraph>("ab abcd"));
    ContainerFlowable c = container(std::move(children));
    c.padding.left = P(10);
    if (k.setup) k.setup(c);
    EXPECT_EQ(c.intrinsic_widths(), (flowable::IntrinsicWidths{pt(k.min), pt(k.max)})) << k.name;
    // Laid out at its max-content width, the box takes that width, and its text one line unless a limit or its
    // width keeps the text narrower.
    EXPECT_EQ(c.wrap(pt(k.max), pt(500)), (Size{pt(k.max), pt(14.4).mul_ratio(k.lines, 1)})) << k.name;
  }
}

// ---- split ----

// The children of a container as their draw labels, to compare halves.
std::vector<std::string> labels(const Flowable& f) {
  canvas::Canvas canvas(Size{pt(1000), pt(1000)});
  f.draw(canvas, Pt{}, Pt{}, pt(500), kUnboundedHeight);
  std::vector<std::string> out;
  for (const auto& cmd : canvas.current_commands()) {
    // (Structure slots, noted for children drawn apart from their place, are no drawing.)
    const auto* m = cmd.get_if<canvas::cmd::Meta>();
    if (m && m->key != canvas::cmd::kTagSlotMetaKey) out.push_back(m->value.substr(0, m->value.find('@')));
  }
  return out;
}

const ContainerFlowable& as_container(const FlowableBox& f) { return dynamic_cast<const ContainerFlowable&>(*f); }

TEST(ContainerSplit, CutsBeforeTheFirstChildThatDoesNotFit) {
  // Room for content at H = 100 under the top edges: 100 - 15 = 85 pt, of which the last child leaves 18 pt for the
  // bottom border and padding; the bottom margin ends at the break.
  EXPECT_FALSE(edged(kids(Block("a", pt(30)), Block("b", pt(37)))).split(pt(500), pt(100)).has_value());

  ContainerFlowable c = edged(kids(Block("a", pt(30)), Block("b", pt(38))));
  c.pagination_record = breaks(BreakAfter::Page, BreakAfter::Page, BreakInside::Avoid);
  c.pagination_record.orphans = 3;
  auto parts = c.split(pt(500), pt(100));
  ASSERT_TRUE(parts.has_value());
  const ContainerFlowable& first = as_container(parts->first);
  const ContainerFlowable& rest = as_container(parts->rest);
  EXPECT_EQ(labels(first), (std::vector<std::string>{"a"}));
  EXPECT_EQ(labels(rest), (std::vector<std::string>{"b"}));
  EXPECT_EQ(first.margin, (EdgeSpecs{P(1), P(2), P(0), P(4)}));
  EXPECT_EQ(first.border_width, (EdgeSpecs{P(5), P(6), P(0), P(8)}));
  EXPECT_EQ(first.padding, (EdgeSpecs{P(9), P(10), P(0), P(12)}));
  EXPECT_EQ(rest.margin, (EdgeSpecs{P(0), P(2), P(3), P(4)}));
  EXPECT_EQ(rest.border_width, (EdgeSpecs{P(0), P(6), P(7), P(8)}));
  EXPECT_EQ(rest.padding, (EdgeSpecs{P(0), P(10), P(11), P(12)}));
  Pagination first_expected = breaks(BreakAfter::Auto, BreakAfter::Auto, BreakInside::Avoid);
  first_expected.orphans = 3;
  EXPECT_EQ(first.pagination_record, first_expected);
  EXPECT_EQ(rest.pagination_record.break_before, BreakAfter::Auto);
  EXPECT_EQ(rest.pagination_record.break_after, BreakAfter::Page);
  EXPECT_EQ(rest.pagination_record.break_inside, BreakInside::Avoid);
  EXPECT_EQ(rest.pagination_record.orphans, 3u);
  // Each half has a cache of its own.
  EXPECT_NE(first.layout_cache, c.layout_cache);
  EXPECT_NE(first.layout_cache, rest.layout_cache);
  EXPECT_EQ(first.wrap(pt(500), pt(100)).height, pt(30 + 1 + 5 + 9));
}

TEST(ContainerSplit, AGivenHeightTallerThanTheRoomGoesOnInTheSecondHalf) {
  // Content-box and border-box heights; the vertical edges are 1 + 5 + 9 above and 11 + 7 + 3 below.
  struct Case {
    types::BoxSizingMode sizing;
    Pt first_outer, rest_outer;
  };
  // 400 pt of content: 85 pt fill the room under the top edges (100 - 15), 315 pt go on.
  // Border-box: 400 - 32 = 368 pt of content, 85 here and 283 after.
  for (const Case& k : {Case{types::BoxSizingMode::ContentBox, pt(100), pt(315 + 21)},
                        Case{types::BoxSizingMode::BorderBox, pt(100), pt(283 + 21)}}) {
    ContainerFlowable c = edged(kids(Block("a", pt(30))));
    c.height = P(400);
    c.box_sizing = k.sizing;
    auto parts = c.split(pt(500), pt(100));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(labels(as_container(parts->first)), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(labels(as_container(parts->rest)).empty());
    EXPECT_EQ(parts->first->wrap(pt(500), pt(100)).height, k.first_outer);
    EXPECT_EQ(parts->rest->wrap(pt(500), pt(1000)).height, k.rest_outer);
  }
  // A height that fits the room (with the children) is not cut.
  ContainerFlowable fits = edged(kids(Block("a", pt(30))));
  fits.height = P(60);
  EXPECT_FALSE(fits.split(pt(500), pt(100)).has_value());
}

TEST(ContainerSplit, DeclinesWhenNothingUsefulCanBeCut) {
  auto c = edged(kids(Block("a", pt(80))));
  EXPECT_FALSE(c.split(pt(500), pt(20)).has_value());  // less room than the vertical edges
  EXPECT_FALSE(c.split(pt(500), pt(15)).has_value());
  EXPECT_FALSE(c.split(pt(500), pt(100)).has_value());  // the first child neither fits nor splits
  EXPECT_FALSE(container().split(pt(500), pt(100)).has_value());

  auto zero_first = edged(kids(Block("zero", Pt{}), Block("big", pt(80))));
  auto parts = zero_first.split(pt(500), pt(100));
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(labels(*parts->first), (std::vector<std::string>{"zero"}));
  EXPECT_EQ(labels(*parts->rest), (std::vector<std::string>{"big"}));
}

TEST(ContainerSplit, SplitsAChildThatDoesNotFitAndDrawsEachOutOfFlowChildInOneHalf) {
  // An out-of-flow child at its static place goes with the half that holds that place, so it is drawn once.
  auto c = container(kids(Block("a", pt(30)), Positioned("p", 1).at_static_y(), Lines("l", 0, 10, pt(10)),
                          Positioned("q", 1).at_static_y(), Block("z", pt(5))));
  auto parts = c.split(pt(500), pt(75));
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(labels(*parts->first), (std::vector<std::string>{"a", "l[0+4]", "p"}));
  EXPECT_EQ(labels(*parts->rest), (std::vector<std::string>{"l[4+6]", "z", "q"}));
  // Split again, the rest's parts share the same children.
  auto again = parts->rest->split(pt(500), pt(30));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(labels(*again->first), (std::vector<std::string>{"l[4+3]"}));
  EXPECT_EQ(labels(*again->rest), (std::vector<std::string>{"l[7+3]", "z", "q"}));
}

TEST(ContainerSplit, OffsetPlacedChildrenAreDrawnByThePartHoldingTheirEdge) {
  // Placed by a top offset: with the first part, wherever it stands among the children; by a bottom offset:
  // with the last part. Each is drawn once, and a middle part draws neither.
  auto c = container(kids(Positioned("foot", 0).from_bottom(), Lines("l", 0, 10, pt(10)), Positioned("head", 0)));
  auto parts = c.split(pt(500), pt(40));
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(labels(*parts->first), (std::vector<std::string>{"l[0+4]", "head"}));
  auto again = parts->rest->split(pt(500), pt(30));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(labels(*again->first), (std::vector<std::string>{"l[4+3]"}));
  EXPECT_EQ(labels(*again->rest), (std::vector<std::string>{"l[7+3]", "foot"}));
}

// A child whose split gives a first part taller than the room it was offered.
class Overshooter final : public FlowableClone<Overshooter> {
 public:
  static constexpr std::string_view kDebugName = "test::Overshooter";
  Size wrap(Pt w, Pt) const override { return {w, pt(500)}; }
  std::optional<SplitParts> split(Pt, Pt) const override {
    return SplitParts{std::make_unique<Block>("tall-first", pt(90)), std::make_unique<Block>("tail", pt(10))};
  }
  void draw(canvas::Canvas&, Pt, Pt, Pt, Pt) const override {}
  Pagination pagination() const override { return {}; }
};

TEST(ContainerSplit, AcceptsAChildFirstPartAsItComes) {
  auto c = container(kids(Overshooter{}));
  auto parts = c.split(pt(500), pt(50));
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(labels(*parts->first), (std::vector<std::string>{"tall-first"}));
  EXPECT_EQ(parts->first->wrap(pt(500), pt(50)).height, pt(90));
}

TEST(ContainerSplit, CutsAtTheFirstForcedBreak) {
  const Pagination none;
  // Before the second child, even when everything would fit.
  auto before = container(kids(Block("a", pt(10)), Block("b", pt(10), breaks(BreakAfter::Page, BreakAfter::Auto)),
                               Block("c", pt(10), breaks(BreakAfter::Page, BreakAfter::Auto))));
  auto parts = before.split(pt(500), pt(1000));
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(labels(*parts->first), (std::vector<std::string>{"a"}));
  EXPECT_EQ(labels(*parts->rest), (std::vector<std::string>{"b", "c"}));
  // The first half records the break that ended it; the second half starts clean and splits at the next one.
  EXPECT_EQ(parts->first->pagination().break_after, BreakAfter::Page);
  auto again = parts->rest->split(pt(500), pt(1000));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(labels(*again->first), (std::vector<std::string>{"b"}));

  // After a child, when another in-flow child follows.
  auto after = container(kids(Block("a", pt(10), breaks(BreakAfter::Auto, BreakAfter::Always)), Block("b", pt(10))));
  parts = after.split(pt(500), pt(1000));
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(labels(*parts->first), (std::vector<std::string>{"a"}));
  EXPECT_EQ(parts->first->pagination().break_after, BreakAfter::Always);

  // Not on the last child, not before the first, and not on out-of-flow children.
  EXPECT_FALSE(container(kids(Block("a", pt(10), breaks(BreakAfter::Page, BreakAfter::Auto)),
                              Block("b", pt(10), breaks(BreakAfter::Auto, BreakAfter::Page))))
                   .split(pt(500), pt(1000))
                   .has_value());
  (void)none;
}

TEST(ContainerSplit, CarriesAForcedBreakOutOfANestedContainer) {
  auto inner = container(kids(Block("x", Pt{}), Block("y", pt(40), breaks(BreakAfter::Page, BreakAfter::Auto))));
  auto outer = container(kids(std::move(inner), Block("after", pt(10))));
  auto parts = outer.split(pt(500), pt(300));
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(labels(*parts->first), (std::vector<std::string>{"x"}));
  EXPECT_EQ(labels(*parts->rest), (std::vector<std::string>{"y", "after"}));
  EXPECT_EQ(parts->first->wrap(pt(500), pt(300)).height, Pt{});
  EXPECT_EQ(parts->first->pagination().break_after, BreakAfter::Page);
  EXPECT_EQ(parts->rest->pagination().break_after, BreakAfter::Auto);
}

TEST(ContainerPagination, ForcedBreaksAtTheEdgesOfTheChildrenAreTheBoxs) {
  const Pagination none;
  const Pagination page_before = breaks(BreakAfter::Page, BreakAfter::Auto);
  const Pagination page_after = breaks(BreakAfter::Auto, BreakAfter::Page);
  struct Case {
    const char* name;
    Pagination own, first, last;
    BreakAfter before, after;
  };
  const Case cases[] = {
      {"none", none, none, none, BreakAfter::Auto, BreakAfter::Auto},
      {"before the first child", none, page_before, none, BreakAfter::Page, BreakAfter::Auto},
      {"after the last child", none, none, page_after, BreakAfter::Auto, BreakAfter::Page},
      {"inner breaks stay inside", none, page_after, page_before, BreakAfter::Auto, BreakAfter::Auto},
      {"avoid values are no forced break", none, breaks(BreakAfter::Avoid, BreakAfter::Auto),
       breaks(BreakAfter::Auto, BreakAfter::AvoidPage), BreakAfter::Auto, BreakAfter::Auto},
      {"the box's own forced break wins", breaks(BreakAfter::Left, BreakAfter::Right),
       breaks(BreakAfter::Page, BreakAfter::Auto), page_after, BreakAfter::Left, BreakAfter::Right},
  };
  for (const Case& c : cases) {
    // An out-of-flow child at either end is passed over; a box nested one level deeper carries the breaks too.
    ContainerFlowable inner = container(kids(Block("a", pt(10), c.first), Block("z", pt(10), c.last)));
    ContainerFlowable box = container(kids(Positioned("p", 0), std::move(inner), Positioned("q", 1)));
    box.pagination_record = c.own;
    EXPECT_EQ(box.pagination().break_before, c.before) << c.name;
    EXPECT_EQ(box.pagination().break_after, c.after) << c.name;
  }
}

TEST(ContainerSplit, MovesAChildThatAvoidsBreaksInsideWholeToTheNextPage) {
  const Pagination avoid = breaks(BreakAfter::Auto, BreakAfter::Auto, BreakInside::Avoid);
  // A frame used up to `cursor` holds content there unless said otherwise.
  auto offer = [](ContainerFlowable box, Pt cursor, bool holds_content = true) {
    canvas::Canvas canvas(Size{pt(200), pt(300)});
    frame::Frame f{pt(0), pt(0), pt(200), pt(100), cursor};
    f.holds_content = holds_content && cursor > Pt{};
    return f.add(std::make_unique<ContainerFlowable>(std::move(box)), canvas);
  };
  // After a sibling: the cut comes before it.
  auto out = offer(container(kids(Block("a", pt(30)), Lines("l", 0, 8, pt(10), avoid))), Pt{});
  ASSERT_TRUE(out.split());
  EXPECT_EQ(labels(*out.flowable), (std::vector<std::string>{"l[0+8]"}));
  // First in its box, the box moves whole, even from inside another box.
  out = offer(container(kids(container(kids(Lines("l", 0, 6, pt(10), avoid))))), pt(50));
  EXPECT_TRUE(out.not_placed());
  // At the top of an empty frame there is nothing better: it is cut.
  out = offer(container(kids(container(kids(Lines("l", 0, 12, pt(10), avoid))))), Pt{});
  ASSERT_TRUE(out.split());
  EXPECT_EQ(labels(*out.flowable), (std::vector<std::string>{"l[10+2]"}));
  // Taller than the frame after a sibling: it starts on the next page all the same...
  out = offer(container(kids(Block("a", pt(30)), Lines("l", 0, 12, pt(10), avoid))), Pt{});
  ASSERT_TRUE(out.split());
  EXPECT_EQ(labels(*out.flowable), (std::vector<std::string>{"l[0+12]"}));
  // ...unless it avoids breaks only while it fits a page (a table): then it is cut where it stands.
  Pagination fitting = avoid;
  fitting.avoid_only_when_fitting = true;
  out = offer(container(kids(Block("a", pt(30)), Lines("l", 0, 12, pt(10), fitting))), Pt{});
  ASSERT_TRUE(out.split());
  EXPECT_EQ(labels(*out.flowable), (std::vector<std::string>{"l[7+5]"}));
  // Where nothing above it shows content (the frame holds a rule, its sibling is an empty box), moving it on would
  // leave the page blank: it is cut where it stands.
  out = offer(container(kids(container(kids(Lines("l", 0, 6, pt(10), avoid))))), pt(50), /*holds_content=*/false);
  ASSERT_TRUE(out.split());
  EXPECT_EQ(labels(*out.flowable), (std::vector<std::string>{"l[5+1]"}));
  out = offer(container(kids(Spacer(pt(30)), Lines("l", 0, 8, pt(10), avoid))), Pt{});
  ASSERT_TRUE(out.split());
  EXPECT_EQ(labels(*out.flowable), (std::vector<std::string>{"l[7+1]"}));
}

// A box of given height that fits a page but not the rest of this one moves on whole below content; below none it
// stays and is cut, and a box whose bottom border and padding alone pass the page hands them to its second part.
TEST(ContainerSplit, AGivenHeightStaysWhereMovingWouldLeaveThePageBlank) {
  auto sheet = [](double height) {
    ContainerFlowable box = container(kids(Block("t", pt(10))));
    box.height = P(height);
    box.padding = {P(5), P(0), P(20), P(0)};
    return box;
  };
  auto offer = [](FlowableBox box, Pt cursor, bool holds_content) {
    canvas::Canvas canvas(Size{pt(200), pt(300)});
    frame::Frame f{pt(0), pt(0), pt(200), pt(100), cursor};
    f.holds_content = holds_content;
    return f.add(std::move(box), canvas);
  };
  EXPECT_TRUE(offer(std::make_unique<ContainerFlowable>(sheet(60)), pt(40), true).not_placed());
  auto out = offer(std::make_unique<ContainerFlowable>(sheet(60)), pt(40), false);
  ASSERT_TRUE(out.split());
  ASSERT_TRUE(out.trace.placed);
  EXPECT_EQ(out.trace.placed->height, pt(60));  // 5 of padding, 55 of the height
  EXPECT_EQ(out.flowable->wrap(pt(200), pt(100)).height, pt(25));
  // The height fits the frame's rest; its bottom padding does not.
  out = offer(std::make_unique<ContainerFlowable>(sheet(80)), Pt{}, false);
  ASSERT_TRUE(out.split());
  EXPECT_EQ(out.trace.placed->height, pt(85));
  EXPECT_EQ(out.flowable->wrap(pt(200), pt(100)).height, pt(20));
}

// ---- drawing ----

TEST(ContainerDraw, DrawsChildrenInStackingOrderAtTheirStaticPositions) {
  ContainerFlowable c = edged(kids(Block("A", pt(20)), Positioned("X", 2), Positioned("Y", -1), Block("B", pt(30)),
                                   Positioned("Z", 0), Positioned("W", 2)));
  canvas::Canvas canvas(Size{pt(600), pt(800)});
  c.draw(canvas, pt(10), pt(20), pt(500), pt(800));
  std::vector<std::string> got;
  // The box's own border is painted too; only the children's records are compared here.
  std::vector<std::string> slots;
  for (const auto& cmd : canvas.current_commands()) {
    const auto* m = cmd.get_if<canvas::cmd::Meta>();
    if (!m) continue;
    (m->key == canvas::cmd::kTagSlotMetaKey ? slots : got).push_back(m->value);
  }
  // Places in the structure are given to a document's boxes when they are built: boxes made in code have none,
  // note none, and their elements stand as drawn.
  EXPECT_TRUE(slots.empty());
  // Border box at (14, 21); padding box at (22, 26) sized 480 x 70; content origin (34, 35).
  auto at = [](const char* l, double x, double y, double w, double h) {
    return test::draw_label(l, pt(x), pt(y), pt(w), pt(h));
  };
  EXPECT_EQ(got, (std::vector<std::string>{at("Y", 34, 55, 480, 70), at("A", 34, 35, 458, 20),
                                           at("B", 34, 55, 458, 30), at("Z", 34, 85, 480, 70),
                                           at("X", 34, 55, 480, 70), at("W", 34, 85, 480, 70)}));
}

TEST(ContainerDraw, ChildrenThatPreferTheContainingBlockSpaceGetTheChildAvailableHeight) {
  auto make = [] { return container(kids(Block("R", pt(20)).preferring_containing_block_space())); };
  canvas::Canvas canvas(Size{pt(600), pt(800)});
  ContainerFlowable bounded = make();
  bounded.height = P(400);
  bounded.draw(canvas, Pt{}, Pt{}, pt(500), pt(800));
  make().draw(canvas, Pt{}, Pt{}, pt(500), pt(800));
  ASSERT_EQ(canvas.current_commands().size(), 2u);
  EXPECT_EQ(canvas.current_commands()[0].get<canvas::cmd::Meta>().value,
            test::draw_label("R", Pt{}, Pt{}, pt(500), pt(400)));
  EXPECT_EQ(canvas.current_commands()[1].get<canvas::cmd::Meta>().value,
            test::draw_label("R", Pt{}, Pt{}, pt(500), pt(20)));
}

}  // namespace
}  // namespace vellumdex::flowable

namespace vellumdex::flowable {
namespace {

// A forced break with nothing of height before it still splits the box where the frame is concerned: the
// zero-height first part is accepted, so the content after the break goes to the next frame.
TEST(ContainerInFrame, AZeroHeightFirstPartEndedByAForcedBreakIsAccepted) {
  for (Pt cursor : {Pt{}, pt(50)}) {
    canvas::Canvas canvas(Size{pt(200), pt(300)});
    frame::Frame f{pt(10), pt(10), pt(180), pt(200), cursor};
    auto box = std::make_unique<ContainerFlowable>(
        container(kids(Block("X", Pt{}), Block("Y", pt(30), breaks(BreakAfter::Page, BreakAfter::Auto)))));
    frame::FrameAddOutcome out = f.add(std::move(box), canvas);
    EXPECT_TRUE(out.split());
    EXPECT_EQ(out.trace.reason, frame::kReasonSplitToFit);
    EXPECT_EQ(out.trace.placed->height, Pt{});
    EXPECT_EQ(f.cursor_y, cursor);
    EXPECT_EQ(labels(*out.flowable), (std::vector<std::string>{"Y"}));
  }
  // Without a forced break a zero-height first part is still no progress.
  canvas::Canvas canvas(Size{pt(200), pt(300)});
  frame::Frame f{pt(10), pt(10), pt(180), pt(200), pt(50)};
  auto box = std::make_unique<ContainerFlowable>(container(kids(Block("X", Pt{}), Block("Y", pt(300)))));
  EXPECT_EQ(f.add(std::move(box), canvas).trace.reason, frame::kReasonUnsplittableOverflow);
}

// A child taller than any frame goes alone to the top of an empty frame, drawn past its bottom edge, and every
// child after it, also the later children of the boxes around it, continues in the next frame. A frame that
// already holds content moves the box on instead.
TEST(ContainerInFrame, AChildThatCanNeverFitGoesAloneAndTheChildrenAfterItContinue) {
  auto tall = [] { return Block("tall", pt(300)); };
  struct Case {
    const char* name;
    ContainerFlowable box;
    Pt cursor;
    std::string_view reason;
    std::vector<std::string> drawn;  // the children drawn in this frame
    std::vector<std::string> rest;   // the children handed back
  };
  const std::vector<std::string> none;
  Case cases[] = {
      {"first child", container(kids(tall(), Block("b", pt(10)), Block("c", pt(10)))), Pt{},
       frame::kReasonForcedOversizedFirstPart, {"tall"}, {"b", "c"}},
      {"inside an inner box", container(kids(container(kids(tall())), Block("b", pt(10)))), Pt{},
       frame::kReasonForcedOversizedFirstPart, {"tall"}, {"b"}},
      {"first of an inner box", container(kids(container(kids(tall(), Block("i", pt(10)))), Block("b", pt(10)))),
       Pt{}, frame::kReasonForcedOversizedFirstPart, {"tall"}, {"i", "b"}},
      {"after an out-of-flow child", container(kids(tall(), Positioned("p", 1).at_static_y(), Block("b", pt(10)))),
       Pt{},
       frame::kReasonForcedOversizedFirstPart, {"tall"}, {"b", "p"}},
      {"alone", container(kids(tall())), Pt{}, frame::kReasonForcedUnsplittableFullFrame, {"tall"}, none},
      {"in a used frame", container(kids(tall(), Block("b", pt(10)))), pt(50), frame::kReasonUnsplittableOverflow,
       none, {"tall", "b"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas::Canvas canvas(Size{pt(200), pt(300)});
    frame::Frame f{Pt{}, Pt{}, pt(180), pt(200), c.cursor};
    frame::FrameAddOutcome out = f.add(std::make_unique<ContainerFlowable>(std::move(c.box)), canvas);
    EXPECT_EQ(out.trace.reason, c.reason);
    std::vector<std::string> drawn;
    for (const auto& cmd : canvas.current_commands()) {
      const auto* m = cmd.get_if<canvas::cmd::Meta>();
      if (m && m->key == "draw") drawn.push_back(m->value.substr(0, m->value.find('@')));
    }
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_EQ(out.flowable ? labels(*out.flowable) : none, c.rest);
    if (!c.drawn.empty()) {
      EXPECT_EQ(f.cursor_y, pt(200));  // the frame counts as full
      EXPECT_EQ(out.trace.forced_h, pt(300));  // the height cut at the frame's edge, not the whole box's
    }
  }
}

}  // namespace
}  // namespace vellumdex::flowable

namespace vellumdex::flowable {
namespace {

// A margin that meets a break the flow did not force is truncated where the frame ends, or at the top of a frame
// reached by such a break; a top margin at the top of the first frame is kept.
TEST(ContainerInFrame, AMarginThatCanNeverFitIsTruncatedAtTheBreak) {
  auto box = [](std::vector<FlowableBox> children, double top, double bottom) {
    ContainerFlowable c = container(std::move(children));
    c.margin = {P(top), P(0), P(bottom), P(0)};
    return c;
  };
  auto one = [&](double top, double bottom) { return box(kids(Block("a", pt(20))), top, bottom); };
  ContainerFlowable bordered = container(kids(one(250, 0)));
  bordered.border_width.top = P(5);
  struct Case {
    const char* name;
    ContainerFlowable box;
    Pt cursor;
    bool truncates_top;
    std::string_view reason;
    std::vector<std::string> drawn;  // label@y of the children drawn in this frame
    std::vector<std::string> rest;   // the children handed back
    Pt cursor_after;
  };
  const std::vector<std::string> none;
  Case cases[] = {
      {"top margin past the frame fills it", one(250, 0), Pt{}, false, frame::kReasonMarginTruncatedAtBreak, none,
       {"a"}, pt(200)},
      {"top margin past the frame, after an unforced break", one(250, 0), Pt{}, true,
       frame::kReasonFitsInRemainingHeight, {"a@0"}, none, pt(20)},
      {"margin and first line past the frame", one(190, 0), Pt{}, true, frame::kReasonFitsInRemainingHeight,
       {"a@0"}, none, pt(20)},
      {"summed margins of nested boxes", box(kids(one(120, 0)), 120, 0), Pt{}, true,
       frame::kReasonFitsInRemainingHeight, {"a@0"}, none, pt(20)},
      {"behind a top border", std::move(bordered), Pt{}, true, frame::kReasonSplitToFit, none, {"a"}, pt(200)},
      {"top margin past the frame in a used frame", one(250, 0), pt(50), true, frame::kReasonUnsplittableOverflow,
       none, {"a"}, pt(50)},
      {"bottom margin past the frame", one(0, 250), pt(50), false, frame::kReasonMarginTruncatedAtBreak, {"a@50"},
       none, pt(200)},
      {"bottom margin past the frame takes no room from a split", box(kids(Block("a", pt(100)),
       Block("b", pt(100)), Block("c", pt(100))), 0, 250), Pt{}, false, frame::kReasonSplitToFit, {"a@0", "b@100"},
       {"c"}, pt(200)},
      {"bottom margin of an inner box ends the frame", box(kids(one(0, 250), Block("b", pt(20))), 0, 0), Pt{},
       false, frame::kReasonSplitToFit, {"a@0"}, {"b"}, pt(20)},
      {"top margin that fits an empty frame moves on", one(150, 0), pt(100), true,
       frame::kReasonUnsplittableOverflow, none, {"a"}, pt(100)},
      {"top margin that fits, after an unforced break", one(150, 0), Pt{}, true,
       frame::kReasonFitsInRemainingHeight, {"a@0"}, none, pt(20)},
      {"top margin that fits the first frame is kept there", one(150, 0), Pt{}, false,
       frame::kReasonFitsInRemainingHeight, {"a@150"}, none, pt(170)},
      {"bottom margin that fits an empty frame ends at the break", one(0, 150), pt(100), false,
       frame::kReasonMarginTruncatedAtBreak, {"a@100"}, none, pt(200)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas::Canvas canvas(Size{pt(200), pt(300)});
    frame::Frame f{Pt{}, Pt{}, pt(180), pt(200), c.cursor, c.truncates_top};
    frame::FrameAddOutcome out = f.add(std::make_unique<ContainerFlowable>(std::move(c.box)), canvas);
    EXPECT_EQ(out.trace.reason, c.reason);
    std::vector<std::string> drawn;
    for (const auto& cmd : canvas.current_commands()) {
      const auto* m = cmd.get_if<canvas::cmd::Meta>();
      if (!m || m->key != "draw") continue;
      const size_t at = m->value.find('@');
      const size_t comma = m->value.find(',', at);
      const size_t y_end = m->value.find(',', comma + 1);
      drawn.push_back(m->value.substr(0, at + 1) +
                      std::to_string(std::stoll(m->value.substr(comma + 1, y_end - comma - 1)) / 1000));
    }
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_EQ(out.flowable ? labels(*out.flowable) : none, c.rest);
    // What goes on to the next frame starts without the margins that were truncated.
    if (out.split()) {
      EXPECT_EQ(out.flowable->leading_margin(pt(180)), Pt{});
    }
    EXPECT_EQ(f.cursor_y, c.cursor_after);
  }
}

}  // namespace
}  // namespace vellumdex::flowable
