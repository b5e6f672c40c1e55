// Corner radii, border-spacing, opacity, isolation, blend modes and the clip rectangle.
#include <gtest/gtest.h>

#include "style/values/value_effects.h"

namespace vellumdex::style {
namespace {

// Checks the text readers for corner radii, border-spacing, opacity, isolation, blend modes and
// the clip rectangle. Expected lengths are given in thousandths of a point, so a pixel counts 750.
// The tables tell apart three outcomes: a value, a CSS-wide keyword such as inherit, and nothing
// for text that does not read.
LengthSpec pt_millis(int64_t m) { return LengthSpec::Points(Pt::from_millis(m)); }

TEST(BorderRadius, SlashSeparatesTheAxes) {
  auto r = parse_border_radius_str("10px 20px / 5px");
  ASSERT_TRUE(r);
  // Two values alternate around the corners: 10px (7500) for the first and third, 20px (15000) for
  // the second and fourth. The part after the slash is spread over the corners by itself.
  EXPECT_EQ(r->horizontal, (flowable::BorderRadiusSpec{pt_millis(7500), pt_millis(15000), pt_millis(7500),
                                                       pt_millis(15000)}));
  EXPECT_EQ(r->vertical, (flowable::BorderRadiusSpec{pt_millis(3750), pt_millis(3750), pt_millis(3750),
                                                     pt_millis(3750)}));
  auto one = parse_border_radius_str("10px");
  ASSERT_TRUE(one);
  // Without a slash the one list serves both axes.
  EXPECT_EQ(one->horizontal, one->vertical);
  EXPECT_EQ(one->horizontal.bottom_left, pt_millis(7500));
  EXPECT_EQ(parse_border_radius_str("50%")->vertical.top_right, LengthSpec::Percent(0.5f));
  auto three = parse_border_radius_axis("1px 2px 3px");
  ASSERT_TRUE(three);
  // With three values the bottom left corner repeats the second, 2px or 1500, while the third goes
  // to the bottom right.
  EXPECT_EQ(three->bottom_left, pt_millis(1500));
  EXPECT_EQ(three->bottom_right, pt_millis(2250));
  // One bad axis refuses the whole text: "1px / -1em" does not keep its readable horizontal half.
  for (const char* text : {"1px 2px 3px 4px 5px", "1px / 2px / 3px", "-1px", "auto", "", "/ 2px", "1px / -1em"})
    EXPECT_FALSE(parse_border_radius_str(text)) << text;
}

TEST(BorderSpacing, SkipsWordsThatAreNoLength) {
  EXPECT_EQ(parse_border_spacing_str("2px"), (LengthPair{pt_millis(1500), pt_millis(1500)}));
  EXPECT_EQ(parse_border_spacing_str("foo 2px"), (LengthPair{pt_millis(1500), pt_millis(1500)}));
  // The first two lengths are used and a third is ignored; a single one, as above, serves both
  // directions.
  EXPECT_EQ(parse_border_spacing_str("1px 2px 3px"), (LengthPair{pt_millis(750), pt_millis(1500)}));
  EXPECT_FALSE(parse_border_spacing_str(""));
  EXPECT_FALSE(parse_border_spacing_str("foo"));
}

TEST(EffectKeywords, OpacityIsolationBlend) {
  struct Case {
    const char* text;
    std::optional<OpacitySpec> want;
  };
  // Finite numbers are clamped to 0..1, so "150%" gives 1 and "-1" gives 0. Infinities and nan are
  // refused instead of clamped, and var() gives nothing here.
  const Case opacity[] = {
      {"0.5", OpacitySpec::of(0.5f)},  {"50%", OpacitySpec::of(0.5f)},  {"150%", OpacitySpec::of(1)},
      {"-1", OpacitySpec::of(0)},      {"none", OpacitySpec::of(1)},    {"unset", OpacitySpec::Initial()},
      {"Inherit", OpacitySpec::Inherit()}, {"var(--o)", std::nullopt}, {"nan", std::nullopt},
      {"inf", std::nullopt},           {"-infinity%", std::nullopt},     {"", std::nullopt},
  };
  for (const auto& c : opacity) EXPECT_EQ(parse_opacity_spec_str(c.text), c.want) << c.text;

  EXPECT_EQ(parse_isolation_spec_str("ISOLATE"), IsolationSpec::of(IsolationMode::Isolate));
  // Isolation is not an inherited property, and "revert-layer" reads as its initial value.
  EXPECT_EQ(parse_isolation_spec_str("revert-layer"), IsolationSpec::Initial());
  EXPECT_FALSE(parse_isolation_spec_str("isolated"));

  EXPECT_EQ(parse_mix_blend_mode_str("Multiply"), MixBlendMode::Multiply);
  EXPECT_EQ(parse_mix_blend_mode_str(" plus-darker "), MixBlendMode::PlusDarker);
  EXPECT_EQ(parse_mix_blend_mode_str("color"), MixBlendMode::Color);
  EXPECT_FALSE(parse_mix_blend_mode_str("inherit"));
  EXPECT_FALSE(parse_mix_blend_mode_str(""));
}

// rect() with commas or, as older sheets write it, spaces; each edge a length or auto; percentages have nothing to
// be taken of.
TEST(ClipRect, FourEdgesOrAuto) {
  const flowable::ClipRectSpec none{pt_millis(0), pt_millis(0), pt_millis(0), pt_millis(0)};
  // The em edge stays relative, while 20px is already turned into 15000 thousandths of a point.
  const flowable::ClipRectSpec line{pt_millis(0), LengthSpec::Auto(), pt_millis(15000), LengthSpec::Em(1)};
  struct Case {
    const char* text;
    std::optional<ClipRectDeclared> want;
  };
  // "auto" is a declared value that holds no rectangle, which differs from the empty result of
  // unreadable text. A zero needs no unit, but an empty place between two commas refuses the whole
  // rect().
  const Case cases[] = {
      {"rect(0,0,0,0)", ClipRectDeclared::of(none)},
      {"RECT(0px 0 0 0)", ClipRectDeclared::of(none)},
      {"rect(0, auto, 20px, 1em)", ClipRectDeclared::of(line)},
      {"auto", ClipRectDeclared::of(std::nullopt)},
      {"inherit", ClipRectDeclared::Inherit()},
      {"unset", ClipRectDeclared::Initial()},
      {"rect(0, 0, 0)", std::nullopt},
      {"rect(0, 10%, 0, 0)", std::nullopt},
      {"rect(0,,0,0)", std::nullopt},
      {"inset(0)", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_clip_rect_str(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace vellumdex::style
