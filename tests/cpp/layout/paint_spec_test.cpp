/*
 * Checks the value types that describe borders, backgrounds, shadows and clip paths, without
 * drawing anything. Corner radii are resolved from lengths to eight points, background paints are
 * printed as text, and the specs are compared and copied by content. Because a spec compares its
 * lengths, a NaN inside makes it unequal to itself.
 */
#include <gtest/gtest.h>

#include <limits>

#include "layout/background_spec.h"
#include "layout/border_spec.h"
#include "layout/box_shadow_spec.h"
#include "layout/clip_path_spec.h"

namespace vellumdex::flowable {
namespace {

Pt pt(double v) { return Pt::from_f64(v); }

// Gives all four corners the same length.
BorderRadiusSpec all_corners(LengthSpec l) { return BorderRadiusSpec{l, l, l, l}; }

TEST(BorderRadiiSpec, ResolvesHorizontalAgainstWidthAndVerticalAgainstHeight) {
  // 10% of the 200 pt width is 20, the same as the fixed vertical radius, so all eight values
  // agree. Taken of the 50 pt height it would be 5.
  BorderRadiiSpec radii{all_corners(LengthSpec::Percent(0.1f)), all_corners(LengthSpec::Points(pt(20)))};
  auto r = radii.resolve(pt(200), pt(50), pt(12), pt(16));
  for (Pt v : r.values) EXPECT_EQ(v, pt(20));

  // A percentage vertical radius uses the height; order is tl h, tl v, tr h, tr v, br h, br v, bl h, bl v.
  BorderRadiiSpec mixed{{LengthSpec::Points(pt(1)), LengthSpec::Points(pt(2)), LengthSpec::Points(pt(3)),
                         LengthSpec::Em(1)},
                        {LengthSpec::Percent(0.5f), LengthSpec::Points(pt(-4)), LengthSpec::Rem(1),
                         LengthSpec::Auto()}};
  // Each corner's horizontal radius is followed by its vertical one. The vertical 50% gives 25 of
  // the 50 pt height, the em 12, the rem 16, and auto counts as 0.
  auto m = mixed.resolve(pt(200), pt(50), pt(12), pt(16));
  const Pt expected[8] = {pt(1), pt(25), pt(2), pt(-4), pt(3), pt(16), pt(12), Pt{}};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m.values[i], expected[i]) << i;
  // Negative radii are passed through rather than raised to 0, so the smallest value reveals them
  // to a caller.
  EXPECT_EQ(m.smallest(), pt(-4));
}

TEST(BorderRadiusSpec, EqualityComparesTheFourLengths) {
  BorderRadiusSpec a = all_corners(LengthSpec::Points(pt(4)));
  BorderRadiusSpec b = a;
  EXPECT_EQ(a, b);
  // Changing one corner of four is enough to make the specs differ.
  b.bottom_left = LengthSpec::Points(pt(5));
  EXPECT_NE(a, b);
  BorderRadiusSpec nan = all_corners(LengthSpec::Percent(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_NE(nan, nan);
}

TEST(BackgroundPaint, PrintsTheAlternativeWithItsFields) {
  // Whole numbers print with a decimal, so the angle 90 becomes 90.0, and the stops are listed in
  // the order given.
  BackgroundPaint lin{BackgroundPaint::LinearGradient{90, {{0, Color{1, 0, 0}}, {1, Color::white()}}}};
  EXPECT_EQ(lin.to_text(),
            "LinearGradient { angle_deg: 90.0, stops: [ShadingStop { offset: 0.0, color: Color { r: 1.0, g: 0.0, "
            "b: 0.0 } }, ShadingStop { offset: 1.0, color: Color { r: 1.0, g: 1.0, b: 1.0 } }] }");
  EXPECT_EQ(BackgroundPaint{BackgroundPaint::Image{"a \"b\".png"}}.to_text(), "Image { source: \"a \\\"b\\\".png\" }");
  // Built without arguments: the centre defaults to the middle, 0.5 on both axes, and the list of
  // stops is empty.
  EXPECT_EQ(BackgroundPaint{BackgroundPaint::RadialGradient{}}.to_text(),
            "RadialGradient { center_x_pct: 0.5, center_y_pct: 0.5, stops: [] }");
  EXPECT_EQ((BackgroundPaint{BackgroundPaint::ConicGradient{45, 0.25f, 1, {}}}.to_text()),
            "ConicGradient { start_angle_deg: 45.0, center_x_pct: 0.25, center_y_pct: 1.0, stops: [] }");
  EXPECT_STREQ(outline_line_style_name(OutlineLineStyle::Groove), "Groove");
  EXPECT_STREQ(outline_line_style_name(OutlineLineStyle::Outset), "Outset");
}

TEST(PaintSpecs, CopiesAreDeepAndCompareByContent) {
  ClipPathShapeSpec shape{ClipPathShapeSpec::Shape{
      {ShapeCommand{ShapeCommand::Line{LengthSpec::Percent(0.9f), LengthSpec::Percent(0.1f), false}},
       ShapeCommand{ShapeCommand::Close{}}},
      LengthSpec::Percent(0.1f), LengthSpec::Percent(0.1f), false, false}};
  ClipPathShapeSpec copy = shape;
  EXPECT_EQ(copy, shape);
  // Shortening the copy's command list must leave the source at two commands; a shared list would
  // shrink both.
  std::get<ClipPathShapeSpec::Shape>(copy.value).commands.pop_back();
  EXPECT_NE(copy, shape);
  EXPECT_EQ(std::get<ClipPathShapeSpec::Shape>(shape.value).commands.size(), 2u);

  BoxShadowSpec shadow;
  EXPECT_EQ(shadow.color, Color::black());
  EXPECT_EQ(shadow.alpha, 1.0f);
  EXPECT_EQ(shadow.spread, LengthSpec::Points(Pt{}));
  // Repeating on one axis only must differ from the default spec.
  BackgroundRepeatSpec repeat_x{BackgroundRepeatMode::Repeat, BackgroundRepeatMode::NoRepeat};
  EXPECT_NE(repeat_x, BackgroundRepeatSpec{});
}

}  // namespace
}  // namespace vellumdex::flowable
