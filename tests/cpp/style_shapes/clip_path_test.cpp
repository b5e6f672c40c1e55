// clip-path values read from text: keywords, reference boxes and the basic shapes.
#include <gtest/gtest.h>

#include "style/values/value_clip_path.h"

namespace vellumdex::style {
namespace {

using flowable::BorderRadiusSpec;
using flowable::ClipPathShapeSpec;
using flowable::LengthSpec;
using flowable::ShapeRadius;

// Lengths are stored in points: 4 CSS pixels are 3 points.
LengthSpec px(float v) { return LengthSpec::Points(Pt::from_f32(v * 0.75f)); }
// The argument is a fraction, so 1 stands for 100%.
LengthSpec pct(float f) { return LengthSpec::Percent(f); }

// A copy, so that the result of a parse may be passed straight in.
template <typename T>
std::optional<T> shape_of(const std::optional<ClipPathSpec>& spec) {
  // The kind is checked before the shape is looked at, because a keyword such as none has no shape
  // to read.
  if (!spec || spec->kind != ClipPathSpec::Kind::Value) return std::nullopt;
  // get_if gives null when the value holds another shape, so a test that asks for a Circle and
  // gets an Ellipse sees nullopt.
  const T* shape = std::get_if<T>(&spec->shape.value);
  if (!shape) return std::nullopt;
  return *shape;
}

TEST(ClipPathValue, KeywordsAndReferenceBoxes) {
  // Spaces around the value are ignored, and so is letter case in the lines below.
  EXPECT_EQ(parse_clip_path_spec_str(" none "), ClipPathSpec::None());
  EXPECT_EQ(parse_clip_path_spec_str("Inherit"), ClipPathSpec::Inherit());
  // clip-path is not inherited, so unset means the initial value.
  EXPECT_EQ(parse_clip_path_spec_str("UNSET"), ClipPathSpec::Initial());
  EXPECT_EQ(parse_clip_path_spec_str("initial"), ClipPathSpec::Initial());
  // Refused values give nullopt, not None, so a caller can tell them from a written none. A space
  // before the parenthesis means that circle is no longer a function, and two boxes without a
  // shape are not a value.
  for (const char* unreadable : {"revert", "revert-layer", "url(#clip)", "", "  ", "fill-box", "padding-box border-box",
                                 "circle (5px)"}) {
    EXPECT_EQ(parse_clip_path_spec_str(unreadable), std::nullopt) << unreadable;
  }
  // A box alone becomes a shape of its own kind, ReferenceBox, with the box itself stored beside
  // it.
  EXPECT_EQ(parse_clip_path_spec_str("border-box"),
            ClipPathSpec::Value(ClipPathShapeSpec{ClipPathShapeSpec::ReferenceBox{}}, ClipPathBoxMode::BorderBox));
  EXPECT_EQ(parse_clip_path_spec_str("Half-Border-Box")->reference_box, ClipPathBoxMode::HalfBorderBox);

  // The expected result for circle(5px), used by the lines below: a centre that is not written is
  // 50% 50%.
  const ClipPathShapeSpec circle5{ClipPathShapeSpec::Circle{pct(0.5f), pct(0.5f), ShapeRadius::of_length(px(5))}};
  // The box may stand before or after the shape with the same result.
  EXPECT_EQ(parse_clip_path_spec_str("circle(5px) content-box"), ClipPathSpec::Value(circle5, ClipPathBoxMode::ContentBox));
  EXPECT_EQ(parse_clip_path_spec_str("content-box circle(5px)"), ClipPathSpec::Value(circle5, ClipPathBoxMode::ContentBox));
  // Other geometry boxes are not reference boxes here; beside a shape they are not read at all.
  EXPECT_EQ(parse_clip_path_spec_str("circle(5px) fill-box"), ClipPathSpec::Value(circle5, ClipPathBoxMode::BorderBox));
  // inset() fails on five values; the next function in the order is read.
  EXPECT_EQ(parse_clip_path_spec_str("inset(1 2 3 4 5) circle(5px)"), ClipPathSpec::Value(circle5, ClipPathBoxMode::BorderBox));
}

TEST(ClipPathValue, CircleAndEllipse) {
  // An empty circle() gets a radius of 50% as a length, not the closest-side keyword.
  auto c = shape_of<ClipPathShapeSpec::Circle>(parse_clip_path_spec_str("circle()"));
  ASSERT_TRUE(c);
  EXPECT_EQ(*c, (ClipPathShapeSpec::Circle{pct(0.5f), pct(0.5f), ShapeRadius::of_length(pct(0.5f))}));
  // A single position value sets x, and y stays at 50%.
  c = shape_of<ClipPathShapeSpec::Circle>(parse_clip_path_spec_str("circle(at 10px)"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->center_x, px(10));
  EXPECT_EQ(c->center_y, pct(0.5f));
  c = shape_of<ClipPathShapeSpec::Circle>(parse_clip_path_spec_str("circle(closest-corner at)"));
  ASSERT_TRUE(c);  // "at" with nothing after it is the centre
  EXPECT_EQ(c->radius, ShapeRadius::of_keyword(ShapeRadius::Keyword::ClosestCorner));
  // left and top are stored as 0%, the same form as written percentages.
  c = shape_of<ClipPathShapeSpec::Circle>(parse_clip_path_spec_str("CIRCLE(FARTHEST-SIDE AT left top)"));
  ASSERT_TRUE(c);
  EXPECT_EQ(*c, (ClipPathShapeSpec::Circle{pct(0), pct(0), ShapeRadius::of_keyword(ShapeRadius::Keyword::FarthestSide)}));
  c = shape_of<ClipPathShapeSpec::Circle>(parse_clip_path_spec_str("circle(-5px)"));
  ASSERT_TRUE(c);  // negative radii are not refused here
  EXPECT_EQ(c->radius, ShapeRadius::of_length(px(-5)));
  // A circle takes one radius and an ellipse at most two. A bad radius or position refuses the
  // whole value instead of falling back to a default.
  for (const char* bad : {"circle(10px 20px)", "circle(big)", "circle(5px at nowhere)", "ellipse(1px 2px 3px)"}) {
    EXPECT_EQ(parse_clip_path_spec_str(bad), std::nullopt) << bad;
  }

  auto e = shape_of<ClipPathShapeSpec::Ellipse>(parse_clip_path_spec_str("ellipse()"));
  ASSERT_TRUE(e);
  EXPECT_EQ(*e, (ClipPathShapeSpec::Ellipse{pct(0.5f), pct(0.5f), ShapeRadius::of_length(pct(0.5f)),
                                            ShapeRadius::of_length(pct(0.5f))}));
  // One radius serves both axes. The word top sets only y, so the centre is 50% across and 0%
  // down.
  e = shape_of<ClipPathShapeSpec::Ellipse>(parse_clip_path_spec_str("ellipse(20px at top)"));
  ASSERT_TRUE(e);
  EXPECT_EQ(*e, (ClipPathShapeSpec::Ellipse{pct(0.5f), pct(0), ShapeRadius::of_length(px(20)),
                                            ShapeRadius::of_length(px(20))}));
  // The two radii are read separately, so a length and a keyword can be mixed.
  e = shape_of<ClipPathShapeSpec::Ellipse>(parse_clip_path_spec_str("ellipse(20px closest-side)"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->radius_y, ShapeRadius::of_keyword(ShapeRadius::Keyword::ClosestSide));
}

TEST(ClipPathValue, InsetWithCornerRadii) {
  // Three values follow the margin rule: the missing left side copies the right, here 20px.
  auto i = shape_of<ClipPathShapeSpec::Inset>(parse_clip_path_spec_str("inset(10px 20px 30px)"));
  ASSERT_TRUE(i);
  EXPECT_EQ(*i, (ClipPathShapeSpec::Inset{px(10), px(20), px(30), px(20), std::nullopt}));
  // One inset value covers all four sides. The slash splits the radii into horizontal and
  // vertical, and each side is spread over the corners by itself: 20px 30px becomes 20, 30, 20,
  // 30.
  i = shape_of<ClipPathShapeSpec::Inset>(parse_clip_path_spec_str("inset(5% ROUND 10px / 20px 30px)"));
  ASSERT_TRUE(i);
  // radii is empty when no "round" is written, so it must be checked before it is read.
  ASSERT_TRUE(i->radii);
  EXPECT_EQ(i->top, pct(0.05f));
  EXPECT_EQ(i->left, pct(0.05f));
  EXPECT_EQ(i->radii->horizontal, (BorderRadiusSpec{px(10), px(10), px(10), px(10)}));
  EXPECT_EQ(i->radii->vertical, (BorderRadiusSpec{px(20), px(30), px(20), px(30)}));
  // At least one inset must come before "round", and at least one radius after it. A second slash,
  // a fifth radius and auto are refused too.
  for (const char* bad : {"inset(1px round)", "inset(round 5px)", "inset()", "inset(1px round 1px / 2px / 3px)",
                          "inset(1px round 1px 2px 3px 4px 5px)", "inset(auto)"}) {
    EXPECT_EQ(parse_clip_path_spec_str(bad), std::nullopt) << bad;
  }
}

TEST(ClipPathValue, CornerRule) {
  // Four different lengths, so that a value in the wrong corner shows up.
  const LengthSpec p = px(1), q = px(2), r = px(3), s = px(4);
  // The corners run from top left clockwise. A missing bottom right copies the top left, and a
  // missing bottom left copies the top right, so 1 2 3 gives 1, 2, 3, 2.
  EXPECT_EQ(parse_clip_path_radius_axis("1px"), (BorderRadiusSpec{p, p, p, p}));
  EXPECT_EQ(parse_clip_path_radius_axis("1px 2px"), (BorderRadiusSpec{p, q, p, q}));
  EXPECT_EQ(parse_clip_path_radius_axis("1px 2px 3px"), (BorderRadiusSpec{p, q, r, q}));
  EXPECT_EQ(parse_clip_path_radius_axis("1px 2px 3px 4px"), (BorderRadiusSpec{p, q, r, s}));
  // Empty text and a list with one unreadable word both give nullopt; no part of the list is kept.
  EXPECT_EQ(parse_clip_path_radius_axis(""), std::nullopt);
  EXPECT_EQ(parse_clip_path_radius_axis("1px x"), std::nullopt);
}

TEST(ClipPathValue, RectXywhAndPolygon) {
  // Without "round", commas may separate the four edges. auto is kept as such and not replaced by
  // a percentage here.
  auto r = shape_of<ClipPathShapeSpec::Rect>(parse_clip_path_spec_str("rect(10px, auto, 30px, 5px)"));
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (ClipPathShapeSpec::Rect{px(10), LengthSpec::Auto(), px(30), px(5), std::nullopt}));
  // Without a slash the radii hold for both axes, which is why the vertical ones are checked.
  r = shape_of<ClipPathShapeSpec::Rect>(parse_clip_path_spec_str("rect(10px AUTO 30px 5px round 4px)"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->right, LengthSpec::Auto());
  ASSERT_TRUE(r->radii);
  EXPECT_EQ(r->radii->vertical.bottom_left, px(4));
  // With a corner radius commas never separate.
  EXPECT_EQ(parse_clip_path_spec_str("rect(1px, 2px, 3px, 4px round 4px)"), std::nullopt);

  auto x = shape_of<ClipPathShapeSpec::Xywh>(parse_clip_path_spec_str("xywh(1px 2px -3px 50%)"));
  ASSERT_TRUE(x);  // no sign check, and not turned into an inset
  EXPECT_EQ(*x, (ClipPathShapeSpec::Xywh{px(1), px(2), px(-3), pct(0.5f), std::nullopt}));
  // All four values are required; no width or height is filled in.
  EXPECT_EQ(parse_clip_path_spec_str("xywh(1px 2px 3px)"), std::nullopt);

  // The fill rule is a comma part of its own before the points, so it is not counted among them.
  auto p = shape_of<ClipPathShapeSpec::Polygon>(parse_clip_path_spec_str("polygon(evenodd, 0 0, 100% 0, 0 100%)"));
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->evenodd);
  EXPECT_TRUE(p->fill_rule_given);
  ASSERT_EQ(p->points.size(), 3u);
  // A point is an x and y pair, and its bare 0 is a length, not a percentage.
  EXPECT_EQ(p->points[1], std::pair(pct(1), px(0)));
  // Dropping the empty part leaves three points, the fewest a polygon may have.
  p = shape_of<ClipPathShapeSpec::Polygon>(parse_clip_path_spec_str("polygon(0 0, 1px 0,, 0 1px)"));
  ASSERT_TRUE(p);  // empty parts are dropped
  EXPECT_FALSE(p->fill_rule_given);
  // Two points are too few with or without a fill rule, and a point with a single coordinate
  // refuses the whole polygon.
  for (const char* bad : {"polygon(0 0, 1px 1px)", "polygon(nonzero, 0 0, 1px 1px)", "polygon(0 0, 1px, 2px 2px)",
                          "polygon()"}) {
    EXPECT_EQ(parse_clip_path_spec_str(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace vellumdex::style
