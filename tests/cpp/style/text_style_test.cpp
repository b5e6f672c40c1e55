// A computed style turned into the text style of paragraphs, and the resolved border colours and styles.
#include <gtest/gtest.h>

#include <limits>

#include "layout/text/text_style.h"
#include "style/computed_style.h"

namespace vellumdex::style {
namespace {

using flowable::LengthSpec;
using flowable::OutlineLineStyle;

// Sets members of a default root style by hand, converts it with to_text_style() and checks what
// the paragraph layer receives: line heights reduced to one length, font names split into a main
// name and fallbacks, and text members carried over. The border tests check how side values and
// general values combine, and the last test checks the arithmetic of calc lengths directly. calc()
// builds such a length from points, em and vw; it dereferences the optional that from_f32()
// returns, so its factors must be in range.
FontCalcLength calc(float points, float em, float vw) {
  FontCalcLength c;
  c.absolute = Pt::from_f32(points);
  c.em = *FixedFactor::from_f32(em);
  c.vw = *FixedFactor::from_f32(vw);
  return c;
}

TEST(TextStyleFromComputed, LineHeights) {
  struct Case {
    const char* what;
    LineHeightSpec spec;
    int64_t font_size_millis;
    int64_t expected_millis;
    bool normal;
  };
  // Normal is 1.2 times the font size, rounded to the nearest milli-point: 1 gives 1.2 and so 1, 2
  // gives 2.4 and so 2, 3 gives 3.6 and so 4, and -3 gives -4. A number multiplies the font size,
  // 1.5 x 12 pt = 18 pt. A product that is not finite becomes 0: 3e38 x 12 exceeds the largest
  // float, and NaN stays NaN.
  const Case cases[] = {
      {"normal 12pt", LineHeightSpec::Normal(), 12'000, 14'400, true},
      {"normal 10pt", LineHeightSpec::Normal(), 10'000, 12'000, true},
      {"normal rounds to the nearest milli-point", LineHeightSpec::Normal(), 1, 1, true},
      {"normal 0.002pt", LineHeightSpec::Normal(), 2, 2, true},
      {"normal 0.003pt", LineHeightSpec::Normal(), 3, 4, true},
      {"normal negative mirrors", LineHeightSpec::Normal(), -3, -4, true},
      {"inherit reads as normal", LineHeightSpec::Inherit(), 12'000, 14'400, true},
      {"initial reads as normal", LineHeightSpec::Initial(), 12'000, 14'400, true},
      {"number 1.5", LineHeightSpec::Number(1.5f), 12'000, 18'000, false},
      {"number overflowing single precision", LineHeightSpec::Number(3e38f), 12'000, 0, false},
      {"number NaN", LineHeightSpec::Number(std::numeric_limits<float>::quiet_NaN()), 12'000, 0, false},
      {"length", LineHeightSpec::Length(Pt::from_millis(15'250)), 12'000, 15'250, false},
      {"150 %", LineHeightSpec::Percent(*FixedFactor::from_f32(1.5f)), 12'000, 18'000, false},
      {"calc(1em + 2pt)", LineHeightSpec::Calc(calc(2, 1, 0)), 12'000, 14'000, false},
      {"calc(1em + 2pt + 5vw): no viewport", LineHeightSpec::Calc(calc(2, 1, 0.05f)), 12'000, 14'000, false},
  };
  for (const Case& c : cases) {
    // The font size has to be in the style before the conversion, because relative heights are
    // resolved against it. In the calc rows 1em is 12 pt, plus 2 pt gives 14 pt; to_text_style()
    // is given no viewport, so the vw part adds nothing.
    ComputedStyle s = ComputedStyle::root_default(Pt::from_millis(c.font_size_millis));
    s.line_height = c.spec;
    const flowable::TextStyle ts = s.to_text_style();
    EXPECT_EQ(ts.line_height, Pt::from_millis(c.expected_millis)) << c.what;
    // The flag keeps the keyword apart from an explicit height that happens to have the same
    // length. Inherit and initial set it too, since they are read as normal.
    EXPECT_EQ(ts.line_height_normal, c.normal) << c.what;
  }
}

TEST(TextStyleFromComputed, PercentIsExactWithoutMilliPointRounding) {
  // 1/3 of 1 pt is not a whole number of milli-points: the fixed-point product is kept as it is.
  ComputedStyle s = ComputedStyle::root_default(Pt::new_pt(1));
  // One is 2^32 in raw units, so a third is 1431655765 after integer division. Going through whole
  // milli-points would give 333, about 1430224110 raw, and the comparison below would fail.
  const FixedFactor third = FixedFactor::from_raw((int64_t{1} << 32) / 3);
  s.line_height = LineHeightSpec::Percent(third);
  EXPECT_EQ(s.to_text_style().line_height.raw(), (int64_t{1} << 32) / 3);
}

TEST(TextStyleFromComputed, FontNamesShareTheStyleStrings) {
  ComputedStyle s = ComputedStyle::root_default();
  // The first family becomes font_name and the rest, in order, become font_fallbacks.
  s.font_family = {make_font_name("DejaVu Serif"), make_font_name("Courier")};
  flowable::TextStyle ts = s.to_text_style();
  EXPECT_EQ(ts.font_name, s.font_family[0]);  // the same shared text
  ASSERT_EQ(ts.font_fallbacks.size(), 1u);
  EXPECT_EQ(ts.font_fallbacks[0], s.font_family[1]);

  // With a single family the fallback list must be empty, not a repeat of the main name.
  s.font_family = {make_font_name("Only")};
  ts = s.to_text_style();
  EXPECT_EQ(*ts.font_name, "Only");
  EXPECT_TRUE(ts.font_fallbacks.empty());

  // An empty family list still yields a name, Helvetica, so font_name can be dereferenced in this
  // case too.
  s.font_family.clear();
  ts = s.to_text_style();
  EXPECT_EQ(*ts.font_name, "Helvetica");
  EXPECT_TRUE(ts.font_fallbacks.empty());
}

TEST(TextStyleFromComputed, CopiesTheTextMembers) {
  ComputedStyle s = ComputedStyle::root_default();
  // Members of the same type get different values, 9 and 11 pt for the font sizes, 1 and 2 pt for
  // the spacings, so that a copy from the wrong member shows up.
  s.font_size = Pt::new_pt(9);
  s.root_font_size = Pt::new_pt(11);
  s.font_weight = 700;
  s.font_style = FontStyleSpec::oblique(1400);
  s.color = Color{0.5f, 0, 0};
  s.letter_spacing = Pt::new_pt(1);
  s.word_spacing = Pt::new_pt(2);
  s.tab_size = TabSizeSpec::Length(LengthSpec::Em(2));
  s.text_indent = LengthSpec::Percent(0.1f);
  s.text_indent_hanging = true;
  s.text_decoration_underline = true;
  s.text_decoration_line_through = true;
  s.text_decoration_color = Color{0, 0, 1};
  s.text_decoration_style = TextDecorationStyleMode::Wavy;
  s.text_decoration_thickness = TextDecorationThicknessSpec::FromFont();
  s.text_underline_offset = LengthSpec::Points(Pt::new_pt(3));
  s.text_underline_position = {UnderlineVertical::Under, UnderlineSide::Right};
  s.text_shadow = {flowable::BoxShadowSpec{}};
  s.hyphens = HyphensMode::Auto;
  s.hyphenate_character = "-";
  s.text_overflow = TextOverflowMode::Ellipsis;
  s.text_justify = TextJustifyMode::InterCharacter;
  s.word_break = WordBreakMode::KeepAll;
  s.line_break = LineBreakMode::Loose;
  s.writing_mode = WritingModeMode::VerticalLr;
  const flowable::TextStyle ts = s.to_text_style();
  EXPECT_EQ(ts.font_size, Pt::new_pt(9));
  EXPECT_EQ(ts.root_font_size, Pt::new_pt(11));
  EXPECT_EQ(ts.font_weight, 700);
  EXPECT_EQ(ts.font_style, FontStyleSpec::oblique(1400));
  EXPECT_EQ(ts.color, s.color);
  EXPECT_EQ(ts.letter_spacing, Pt::new_pt(1));
  EXPECT_EQ(ts.word_spacing, Pt::new_pt(2));
  EXPECT_EQ(ts.tab_size, s.tab_size);
  EXPECT_EQ(ts.text_indent, s.text_indent);
  EXPECT_TRUE(ts.text_indent_hanging);
  // This flag and overline are left unset beside set neighbours, which catches a conversion that
  // mixes up the booleans.
  EXPECT_FALSE(ts.text_indent_each_line);
  EXPECT_TRUE(ts.underline);
  EXPECT_FALSE(ts.overline);
  EXPECT_TRUE(ts.line_through);
  EXPECT_EQ(ts.text_decoration_color, s.text_decoration_color);
  EXPECT_EQ(ts.text_decoration_style, TextDecorationStyleMode::Wavy);
  EXPECT_EQ(ts.text_decoration_thickness, TextDecorationThicknessSpec::FromFont());
  EXPECT_EQ(ts.text_underline_offset, s.text_underline_offset);
  EXPECT_EQ(ts.text_underline_position, s.text_underline_position);
  EXPECT_EQ(ts.text_shadow, s.text_shadow);
  EXPECT_EQ(ts.hyphens, HyphensMode::Auto);
  // The text style holds the hyphenation character as an optional string, so the expected value is
  // wrapped to compare presence as well as text.
  EXPECT_EQ(ts.hyphenate_character, std::optional<std::string>("-"));
  EXPECT_EQ(ts.text_overflow, TextOverflowMode::Ellipsis);
  EXPECT_EQ(ts.text_justify, TextJustifyMode::InterCharacter);
  EXPECT_EQ(ts.word_break, WordBreakMode::KeepAll);
  EXPECT_EQ(ts.line_break, LineBreakMode::Loose);
  EXPECT_EQ(ts.writing_mode, WritingModeMode::VerticalLr);
}

TEST(TextStyleFromComputed, VisibleOnlyForVisible) {
  ComputedStyle s = ComputedStyle::root_default();
  EXPECT_TRUE(s.to_text_style().visible);
  s.visibility = VisibilityMode::Hidden;
  EXPECT_FALSE(s.to_text_style().visible);
  // Collapse counts as not visible, the same as Hidden; the text style has just one boolean for
  // the three modes.
  s.visibility = VisibilityMode::Collapse;
  EXPECT_FALSE(s.to_text_style().visible);
}

TEST(ResolvedBorders, Colors) {
  const Color current{0.2f, 0.2f, 0.2f};
  const Color red{1, 0, 0};
  const Color blue{0, 0, 1};
  ComputedStyle s = ComputedStyle::root_default();
  // With no border colour declared, all four sides take the colour passed in.
  EXPECT_EQ(s.resolved_border_colors(current), (std::array<Color, 4>{current, current, current, current}));
  s.border_color = red;
  EXPECT_EQ(s.resolved_border_colors(current), (std::array<Color, 4>{red, red, red, red}));
  // The general colour is removed first, so the next check shows a side colour over the passed-in
  // fallback alone. Left is the fourth entry of the array.
  s.border_color.reset();
  s.border_left_color = blue;
  EXPECT_EQ(s.resolved_border_colors(current), (std::array<Color, 4>{current, current, current, blue}));
  // The general colour is assigned after the left one, yet left stays blue: the side member wins
  // by precedence, not by order of assignment.
  s.border_color = red;
  EXPECT_EQ(s.resolved_border_colors(current), (std::array<Color, 4>{red, red, red, blue}));
}

TEST(ResolvedBorders, StylesReportNoneAndHiddenAsSolid) {
  ComputedStyle s = ComputedStyle::root_default();
  // None and Hidden both come back as Solid, so the result cannot tell whether a side has a
  // border. A caller that needs to know must look at border_style itself.
  s.border_style = {BorderLineStyle::None, BorderLineStyle::Dashed, BorderLineStyle::Hidden, BorderLineStyle::Double};
  EXPECT_EQ(s.resolved_border_styles(), (std::array<OutlineLineStyle, 4>{OutlineLineStyle::Solid, OutlineLineStyle::Dashed,
                                                                          OutlineLineStyle::Solid, OutlineLineStyle::Double}));
}

TEST(FontCalcLength, Resolve) {
  // The em factor uses the first argument, the element's font size: 1.5 pt + 1 x 10 pt = 11.5 pt.
  // The second argument is the root font size, and the last two are the viewport sides.
  EXPECT_EQ(calc(1.5f, 1, 0).resolve(Pt::new_pt(10), Pt::new_pt(12), Pt{}, Pt{}), Pt::from_millis(11'500));
  FontCalcLength vmin;
  // vmin takes the smaller viewport side: 0.1 x 600 pt = 60 pt.
  vmin.vmin = *FixedFactor::from_f32(0.1f);
  EXPECT_EQ(vmin.resolve(Pt::new_pt(10), Pt::new_pt(12), Pt::new_pt(600), Pt::new_pt(800)), Pt::new_pt(60));
  FontCalcLength all;
  // Terms add up: 1 rem is the root size of 12 pt, and vmax takes the larger side, 0.01 x 800 pt =
  // 8 pt, together 20 pt.
  all.rem = FixedFactor::one();
  all.vmax = *FixedFactor::from_f32(0.01f);
  EXPECT_EQ(all.resolve(Pt{}, Pt::new_pt(12), Pt::new_pt(600), Pt::new_pt(800)), Pt::new_pt(20));
  // Out-of-range factors have no fixed-point form.
  EXPECT_FALSE(FixedFactor::from_f32(std::numeric_limits<float>::infinity()).has_value());
  // With 32 fraction bits a signed 64-bit value ends just below 2147483648, so 3e9 does not fit.
  EXPECT_FALSE(FixedFactor::from_f32(3e9f).has_value());
  // -0.5 x 2^32 = -2^31, so negative factors are plain signed values.
  EXPECT_EQ(FixedFactor::from_f32(-0.5f)->raw, -(int64_t{1} << 31));
}

}  // namespace
}  // namespace vellumdex::style
