// Positions inside clip-path shapes: lengths, edge keywords and edge offsets.
#include <gtest/gtest.h>

#include "style/values/value_shape_position.h"

namespace vellumdex::style {
namespace {

using flowable::CalcLength;
using flowable::LengthSpec;

// A CSS pixel is three quarters of a point, so px(10) is 7.5pt. The expected values must be scaled
// this way because the lengths compared here are held in points.
LengthSpec px(float v) { return LengthSpec::Points(Pt::from_f32(v * 0.75f)); }
LengthSpec pct(float f) { return LengthSpec::Percent(f); }
// 100% minus an absolute offset.
LengthSpec far_minus(LengthSpec offset) {
  // Percentages are fractions, so 1.0 is the full length, and px(10) gives 100% minus 7.5pt. Only
  // the offset's points are read, so pass an absolute length.
  CalcLength c;
  c.percent = 1.0f;
  c.points = -offset.points();
  return LengthSpec::Calc(c);
}

// One word sets its own axis and leaves the other at 50%. Two words may come in either order if a
// keyword fixes the axis: "top 25%" puts 25% on x, while "center 10px" keeps its order. An offset
// from a far edge is subtracted, so "right 25%" is 0.75.
TEST(ShapePosition, WordForms) {
  struct Case {
    std::vector<std::string> words;
    std::optional<ShapePosition> expected;
  };
  const Case cases[] = {
      {{"10px"}, ShapePosition{px(10), pct(0.5f)}},
      {{"left"}, ShapePosition{pct(0), pct(0.5f)}},
      {{"TOP"}, ShapePosition{pct(0.5f), pct(0)}},
      {{"center"}, ShapePosition{pct(0.5f), pct(0.5f)}},
      {{"end"}, ShapePosition{pct(1), pct(0.5f)}},  // a word of both axes is an x keyword first
      {{"left", "top"}, ShapePosition{pct(0), pct(0)}},
      {{"top", "left"}, ShapePosition{pct(0), pct(0)}},
      {{"25%", "top"}, ShapePosition{pct(0.25f), pct(0)}},
      {{"top", "25%"}, ShapePosition{pct(0.25f), pct(0)}},
      {{"center", "10px"}, ShapePosition{pct(0.5f), px(10)}},
      {{"10px", "20px"}, ShapePosition{px(10), px(20)}},
      {{"right", "25%", "top", "0"}, ShapePosition{pct(0.75f), px(0)}},
      {{"left", "right"}, std::nullopt},
      {{"top", "bottom"}, std::nullopt},
      {{"left", "10px", "top"}, std::nullopt},  // no three-word form
      {{"center", "10px", "top", "5px"}, std::nullopt},  // no offset from the centre
      {{"middle"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& w : c.words) label += w + " ";
    EXPECT_EQ(parse_shape_position_pair(c.words), c.expected) << label;
  }
}

TEST(ShapePosition, FarEdgeOffsetsSubtractFromTheFullLength) {
  const std::optional<ShapePosition> p = parse_shape_position_pair({"right", "10px", "bottom", "20%"});
  // Must stop the test when nothing was parsed, since the next lines dereference p.
  ASSERT_TRUE(p);
  EXPECT_EQ(p->first, far_minus(px(10)));
  EXPECT_EQ(p->second, pct(0.8f));
  EXPECT_EQ(parse_shape_position_pair({"bottom", "20%", "right", "10px"}), p);  // the swapped reading

  // Relative offsets keep their unit in the calc length.
  CalcLength em;
  // An em offset cannot be folded into points, so 100% - 2em keeps its own negated field beside
  // the percentage.
  em.percent = 1.0f;
  em.em = -2.0f;
  EXPECT_EQ(parse_shape_x_position_offset("x-end", LengthSpec::Em(2.0f)), LengthSpec::Calc(em));
  CalcLength calc;
  calc.percent = 0.75f;
  calc.points = Pt::from_f32(3.0f);
  calc.rem = 1.0f;
  // Every term changes sign before the full length is added: 1 - 0.75 leaves 0.25, 3pt becomes
  // -3pt and 1rem becomes -1rem. The start edge below returns the offset as given.
  CalcLength negated;
  negated.percent = 0.25f;
  negated.points = Pt::from_f32(-3.0f);
  negated.rem = -1.0f;
  EXPECT_EQ(parse_shape_y_position_offset("block-end", LengthSpec::Calc(calc)), LengthSpec::Calc(negated));
  EXPECT_EQ(parse_shape_y_position_offset("block-start", LengthSpec::Calc(calc)), LengthSpec::Calc(calc));
  EXPECT_EQ(parse_shape_x_position_offset("center", px(1)), std::nullopt);
}

}  // namespace
}  // namespace vellumdex::style
