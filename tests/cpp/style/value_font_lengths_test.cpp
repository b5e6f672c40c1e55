// Font-size and line-height lengths, and angle texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "css/length.h"
#include "style/values/value_angles.h"
#include "style/values/value_font_lengths.h"

namespace vellumdex::style {
namespace {

// Checks how parsed CSS lengths become font sizes and line heights, and how angle texts become
// radians or degrees. Texts go through the CSS length parser first, and the typed result is handed
// to the conversion under test. Values relative to the font are kept as fixed-point factors, sums
// and root or viewport units as a calc record that is resolved later against actual sizes. A text
// the CSS parser refuses is reported as a failure and replaced by a default length, so the rest of
// the table still runs.
css::LengthPercentage lp(const char* text) {
  auto v = css::parse_length_percentage(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : css::LengthPercentage{};
}

// The optional is dereferenced unchecked, so pass only values that have a fixed-point form; 1e30,
// for one, has none.
FixedFactor fx(float v) { return *FixedFactor::from_f32(v); }

// Viewport parts are fractions of the viewport, not percentages: 5vw is written as 0.05.
FontCalcLength calc_with(Pt absolute, float em = 0, float rem = 0, float vw = 0, float vmin = 0) {
  FontCalcLength c;
  c.absolute = absolute;
  c.em = fx(em);
  c.rem = fx(rem);
  c.vw = fx(vw);
  c.vmin = fx(vmin);
  return c;
}

TEST(FontSizeFromLength, Table) {
  struct Case {
    const char* text;
    std::optional<FontSizeSpec> want;
  };
  // Percentages and em both become a factor of the parent size, so "150%" is 1.5 and "2em" is 2.
  // In calc() a percentage joins the em part: 2 * 50% gives 1em.
  const Case cases[] = {
      {"150%", FontSizeSpec::Factor(fx(1.5f))},
      {"-10%", std::nullopt},
      {"2em", FontSizeSpec::Factor(fx(2))},
      {"-2em", std::nullopt},
      {"1.5rem", FontSizeSpec::Calc(calc_with(Pt{}, 0, 1.5f))},
      {"5vw", FontSizeSpec::Calc(calc_with(Pt{}, 0, 0, 0.05f))},
      {"-5vw", std::nullopt},
      {"12px", FontSizeSpec::Absolute(Pt::new_pt(9))},
      {"1in", FontSizeSpec::Absolute(Pt::new_pt(72))},
      {"-1px", std::nullopt},
      {"2ex", std::nullopt},
      {"1e30em", std::nullopt},  // no fixed-point form
      {"calc(1em + 2px)", FontSizeSpec::Calc(calc_with(Pt::from_millis(1500), 1))},
      {"calc(2 * 50%)", FontSizeSpec::Calc(calc_with(Pt{}, 1))},
      {"calc(-2px)", FontSizeSpec::Calc(calc_with(Pt::from_millis(-1500)))},  // calc() is not sign-checked
      {"min(1em, 10px)", std::nullopt},
      {"clamp(1em, 2em, 3em)", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(font_size_from_length(lp(c.text)), c.want) << c.text;
}

TEST(LineHeightFromLength, Table) {
  struct Case {
    const char* text;
    std::optional<LineHeightSpec> want;
  };
  // Here too a percentage inside calc() is counted as em, so 10% becomes 0.1 beside the absolute 1
  // pt.
  const Case cases[] = {
      {"150%", LineHeightSpec::Percent(fx(1.5f))},
      {"-1%", std::nullopt},
      {"2em", LineHeightSpec::Percent(fx(2))},
      {"1.5rem", LineHeightSpec::Calc(calc_with(Pt{}, 0, 1.5f))},
      {"-5vw", LineHeightSpec::Calc(calc_with(Pt{}, 0, 0, -0.05f))},  // unlike font-size, not sign-checked
      {"16px", LineHeightSpec::Length(Pt::new_pt(12))},
      {"-1px", std::nullopt},
      {"3ch", std::nullopt},
      {"calc(10% + 1pt)", LineHeightSpec::Calc(calc_with(Pt::new_pt(1), 0.1f))},
  };
  for (const auto& c : cases) EXPECT_EQ(line_height_from_length(lp(c.text)), c.want) << c.text;
}

TEST(FontCalcLength, ProductsAreExactAndResolve) {
  // 1/3 of a fixed-point value floors; the absolute part is multiplied too.
  auto c = font_calc_from_calc(lp("calc(3 * (1em + 2px))").calc);
  // The factor reaches both terms: 3 * 1em is 3em, and 3 * 2px is 6px, or 4500 thousandths of a
  // point.
  ASSERT_TRUE(c);
  EXPECT_EQ(c->em, fx(3));
  EXPECT_EQ(c->absolute, Pt::from_millis(4500));

  // One em of 10 pt plus 1.5 pt is 11.5 pt.
  EXPECT_EQ(calc_with(Pt::from_millis(1500), 1).resolve(Pt::new_pt(10), Pt{}, Pt{}, Pt{}), Pt::from_millis(11500));
  // vmin takes the smaller of the two viewport sides: 0.1 * 600 pt is 60 pt.
  EXPECT_EQ(calc_with(Pt{}, 0, 0, 0, 0.1f).resolve(Pt{}, Pt{}, Pt::new_pt(600), Pt::new_pt(800)), Pt::new_pt(60));
  EXPECT_EQ(font_calc_from_length_value(css::LengthUnit::Vmax, 10)->vmax, fx(0.1f));
  EXPECT_FALSE(font_calc_from_length_value(css::LengthUnit::Ch, 1));
  EXPECT_FALSE(font_calc_from_length_value(css::LengthUnit::Em, std::numeric_limits<float>::infinity()));
}

TEST(Angles, Radians) {
  struct Case {
    const char* text;
    std::optional<float> want;
  };
  // Zero needs no unit, and a space may stand before the unit. "1e38turn" is a finite number, but
  // multiplied by two pi it exceeds the float range and is refused.
  const Case cases[] = {
      {"90deg", 1.5707963f}, {"0", 0.0f},          {"0deg", 0.0f},      {"1.5RAD", 1.5f},
      {" 100grad ", 1.5707964f}, {"0.25turn", 1.5707964f}, {"-90 deg", -1.5707963f},
      {"rad", std::nullopt}, {"10", std::nullopt}, {"", std::nullopt}, {"1px", std::nullopt},
      {"infdeg", std::nullopt}, {"nanrad", std::nullopt}, {"1e38turn", std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = parse_angle_radians(c.text);
    // Once this holds, a present result implies a present expectation, so the dereference of the
    // wanted value below is valid.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
    if (got) {
      EXPECT_NEAR(*got, *c.want, 1e-6) << c.text;
    }
  }
}

TEST(Angles, Degrees) {
  struct Case {
    const char* text;
    std::optional<float> want;
  };
  // Unlike the radians reader, this one refuses a bare "0". Angles are not wrapped: "-720deg"
  // stays -720.
  const Case cases[] = {
      {"0.5turn", 180.0f},   {"100grad", 90.0f},        {"3.14159rad", 179.99985f}, {"45DEG", 45.0f},
      {"-720deg", -720.0f},  {"0", std::nullopt},       {"rad", std::nullopt},      {"12", std::nullopt},
      {"infdeg", std::nullopt}, {"-infinityturn", std::nullopt}, {"nandeg", std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = parse_angle_to_degrees(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
    if (got) {
      EXPECT_NEAR(*got, *c.want, 1e-3) << c.text;
    }
  }
}

}  // namespace
}  // namespace vellumdex::style
