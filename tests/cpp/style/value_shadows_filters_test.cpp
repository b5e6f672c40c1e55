// Shadow lists and filter chains.
#include <gtest/gtest.h>

#include "style/values/value_shadows_filters.h"

namespace vellumdex::style {
namespace {

using flowable::BoxShadowSpec;
using flowable::LengthSpec;

// Expected lengths are written in points; a CSS pixel is 0.75pt, so 2px is compared with pt(1.5).
LengthSpec pt(double v) { return LengthSpec::Points(Pt::from_f64(v)); }
// This one size is passed for both the em and the rem base wherever a test does not need to tell
// them apart.
const Pt k12 = Pt::new_pt(12);

TEST(ShadowValues, NoneAndEmpty) {
  // "none" is a successful parse to an empty list or a default filter; callers can tell it from
  // the blank texts below, which give no value at all.
  for (const char* none : {"none", "NONE", "  none "}) {
    EXPECT_EQ(parse_box_shadow_list_str(none), std::vector<BoxShadowSpec>{}) << none;
    EXPECT_EQ(parse_text_shadow_list_str(none), std::vector<BoxShadowSpec>{}) << none;
    EXPECT_EQ(parse_filter_spec_str_with_mode(none, k12, k12), PaintFilterSpec{}) << none;
  }
  EXPECT_FALSE(parse_box_shadow_list_str(""));
  EXPECT_FALSE(parse_text_shadow_list_str(" "));
  EXPECT_FALSE(parse_filter_spec_str_with_mode("", k12, k12));
}

TEST(ShadowValues, BoxShadows) {
  const auto plain = parse_box_shadow_list_str("2px 3px");
  // The null test comes first so that size() is not called on an empty optional, and the assert
  // ends the test before the reference below is bound.
  ASSERT_TRUE(plain && plain->size() == 1);
  const BoxShadowSpec& s = (*plain)[0];
  EXPECT_EQ(s.offset_x, pt(1.5));
  EXPECT_EQ(s.offset_y, pt(2.25));
  EXPECT_EQ(s.blur, pt(0));
  EXPECT_EQ(s.spread, pt(0));
  // With no colour written, the keyword is kept as text; a colour that could be resolved leaves
  // color_text empty, as the inset case shows.
  EXPECT_EQ(s.color_text, "currentcolor");
  EXPECT_EQ(s.alpha, 1.0f);
  EXPECT_FALSE(s.inset);

  // Lengths are read in the order x, y, blur, spread, so 4px becomes a blur of 3pt and 2px a
  // spread of 1.5pt.
  const auto inset = parse_box_shadow_list_str("inset 0 0 4px 2px red");
  ASSERT_TRUE(inset && inset->size() == 1);
  EXPECT_TRUE((*inset)[0].inset);
  EXPECT_EQ((*inset)[0].blur, pt(3));
  EXPECT_EQ((*inset)[0].spread, pt(1.5));
  EXPECT_EQ((*inset)[0].color, (Color{1, 0, 0}));
  EXPECT_FALSE((*inset)[0].color_text);
  // "outset" is accepted as a spelled-out form of the default.
  const auto outset = parse_box_shadow_list_str("outset 0 0 4px 2px red");
  ASSERT_TRUE(outset);
  EXPECT_FALSE((*outset)[0].inset);

  // Commas inside rgba() must not split the list. The colour may stand before or after the
  // lengths, and a var() reference is kept as lowercased text.
  const auto translucent = parse_box_shadow_list_str("rgba(0, 0, 255, 0.25) 1px -1px, 1px 1px VAR(--C)");
  ASSERT_TRUE(translucent && translucent->size() == 2);
  // The tolerance leaves room for alpha stored in steps of 1/255, where 0.25 becomes about 0.251.
  EXPECT_NEAR((*translucent)[0].alpha, 0.25f, 0.005f);
  EXPECT_EQ((*translucent)[0].color, (Color{0, 0, 1}));
  EXPECT_EQ((*translucent)[0].offset_y, pt(-0.75));
  EXPECT_EQ((*translucent)[1].color_text, "var(--c)");

  EXPECT_TRUE(parse_box_shadow_list_str("1px 1px 0 -3px"));  // negative spread
  // These break the limits of two to four lengths, at most one colour and at most one inset or
  // outset word. Percentages and negative blur also fail, and one bad entry rejects the whole
  // list: "1px 1px, 1px" has a valid first shadow.
  for (const char* bad : {"inset inset 1px 1px", "inset 1px 1px outset", "10% 1px", "1px", "1px 2px 3px 4px 5px",
                          "1px 1px -2px", "1px 1px red blue", "1px 1px currentcolor red", "1px 1px auto",
                          "1px 1px, 1px", "1px 1px bogus"}) {
    EXPECT_FALSE(parse_box_shadow_list_str(bad)) << bad;
  }
}

TEST(ShadowValues, TextShadows) {
  const auto three = parse_text_shadow_list_str("1px 2px 3px blue");
  ASSERT_TRUE(three && three->size() == 1);
  EXPECT_EQ((*three)[0].blur, pt(2.25));
  EXPECT_EQ((*three)[0].spread, pt(0));
  // Text shadows have no spread and no side keyword, so a fourth length fails here although a box
  // shadow would take it.
  for (const char* bad : {"1px 2px 3px 4px", "inset 1px 2px", "outset 1px 2px"}) {
    EXPECT_FALSE(parse_text_shadow_list_str(bad)) << bad;
  }
}

TEST(FilterValues, AmountsCompose) {
  // Each row names one field through a member pointer, and only that field is compared. Grayscale
  // is stored as the remaining saturation, so 100% gives 0, and empty parentheses mean the full
  // amount. Repeated functions fold together: saturate 2 and 3 multiply to 6, and two inverts of
  // 0.5 give 1 - 0.5 * 0.5 = 0.75. Out-of-range amounts are clamped: sepia(2) to 1, brightness(-1)
  // to 0.
  const struct {
    const char* text;
    float PaintFilterSpec::*field;
    float value;
  } cases[] = {
      {"grayscale(100%)", &PaintFilterSpec::saturate, 0},
      {"grayscale()", &PaintFilterSpec::saturate, 0},
      {"saturate(2) saturate(3)", &PaintFilterSpec::saturate, 6},
      {"invert(0.5) invert(0.5)", &PaintFilterSpec::invert, 0.75f},
      {"sepia(2)", &PaintFilterSpec::sepia, 1},
      {"brightness(-1)", &PaintFilterSpec::brightness, 0},
      {"CONTRAST(50%)", &PaintFilterSpec::contrast, 0.5f},
      {"opacity(150%)", &PaintFilterSpec::opacity, 1},
      {"opacity(0.5) opacity(0.5)", &PaintFilterSpec::opacity, 0.25f},
  };
  for (const auto& c : cases) {
    const auto f = parse_filter_spec_str_with_mode(c.text, k12, k12);
    ASSERT_TRUE(f) << c.text;
    EXPECT_FLOAT_EQ((*f).*c.field, c.value) << c.text;
  }
  // The empty hue-rotate() adds nothing, so the result stays at 90 degrees, held in radians.
  const auto hue = parse_filter_spec_str_with_mode("hue-rotate(90deg) hue-rotate()", k12, k12);
  ASSERT_TRUE(hue);
  EXPECT_NEAR(hue->hue_rotate, 1.5707963f, 1e-6);
}

TEST(FilterValues, Blur) {
  EXPECT_EQ(parse_filter_spec_str_with_mode("blur()", k12, k12), PaintFilterSpec{});
  // Blur radii add up: 2px and 3px make 5px, which is 3.75pt.
  EXPECT_EQ(parse_filter_spec_str_with_mode("blur(2px) blur(3px)", k12, k12)->blur_radius, Pt::from_millis(3750));
  EXPECT_EQ(parse_filter_spec_str_with_mode("blur(1em)", k12, k12)->blur_radius, Pt::new_pt(12));
  // The second argument is the em base; the next case changes only the third, which is the rem
  // base.
  EXPECT_EQ(parse_filter_spec_str_with_mode("blur(1em)", Pt::new_pt(16), k12)->blur_radius, Pt::new_pt(16));
  EXPECT_EQ(parse_filter_spec_str_with_mode("blur(2rem)", k12, Pt::new_pt(10))->blur_radius, Pt::new_pt(20));
  const auto both = parse_filter_spec_str_with_mode("grayscale(1) blur(1em)", k12, k12);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->saturate, 0);
  EXPECT_EQ(both->blur_radius, Pt::new_pt(12));
}

TEST(FilterValues, DropShadows) {
  const auto plain = parse_filter_spec_str_with_mode("drop-shadow(2px 2px)", k12, k12);
  ASSERT_TRUE(plain && plain->drop_shadows.size() == 1);
  // A missing colour is recorded as a flag, so the shadow can follow the text colour.
  EXPECT_TRUE(plain->drop_shadows[0].color_is_current_color);
  EXPECT_EQ(plain->drop_shadows[0].opacity, 1);
  EXPECT_EQ(plain->drop_shadows[0].offset_x, Pt::from_millis(1500));

  const auto half = parse_filter_spec_str_with_mode("drop-shadow(2px 2px rgba(0,0,0,0.5))", k12, k12);
  ASSERT_TRUE(half && half->drop_shadows.size() == 1);
  EXPECT_FALSE(half->drop_shadows[0].color_is_current_color);
  // The alpha of the colour is moved into the separate opacity field.
  EXPECT_NEAR(half->drop_shadows[0].opacity, 0.5f, 0.005f);

  // Repeated drop shadows are kept as separate entries in written order, unlike the amounts above,
  // which fold into one value. The 1em blur is already resolved to 12pt.
  const auto two = parse_filter_spec_str_with_mode("drop-shadow(1px 1px 1em red) drop-shadow(-1px 0 blue)", k12, k12);
  ASSERT_TRUE(two && two->drop_shadows.size() == 2);
  EXPECT_EQ(two->drop_shadows[0].blur_radius, Pt::new_pt(12));
  EXPECT_EQ(two->drop_shadows[1].offset_x, Pt::from_millis(-750));
}

TEST(FilterValues, Unreadable) {
  // Filters are stricter than box shadows: var() colours and "inset" fail inside drop-shadow().
  // "none" must stand alone, a function needs its parentheses closed, and one unreadable function
  // discards the readable ones before it.
  for (const char* bad : {"drop-shadow(inset 2px 2px)", "drop-shadow(2px 2px var(--c))", "drop-shadow(2px)",
                          "drop-shadow(2px 2px -1px)", "drop-shadow(10% 2px)", "drop-shadow(1px 1px red blue)",
                          "blur(-1px)", "blur(10%)", "url(#f)", "none blur(1px)", "blur(1px) bogus(1)",
                          "saturate(x)", "opacity(inf)", "hue-rotate(10)x", "blur(1px", "grayscale"}) {
    EXPECT_FALSE(parse_filter_spec_str_with_mode(bad, k12, k12)) << bad;
  }
}

}  // namespace
}  // namespace vellumdex::style
