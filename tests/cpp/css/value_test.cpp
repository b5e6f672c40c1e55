// Lengths, calc() trees and colours: what the engine reads per element on its hot paths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "css/color.h"
#include "css/length.h"
#include "css/serialize.h"

using namespace vellumdex::css;

namespace {

// Reads lengths, calc() expressions and colours from text, then checks the stored value, its
// conversion to pixels or sRGB, and its text form. Lengths and colours are also written out and
// parsed again, and the second value must equal the first, which ties the parsers to the
// serializer. Conversions yield an empty result where the value depends on its surroundings, as
// for em lengths or currentcolor, so the tests check for presence before reading one they expect.
TEST(LengthPercentage, ReadingTable) {
  struct Case {
    // The text must hold exactly one value. Whitespace and comments around it are skipped, but "12
    // px" is two tokens and is refused. A bare zero reads as 0px, while other bare numbers are
    // refused.
    const char* in;
    // Math on lengths is kept as a tree, and only parts made of plain numbers are folded. "(1 + 2)
    // * 1px / 2" folds the sum to 3 and turns the division into a factor, giving "0.5 * (3 *
    // 1px)". The number is written first in a product whatever the source order.
    const char* want;  // to_css of the result, or "-" when refused
  } cases[] = {
      {"12px", "12px"},
      {" 12PX\n", "12px"},
      {"-1.5em", "-1.5em"},
      {"+.5rem", "0.5rem"},
      {"50%", "50%"},
      {"0", "0px"},
      {"-0.0", "0px"},
      {"10Q", "10q"},
      {"2ex", "2ex"},
      {"1in", "1in"},
      {"3pc", "3pc"},
      {"1cm", "1cm"},
      {"12 PX", "-"},
      {"50 %", "-"},
      {"2cqmin", "2cqmin"},
      {"1e1px", "10px"},
      {"/**/3pt/**/", "3pt"},
      {"5", "-"},
      {"12 px", "-"},
      {"12", "-"},
      {"auto", "-"},
      {"10deg", "-"},
      {"10px 20px", "-"},
      {"calc(10px)", "calc(10px)"},
      {"CALC( (1px) )", "calc(1px)"},
      {"calc(2em + 0px)", "calc(2em + 0px)"},
      {"calc(100% - 0px)", "calc(100% - 0px)"},
      {"calc(1em + 2px)", "calc(1em + 2px)"},
      {"calc(2 * 50%)", "calc(2 * 50%)"},
      {"min(calc(10px + 50%), calc(20px + 50%))", "min(calc(10px + 50%), calc(20px + 50%))"},
      {"max(10%, 20%)", "max(10%, 20%)"},
      {"clamp(20px, 5px, 10px)", "clamp(20px, 5px, 10px)"},
      {"calc(10px - 5%)", "calc(10px - 5%)"},
      {"calc(10px + -2 * 5%)", "calc(10px + -2 * 5%)"},
      {"calc(10px / 4)", "calc(0.25 * 10px)"},
      {"calc(2 * 3px)", "calc(2 * 3px)"},
      {"calc(3px * 2 * 4)", "calc(4 * (2 * 3px))"},
      {"calc(2 * (1px + 2em))", "calc(2 * (1px + 2em))"},
      {"calc(1px + (2px + 3px))", "calc(1px + (2px + 3px))"},
      {"calc(50% - (2px - 1px))", "calc(50% - (2px - 1px))"},
      {"calc(pi * 1px)", "calc(3.1415927 * 1px)"},
      {"calc((1 + 2) * 1px / 2)", "calc(0.5 * (3 * 1px))"},
      {"calc(1px * sign(-2))", "calc(-1 * 1px)"},
      {"calc(cos(0deg) * 2px + 1px)", "calc(1 * 2px + 1px)"},
      {"calc(1px * pow(2, 3))", "calc(8 * 1px)"},
      {"calc(1px * e)", "calc(2.7182817 * 1px)"},
      {"min(10px, 2em)", "min(10px, 2em)"},
      {"MAX(1px, 50%, calc(1em + 1px))", "max(1px, 50%, calc(1em + 1px))"},
      {"calc(min(1px, 2px))", "min(1px, 2px)"},
      {"clamp(1px, 2%, 3px)", "clamp(1px, 2%, 3px)"},
      {"round(up, 10px, 3px)", "round(up, 10px, 3px)"},
      {"round(10px, 3px)", "round(10px, 3px)"},
      {"mod(10px, 3px)", "mod(10px, 3px)"},
      {"rem(10px, 3px)", "rem(10px, 3px)"},
      {"abs(-5px)", "abs(-5px)"},
      {"hypot(3px, 4px)", "hypot(3px, 4px)"},
      {"calc(infinity * 1px)", "calc(infinity * 1px)"},
      // Refused: type errors, bare numbers, missing spaces around + and -.
      {"calc(1px * 2px)", "-"},
      {"calc(1px / 2px)", "-"},
      {"calc(1px + 2)", "-"},
      {"calc(5)", "-"},
      {"calc(1px+2px)", "-"},
      {"calc(1px -2px)", "-"},
      {"calc(1px - )", "-"},
      {"calc()", "-"},
      {"calc(10deg)", "-"},
      {"sign(1px)", "-"},
      {"round(10px)", "-"},
      {"calc(var(--x) + 1px)", "-"},
      {"calc(1px + 2s)", "-"},
      {"foo(1px)", "-"},
  };
  for (const auto& c : cases) {
    const auto v = parse_length_percentage(c.in);
    EXPECT_EQ(v ? to_css(*v) : "-", c.want) << c.in;
    // A refused row has no value to write back, so the round trip below is skipped.
    if (!v) continue;
    // The text reads back as the same tree.
    const auto again = parse_length_percentage(to_css(*v));
    ASSERT_TRUE(again.has_value()) << to_css(*v);
    // Trees are compared here, not texts, so the digits written must restore the same float: pi
    // goes out as 3.1415927 and has to come back equal.
    EXPECT_EQ(*again, *v) << c.in;
  }
}

// Subtraction has no node kind of its own here: a - b is stored as the sum of a and -1 times b.
// Code that walks the tree must expect the negative factor, although the text form shows a minus
// again.
TEST(LengthPercentage, TreeShape) {
  const auto v = parse_length_percentage("calc(10px - 5%)");
  ASSERT_TRUE(v.has_value());
  ASSERT_EQ(v->kind, LengthPercentage::Kind::Calc);
  const CalcNode& sum = v->calc;
  ASSERT_EQ(sum.kind, CalcNode::Kind::Sum);
  EXPECT_EQ(sum.children[0].kind, CalcNode::Kind::Length);
  const CalcNode& neg = sum.children[1];
  ASSERT_EQ(neg.kind, CalcNode::Kind::Product);
  EXPECT_EQ(neg.value, -1.0f);
  EXPECT_EQ(neg.children[0].kind, CalcNode::Kind::Percentage);
  // Percentages are stored as fractions, so 5% is 0.05, inside calc() as well as in the plain
  // value below.
  EXPECT_FLOAT_EQ(neg.children[0].value, 0.05f);

  const auto p = parse_length_percentage("50%");
  EXPECT_EQ(p->kind, LengthPercentage::Kind::Percentage);
  EXPECT_FLOAT_EQ(p->fraction, 0.5f);
}

TEST(Length, ToPx) {
  EXPECT_EQ(*Length({1, LengthUnit::In}).to_px(), 96.0f);
  // The comparison is exact, so the expected value is the count times the same float factor: 96 px
  // per inch over 72 points gives 1.3333334.
  EXPECT_EQ(*Length({2, LengthUnit::Pt}).to_px(), 2 * 1.3333334f);
  EXPECT_EQ(*Length({1, LengthUnit::Cm}).to_px(), 37.795277f);
  EXPECT_EQ(*Length({4, LengthUnit::Q}).to_px(), 4 * 0.9448819f);
  // Font and viewport units cannot be resolved without context, so the result is empty and not
  // zero.
  EXPECT_FALSE(Length({1, LengthUnit::Em}).to_px().has_value());
  EXPECT_FALSE(Length({1, LengthUnit::Vw}).to_px().has_value());
}

// Expected sRGB colour on a scale from 0 to 1, unlike Rgba8, which runs to 255.
struct Rgba {
  float r, g, b, a;
};

// A failed ASSERT leaves only this helper, and the calling test goes on with its next line. The
// text is streamed into each message because the reported line lies in here. The default tolerance
// is about half of one 8-bit step, 1/255.
void expect_srgba(const char* text, Rgba want, float tolerance = 0.002f) {
  const auto c = parse_color(text);
  ASSERT_TRUE(c.has_value()) << text;
  const auto s = c->to_srgba();
  ASSERT_TRUE(s.has_value()) << text;
  EXPECT_NEAR(s->r, want.r, tolerance) << text;
  EXPECT_NEAR(s->g, want.g, tolerance) << text;
  EXPECT_NEAR(s->b, want.b, tolerance) << text;
  EXPECT_NEAR(s->a, want.a, tolerance) << text;
}

TEST(Color, Notations) {
  EXPECT_EQ(*parse_color("transparent")->rgba8(), (Rgba8{0, 0, 0, 0}));
  EXPECT_EQ(*parse_color("RebeccaPurple")->rgba8(), (Rgba8{0x66, 0x33, 0x99, 255}));
  // Half of 255 is 127.5, which rounds up to 128.
  EXPECT_EQ(*parse_color("rgb(255 0 0 / 50%)")->rgba8(), (Rgba8{255, 0, 0, 128}));
  EXPECT_EQ(*parse_color("rgba(10, 20, 30, .5)")->rgba8(), (Rgba8{10, 20, 30, 128}));
  EXPECT_EQ(*parse_color("#0000ff80")->rgba8(), (Rgba8{0, 0, 255, 128}));
  EXPECT_EQ(*parse_color("#ff000080")->rgba8(), (Rgba8{255, 0, 0, 128}));
  EXPECT_EQ(*parse_color("RGBA(255,0,0,0.5)")->rgba8(), (Rgba8{255, 0, 0, 128}));
  EXPECT_EQ(*parse_color("rgb(100% 0% 0%)")->rgba8(), (Rgba8{255, 0, 0, 255}));
  // Channels out of range are clamped and do not refuse the colour.
  EXPECT_EQ(*parse_color("rgb(300 -20 0)")->rgba8(), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(*parse_color("rgb(none 0 0)")->rgba8(), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(*parse_color("hsl(120, 100%, 50%)")->rgba8(), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(*parse_color("hsl(120 100 50)")->rgba8(), (Rgba8{0, 255, 0, 255}));
  // Hues wrap around the circle: -240 plus 360 is 120, which is green.
  EXPECT_EQ(*parse_color("hsl(-240deg 100% 50%)")->rgba8(), (Rgba8{0, 255, 0, 255}));
  // Short hex digits are doubled, so the final 8 becomes 0x88, or 136.
  EXPECT_EQ(*parse_color("#F0F8")->rgba8(), (Rgba8{255, 0, 255, 136}));
  EXPECT_EQ(*parse_color("rgb(100% 50% none)")->rgba8(), (Rgba8{255, 128, 0, 255}));
  EXPECT_EQ(*parse_color("rgb(calc(255 / 2) 0 0)")->rgba8(), (Rgba8{128, 0, 0, 255}));
  EXPECT_EQ(*parse_color("hsl(120deg 100% 50%)")->rgba8(), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(*parse_color("hsl(0.5turn, 100%, 50%)")->rgba8(), (Rgba8{0, 255, 255, 255}));
  // Whiteness and blackness add up to 120%, so they are scaled to fit: 60 / 120 gives a mid grey
  // of 127.5, rounded to 128.
  EXPECT_EQ(*parse_color("hwb(0 60% 60%)")->rgba8(), (Rgba8{128, 128, 128, 255}));
  EXPECT_TRUE(parse_color(" currentColor ")->is_current_color());
  EXPECT_EQ(parse_color("ButtonText")->system()->name, "buttontext");

  const auto lab = parse_color("lab(50% 40 59.5 / 0.5)");
  ASSERT_TRUE(lab && lab->float_color());
  // The colour stays in its own space with the numbers as written; conversion waits until to_srgba
  // is called.
  EXPECT_EQ(*lab->float_color(), (FloatColor{ColorSpace::Lab, 50, 40, 59.5f, 0.5f}));
  EXPECT_EQ(parse_color("color(xyz 0.1 0.2 0.3)")->float_color()->space, ColorSpace::XyzD65);

  // Several rows differ from accepted ones by a detail: commas cannot be mixed with spaces, the
  // comma form of hsl() needs percent signs, and two 0% shares leave nothing to scale a mix by.
  for (const char* bad : {"", "red blue", "rgb(1 2)", "rgb(1, 2 3)", "rgb(1 2 3,)", "rgb(from red r g b)",
                          "rgb(var(--x) 0 0)", "rgb(255, 0)", "rgb(255, 0, 0, 1, 1)", "hsl(1, 2, 3)",
                          "hwb(1, 2%, 3%)", "lab(1, 2, 3)", "#12345",
                          "color(foo 1 2 3)", "nonsense", "light-dark(red)", "color-mix(in srgb, red)",
                          "color-mix(in srgb, red 0%, blue 0%)", "color-mix(in srgb, red 120%, blue)"})
    EXPECT_FALSE(parse_color(bad).has_value()) << bad;
}

TEST(Color, ConversionToSrgb) {
  // The inputs are rounded decimals of sRGB red, hence the wider tolerance.
  expect_srgba("lab(54.29% 80.8 69.89)", {1, 0, 0, 1}, 0.01f);
  expect_srgba("lab(100 0 0)", {1, 1, 1, 1});
  expect_srgba("oklch(62.8% 0.2577 29.23)", {1, 0, 0, 1}, 0.01f);
  expect_srgba("oklab(1 0 0)", {1, 1, 1, 1});
  // This red lies outside the sRGB gamut, so the result has been brought back into range.
  expect_srgba("color(display-p3 1 0 0)", {1, 0, 0, 1});
  // Linear light gets the sRGB curve: 1.055 * 0.5^(1/2.4) - 0.055 is about 0.7354.
  expect_srgba("color(srgb-linear 0.5 0.5 0.5)", {0.7354f, 0.7354f, 0.7354f, 1});
  expect_srgba("color(rec2020 0 0 0 / 25%)", {0, 0, 0, 0.25f});
  expect_srgba("color(prophoto-rgb 1 1 1)", {1, 1, 1, 1});
  expect_srgba("color(a98-rgb 1 1 1)", {1, 1, 1, 1});
  expect_srgba("color(xyz-d50 0.9642957 1 0.8251046)", {1, 1, 1, 1});
  expect_srgba("lch(100% 0 0)", {1, 1, 1, 1});
  expect_srgba("light-dark(red, blue)", {1, 0, 0, 1});
  EXPECT_FALSE(parse_color("currentcolor")->to_srgba().has_value());
  EXPECT_FALSE(parse_color("Canvas")->to_srgba().has_value());
}

TEST(Color, Mix) {
  expect_srgba("color-mix(in srgb, red, blue)", {0.5f, 0, 0.5f, 1});
  expect_srgba("color-mix(in srgb, red 25%, blue)", {0.25f, 0, 0.75f, 1});
  expect_srgba("color-mix(in srgb, blue, red 25%)", {0.25f, 0, 0.75f, 1});
  // The shares sum to 40%, so they are scaled up to 50% each and the missing part shows as alpha
  // 0.4.
  expect_srgba("color-mix(in srgb, red 20%, blue 20%)", {0.5f, 0, 0.5f, 0.4f});
  // Colours are weighted by their alpha, so transparent adds no black: red stays at 1 and only the
  // alpha is halved.
  expect_srgba("color-mix(in srgb, red, transparent)", {1, 0, 0, 0.5f});
  // Hues 0 and 240 meet at 300, magenta, along the shorter arc; the longer arc in the next row
  // meets at 120, green.
  expect_srgba("color-mix(in hsl, red, blue)", {1, 0, 1, 1});
  expect_srgba("color-mix(in hsl longer hue, red, blue)", {0, 1, 0, 1});
  // White has no hue of its own: it takes blue's, so the mix is a pale blue, not a grey.
  expect_srgba("color-mix(in hsl, white, blue)", {0.625f, 0.625f, 0.875f, 1});
  expect_srgba("color-mix(in oklab, white, black)", {0.3882f, 0.3882f, 0.3882f, 1}, 0.01f);

  // A mix that contains currentcolor cannot be computed yet, so its operands are kept, with the
  // share stored as 30 and not as 0.3.
  const auto unresolved = parse_color("color-mix(in srgb, currentcolor 30%, red)");
  ASSERT_TRUE(unresolved && unresolved->color_mix());
  EXPECT_TRUE(unresolved->color_mix()->first.is_current_color());
  EXPECT_EQ(unresolved->color_mix()->first_percentage, 30.0f);
  EXPECT_FALSE(unresolved->to_srgba().has_value());
}

TEST(Color, TextReadsBackEqual) {
  for (const char* text : {"red", "#12345678", "rgb(1 2 3 / 0.2)", "lab(50 20 30)", "lch(50 20 30 / 0.5)",
                           "oklab(0.5 -0.1 0.1)", "oklch(0.5 0.1 300)", "color(display-p3 0.1 0.2 0.3)",
                           "color(xyz-d50 0.1 0.2 0.3)", "currentcolor", "canvas", "light-dark(red, #0000)",
                           "color-mix(in oklch longer hue, currentcolor, red 10%)",
                           "color-mix(in hwb, light-dark(red, blue) 50%, canvas)"}) {
    const auto c = parse_color(text);
    ASSERT_TRUE(c.has_value()) << text;
    const auto again = parse_color(to_css(*c));
    ASSERT_TRUE(again.has_value()) << to_css(*c);
    EXPECT_EQ(*again, *c) << text << " -> " << to_css(*c);
  }
  EXPECT_EQ(to_css(*parse_color("rgba(255, 0, 0, 1)")), "#ff0000");
  // Full transparency keeps the red channel in the text; only an alpha of 1 is left out, as in the
  // row above.
  EXPECT_EQ(to_css(*parse_color("rgba(255, 0, 0, 0)")), "#ff000000");
}

TEST(Serialize, NumbersAndIdentifiers) {
  EXPECT_EQ(format_number(0.1f), "0.1");
  // Numbers are written without an exponent, however small or large.
  EXPECT_EQ(format_number(1e-7f), "0.0000001");
  EXPECT_EQ(format_number(1.5e9f), "1500000000");
  EXPECT_EQ(format_number(-0.0f), "0");
  EXPECT_EQ(format_number(std::numeric_limits<float>::infinity()), "infinity");
  EXPECT_EQ(serialize_identifier("a b"), "a\\ b");
  EXPECT_EQ(serialize_identifier("1a"), "\\31 a");
  EXPECT_EQ(serialize_identifier("-1a"), "-\\31 a");
  // A lone hyphen is not an identifier and needs an escape, while two hyphens are one already.
  EXPECT_EQ(serialize_identifier("-"), "\\-");
  EXPECT_EQ(serialize_identifier("--"), "--");
  EXPECT_EQ(serialize_identifier(std::string("a\x01", 2)), "a\\1 ");
  EXPECT_EQ(serialize_identifier("é_x"), "é_x");
  // The newline becomes the hex escape "\a", and the space after it keeps the following "d" from
  // being read as another hex digit.
  EXPECT_EQ(serialize_string("a\"b\\c\nd"), "\"a\\\"b\\\\c\\a d\"");
}

}  // namespace
