// Text decoration, underline and text-shadow declarations.
#include <gtest/gtest.h>

#include "style/declarations/decl_text_decoration.h"
#include "decl_harness.h"

namespace vellumdex::style {
namespace {

// Checks how decoration, underline and shadow CSS ends up in a StyleDelta, both through the full
// parser and through the raw text readers. The shorthand writes line, style, colour and thickness
// together, so parts it leaves out are reset and do not keep earlier values. A var() takes one of
// two routes: some longhands keep its text in a `_var` field and empty the typed one, while the
// shorthand and shadow lists go to the deferred list and leave earlier typed values standing.
// Tests that reuse one delta depend on call order, because each step starts from what the last one
// left.
StyleDelta delta_of(std::string_view css) { return testing::apply_css(css); }
using Lines = DeclaredKeyword<TextDecorationLines>;
using Style = DeclaredKeyword<TextDecorationStyleMode>;
using Thickness = DeclaredKeyword<TextDecorationThicknessSpec>;

TEST(TextDecorationDeclarations, Shorthand) {
  StyleDelta d = delta_of("text-decoration-thickness: 3px; text-decoration: underline dotted red");
  ASSERT_TRUE(d.text_decoration_line());
  // The three flags stand for underline, overline and line-through, in that order.
  EXPECT_EQ(*d.text_decoration_line(), Lines::of({true, false, false}));
  ASSERT_TRUE(d.text_decoration_style());
  EXPECT_EQ(*d.text_decoration_style(), Style::of(TextDecorationStyleMode::Dotted));
  ASSERT_TRUE(d.text_decoration_color());
  EXPECT_EQ(*d.text_decoration_color(), DeclaredColor::Rgb({1, 0, 0}));
  ASSERT_TRUE(d.text_decoration_thickness());
  // The shorthand names no thickness, so the 3px set just before it falls back to Initial.
  EXPECT_EQ(*d.text_decoration_thickness(), Thickness::Initial());

  d = delta_of("text-decoration-color: blue; text-decoration-style: wavy; text-decoration: line-through");
  ASSERT_TRUE(d.text_decoration_line());
  EXPECT_EQ(*d.text_decoration_line(), Lines::of({false, false, true}));
  ASSERT_TRUE(d.text_decoration_color());
  // An omitted colour becomes CurrentColor, whereas omitted style and thickness become Initial.
  // Blue and wavy must both be gone.
  EXPECT_EQ(*d.text_decoration_color(), DeclaredColor::CurrentColor());
  ASSERT_TRUE(d.text_decoration_style());
  EXPECT_EQ(*d.text_decoration_style(), Style::Initial());
  ASSERT_TRUE(d.text_decoration_thickness());
  EXPECT_EQ(*d.text_decoration_thickness(), Thickness::Initial());

  // var() in the shorthand waits for substitution; the reference may hold the line as well as the colour.
  d = delta_of("text-decoration: underline var(--c)");
  EXPECT_FALSE(d.text_decoration_color());
  ASSERT_TRUE(d.deferred());
  const StringMap<std::string> custom{{"--c", "red"}, {"--l", "underline dotted"}};
  EXPECT_EQ(testing::dump_substituted("text-decoration: underline var(--c)", custom),
            testing::dump_css("text-decoration: underline red"));
  // --l brings the line and the style in one reference, so the value can only be split into parts
  // after substitution.
  EXPECT_EQ(testing::dump_substituted("text-decoration: var(--l) var(--c)", custom),
            testing::dump_css("text-decoration: underline dotted red"));
}

TEST(TextDecorationDeclarations, Longhands) {
  // blink is accepted but sets no flag; the other two keywords still count.
  EXPECT_EQ(*delta_of("text-decoration-line: underline overline blink").text_decoration_line(),
            Lines::of({true, true, false}));
  EXPECT_EQ(*delta_of("text-decoration-style: double").text_decoration_style(),
            Style::of(TextDecorationStyleMode::Double));
  EXPECT_EQ(*delta_of("text-decoration-thickness: from-font").text_decoration_thickness(),
            Thickness::of(TextDecorationThicknessSpec::FromFont()));
  EXPECT_EQ(*delta_of("text-decoration-thickness: var(--T)").text_decoration_thickness_var(), "var(--t)");

  StyleDelta c;
  EXPECT_TRUE(apply_text_decoration_color_from_raw(c, "rgba(255, 0, 0, 0.5)"));
  ASSERT_TRUE(c.text_decoration_color());
  // The result has no alpha: the numbers are those of red at half opacity over white, where green
  // and blue become 0 * 0.5 + 1 * 0.5 = 0.5.
  EXPECT_EQ(*c.text_decoration_color(), DeclaredColor::Rgb({1, 0.5f, 0.5f}));
  // A var() nested inside another function also makes the whole value wait as text. The typed
  // colour from the previous call must then go, so that only one of the two fields is set.
  EXPECT_TRUE(apply_text_decoration_color_from_raw(c, "color-mix(in srgb, red, var(--tone))"));
  ASSERT_TRUE(c.text_decoration_color_var());
  EXPECT_EQ(*c.text_decoration_color_var(), "color-mix(in srgb, red, var(--tone))");
  EXPECT_FALSE(c.text_decoration_color());
  // The return value tells the caller whether the text was understood; empty and unknown text both
  // give false.
  EXPECT_FALSE(apply_text_decoration_color_from_raw(c, ""));
  EXPECT_FALSE(apply_text_decoration_color_from_raw(c, "bogus"));
  EXPECT_EQ(*delta_of("text-decoration-color: var(--tone)").text_decoration_color_var(), "var(--tone)");

  StyleDelta s;
  EXPECT_TRUE(apply_text_decoration_style_from_raw(s, "unset"));
  ASSERT_TRUE(s.text_decoration_style());
  // This property is not inherited, so unset means Initial.
  EXPECT_EQ(*s.text_decoration_style(), Style::Initial());
  // Unlike the colour reader above, this one does not take var() and reports false.
  EXPECT_FALSE(apply_text_decoration_style_from_raw(s, "var(--s)"));
}

TEST(TextDecorationDeclarations, UnderlineAndShadow) {
  StyleDelta d;
  apply_text_underline_offset_from_raw(d, "unset");
  ASSERT_TRUE(d.text_underline_offset());
  // The underline offset is inherited, so unset means Inherit here.
  EXPECT_EQ(*d.text_underline_offset(), TextUnderlineOffsetSpec::Inherit());
  apply_text_underline_offset_from_raw(d, "auto");
  ASSERT_TRUE(d.text_underline_offset());
  // auto is a value of its own, holding no length. It differs from an absent field, which means
  // nothing was declared.
  EXPECT_EQ(*d.text_underline_offset(), TextUnderlineOffsetSpec::of(std::nullopt));
  apply_text_underline_offset_from_raw(d, "-2px");
  ASSERT_TRUE(d.text_underline_offset());
  // Negative offsets are valid: -2px * 0.75 is -1.5pt, or -1500 thousandths.
  EXPECT_EQ(*d.text_underline_offset(), TextUnderlineOffsetSpec::of(LengthSpec::Points(Pt::from_millis(-1500))));
  apply_text_underline_offset_from_raw(d, "calc(var(--o) * 2)");
  ASSERT_TRUE(d.text_underline_offset_var());
  EXPECT_EQ(*d.text_underline_offset_var(), "calc(var(--o) * 2)");
  // Storing the waiting text empties the typed field, so the -1.5pt from the previous step cannot
  // linger.
  EXPECT_FALSE(d.text_underline_offset());

  apply_text_underline_position_from_raw(d, "under right");
  ASSERT_TRUE(d.text_underline_position());
  // Two keywords fill two separate parts, the vertical position and the side.
  EXPECT_EQ(*d.text_underline_position(),
            DeclaredKeyword<TextUnderlinePosition>::of({UnderlineVertical::Under, UnderlineSide::Right}));

  EXPECT_EQ(*delta_of("text-shadow: inherit").text_shadow(), TextShadowSpec::Inherit());
  // Shadows are inherited, so revert gives the same result as inherit.
  EXPECT_EQ(*delta_of("text-shadow: revert").text_shadow(), TextShadowSpec::Inherit());
  const StyleDelta s = delta_of("text-shadow: 1px 1px 2px red");
  // The size check must come first, as the next line indexes the list.
  ASSERT_TRUE(s.text_shadow() && s.text_shadow()->value.size() == 1);
  EXPECT_EQ(s.text_shadow()->value[0].color, (Color{1, 0, 0}));
  // A shadow list holding var() is substituted whole, a fallback colour with its alpha.
  const StringMap<std::string> custom{{"--c", "rgba(255, 0, 0, .5)"}};
  // The function name is matched without regard to case, so VAR counts as var.
  EXPECT_EQ(testing::dump_substituted("text-shadow: 1px 1px VAR(--c)", custom),
            testing::dump_css("text-shadow: 1px 1px rgba(255, 0, 0, .5)"));
  // --x is not in the map, so the fallback applies. Its own commas belong to the nested rgba() and
  // must not split the shadow list.
  EXPECT_EQ(testing::dump_substituted("text-shadow: 1px 1px var(--x, rgba(0, 0, 255, .25))", custom),
            testing::dump_css("text-shadow: 1px 1px rgba(0, 0, 255, .25)"));
  const StyleDelta deferred = delta_of("text-shadow: 1px 1px 2px red; text-shadow: VAR(--S)");
  // The earlier shadow stays in the delta while the later value waits beside it in the deferred
  // list.
  EXPECT_TRUE(deferred.text_shadow());
  ASSERT_TRUE(deferred.deferred());
}

}  // namespace
}  // namespace vellumdex::style
