// Transform texts: function lists, the translate/rotate/scale properties and transform-origin.
#include <gtest/gtest.h>

#include <cmath>

#include "style/values/value_transforms.h"

namespace vellumdex::style {
namespace {

using flowable::TransformOp;

// Pixel inputs are compared in points at 0.75pt each, so 10px is pt(7.5) and 20px is pt(15).
LengthSpec pt(double v) { return LengthSpec::Points(Pt::from_f64(v)); }
// Percentages are held as fractions: 0.5 stands for 50%.
LengthSpec pct(float f) { return LengthSpec::Percent(f); }
TransformOp translate(LengthSpec x, LengthSpec y) { return TransformOp{TransformOp::Translate{x, y}}; }
TransformOp scale(float x, float y) { return TransformOp{TransformOp::Scale{x, y}}; }

// Both at() and std::get throw, on an empty list or another kind of operation, so a wrong result
// fails the test instead of being read as an angle.
float rotation(const TransformOps& ops) { return std::get<TransformOp::Rotate>(ops.at(0).value).angle; }

TEST(TransformValues, NoneAndEmpty) {
  // "none" is a valid list with no operations; a blank text gives no value.
  EXPECT_EQ(transform_ops_from_string("none"), TransformOps{});
  EXPECT_EQ(transform_ops_from_string(" NONE "), TransformOps{});
  EXPECT_FALSE(transform_ops_from_string(""));
  EXPECT_FALSE(transform_ops_from_string("  "));
  EXPECT_EQ(transform_ops_from_translate_string("None"), TransformOps{});
  EXPECT_FALSE(transform_ops_from_rotate_string(""));
}

TEST(TransformValues, FunctionLists) {
  const TransformOps t10 = {translate(pt(7.5), pt(0))};
  const TransformOps t10_20 = {translate(pt(7.5), pt(15))};
  // A missing y offset counts as zero, not as a copy of x.
  EXPECT_EQ(transform_ops_from_string("translate(10px)"), t10);
  EXPECT_EQ(transform_ops_from_string("translate(10px, 20px)"), t10_20);
  // Arguments may be separated by spaces as well as commas, with the same result.
  EXPECT_EQ(transform_ops_from_string("translate(10px 20px)"), t10_20);
  EXPECT_EQ(transform_ops_from_string("translateY(20px)"), (TransformOps{translate(pt(0), pt(15))}));
  // One factor applies to both axes and a percentage becomes a fraction; scaleX() leaves y at 1.
  EXPECT_EQ(transform_ops_from_string("scale(50%)"), (TransformOps{scale(0.5f, 0.5f)}));
  EXPECT_EQ(transform_ops_from_string("scaleX(2)"), (TransformOps{scale(2, 1)}));
  // A 3D scale is accepted when its z factor is 1, since it then has a flat equivalent.
  EXPECT_EQ(transform_ops_from_string("scale3d(2, 3, 1)"), (TransformOps{scale(2, 3)}));
  // The last two matrix entries are pixel offsets and are converted to points; the first four are
  // plain factors.
  EXPECT_EQ(transform_ops_from_string("matrix(1, 0, 0, 1, 10, 20)"),
            (TransformOps{TransformOp{TransformOp::Matrix{1, 0, 0, 1, Pt::from_f32(7.5f), Pt::from_f32(15)}}}));
  EXPECT_EQ(transform_ops_from_string("matrix(1,0,0,1,100,0)"),
            (TransformOps{TransformOp{TransformOp::Matrix{1, 0, 0, 1, Pt::from_f32(75), Pt{}}}}));
  // The sixteen values run column by column, so the translation is in the 13th and 14th places: 10
  // and 20 become 7.5pt and 15pt.
  EXPECT_EQ(transform_ops_from_string("matrix3d(2,0,0,0, 0,3,0,0, 0,0,1,0, 10,20,0,1)"),
            (TransformOps{TransformOp{TransformOp::Matrix{2, 0, 0, 3, Pt::from_f32(7.5f), Pt::from_f32(15)}}}));

  const auto two = transform_ops_from_string("rotate(90deg) scale(2)");
  ASSERT_TRUE(two);
  ASSERT_EQ(two->size(), 2u);
  EXPECT_NEAR(rotation(*two), 1.5707963f, 1e-6);
  // Operations keep their written order, which matters because transforms do not commute in
  // general.
  EXPECT_EQ((*two)[1], scale(2, 2));
  EXPECT_EQ(transform_ops_from_string("ROTATE(90deg)"), transform_ops_from_string("rotate(90deg)"));
  EXPECT_EQ(transform_ops_from_string("skew(10deg)"), transform_ops_from_string("skewX(10deg)"));

  // A rotation about the negative z axis turns the other way, so 30 degrees becomes about -0.5236
  // radians.
  const auto flipped = transform_ops_from_string("rotate3d(0, 0, -1, 30deg)");
  ASSERT_TRUE(flipped);
  EXPECT_NEAR(rotation(*flipped), -0.5235988f, 1e-6);
}

TEST(TransformValues, UnreadableLists) {
  // 3D forms that the flat operations cannot hold are refused, and translate3d() is refused even
  // with a zero z. Commas between functions, a space before the parenthesis, a zero rotation axis
  // and non-finite numbers also fail. One bad function rejects the whole list.
  for (const char* bad : {
           "translate(1px, 2px, 3px)", "rotate(90deg),scale(2)", "scale3d(2, 3, 2)", "rotate3d(1, 0, 0, 30deg)",
           "rotate3d(0, 0, 0, 30deg)", "matrix(1, 0, 0, 1, 10)", "translateZ(5px)", "perspective(100px)",
           "translate3d(1px, 2px, 0)", "rotate(10deg) foo(1)", "rotate(10deg", "rotate (10deg)", "scale(inf)",
           "scale(nan)", "matrix3d(1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,2)", "(1)", "scale()",
       }) {
    EXPECT_FALSE(transform_ops_from_string(bad)) << bad;
  }
}

TEST(TransformValues, IndividualProperties) {
  EXPECT_EQ(transform_ops_from_translate_string("10px 20px"), (TransformOps{translate(pt(7.5), pt(15))}));
  EXPECT_FALSE(transform_ops_from_translate_string("1px 2px 3px"));
  // Plain numbers and percentages may be mixed within one value.
  EXPECT_EQ(transform_ops_from_scale_string("2 50%"), (TransformOps{scale(2, 0.5f)}));
  EXPECT_FALSE(transform_ops_from_scale_string("1 2 3"));
  // A quarter turn is pi/2 radians.
  const auto r = transform_ops_from_rotate_string("0.25turn");
  ASSERT_TRUE(r);
  EXPECT_NEAR(rotation(*r), 1.5707964f, 1e-6);
  EXPECT_EQ(parse_numeric_components("1, 2 3", 2), std::nullopt);  // commas win: "1" and "2 3"
  EXPECT_EQ(parse_numeric_components("1 2", 2), (std::vector<float>{1, 2}));
}

TEST(TransformValues, Origin) {
  // A keyword picks its axis whatever its place, so "top left" equals "left top", and an axis not
  // named is centred at 0.5. In "top 10px" the keyword takes y, leaving the length for x. Two
  // keywords on the same axis conflict, and a third value is refused.
  const struct {
    const char* text;
    std::optional<LengthPair> origin;
  } cases[] = {
      {"left", LengthPair{pct(0), pct(0.5f)}},
      {"top", LengthPair{pct(0.5f), pct(0)}},
      {"top left", LengthPair{pct(0), pct(0)}},
      {"left top", LengthPair{pct(0), pct(0)}},
      {"center top", LengthPair{pct(0.5f), pct(0)}},
      {"10px", LengthPair{pt(7.5), pct(0.5f)}},
      {"top 10px", LengthPair{pt(7.5), pct(0)}},
      // No edge offsets: the length after "right" is the y coordinate.
      {"right 10px", LengthPair{pct(1), pt(7.5)}},
      {"left right", std::nullopt},
      {"top bottom", std::nullopt},
      {"10px 20px 30px", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(transform_origin_from_string(c.text), c.origin) << c.text;
}

}  // namespace
}  // namespace vellumdex::style
