// The engine's colour grammar and its fallback to the CSS parser's.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "css/declaration.h"
#include "css/token_list.h"
#include "style/values/value_colors.h"
#include "../common/test_paths.h"

namespace vellumdex::style {
namespace {

using css::TokenItem;
using css::TokenList;

constexpr float kEps = 1e-4f;

void expect_color(const std::optional<ColorWithAlpha>& got, Color want, float alpha, const std::string& what) {
  ASSERT_TRUE(got) << what;
  EXPECT_NEAR(got->color.r, want.r, kEps) << what;
  EXPECT_NEAR(got->color.g, want.g, kEps) << what;
  EXPECT_NEAR(got->color.b, want.b, kEps) << what;
  EXPECT_NEAR(got->alpha, alpha, kEps) << what;
}

const Color kRed{1, 0, 0};
const Color kGreen{0, 1, 0};
const Color kAabbcc{0xAA / 255.0f, 0xBB / 255.0f, 0xCC / 255.0f};

TEST(ParseColorString, ReadsItsOwnNotations) {
  struct Case {
    const char* text;
    Color color;
    float alpha;
  };
  const Case cases[] = {
      {"#ABC", kAabbcc, 1},
      {"  #aabbcc,,", kAabbcc, 1},
      {"red,,", kRed, 1},
      {"transparent", Color::white(), 0},
      {"BLACK", Color::black(), 1},
      {"rgb(255, 0, 0)", kRed, 1},
      {"RGBA(255,0,0,0.5)", kRed, 0.5f},
      {"rgb(255 0 0 / 50%)", kRed, 0.5f},
      {"rgb(100% 0% 0%)", kRed, 1},
      {"rgb(50%% 0 0)", {0.5f, 0, 0}, 1},  // the standard grammar refuses this one
      {"rgb(300 -20 0)", kRed, 1},
      {"rgb(none 0 0)", Color::black(), 1},
      {"hsl(120, 100%, 50%)", kGreen, 1},
      {"hsl(120 100 50)", kGreen, 1},
      {"hsl(-240deg 100% 50%)", kGreen, 1},
      {"hsla(0.5turn 100% 50% / 0.25)", {0, 1, 1}, 0.25f},
      {"hsl(0 0% 50%)", {0.5f, 0.5f, 0.5f}, 1},
      {"hwb(0 60% 60%)", {0.5f, 0.5f, 0.5f}, 1},
      {"hwb(120 0% 0%)", kGreen, 1},
      // Handed to the CSS parser: named, 4/8-digit hex, other functions, comma counts the own grammar refuses.
      {"rebeccapurple", {0x66 / 255.0f, 0x33 / 255.0f, 0x99 / 255.0f}, 1},
      {"#f008", kRed, 0x88 / 255.0f},
      {"#ff000080", kRed, 0x80 / 255.0f},
      {"color(srgb 1 0 0)", kRed, 1},
  };
  for (const auto& c : cases) expect_color(parse_color_string(c.text), c.color, c.alpha, c.text);
}

TEST(ParseColorString, Refusals) {
  for (const char* text : {"", " ,, ", "currentcolor", "abc", "100", "700", "aabbcc", "rgb(255, 0)",
                           "rgb(255, 0, 0, 1, 1)", "hwb(0, 0%, 0%)", "rgb(inf 0 0)", "rgb(nan, 0, 0)",
                           "rgba(255 0 0 / nan)", "hsl(infdeg 100% 50%)", "hsl(120 nan% 50%)", "bogus"}) {
    EXPECT_FALSE(parse_color_string(text)) << text;
  }
}

TEST(ColorComponents, Table) {
  EXPECT_EQ(parse_alpha_component("none"), 1.0f);
  EXPECT_EQ(parse_alpha_component("150%"), 1.0f);
  EXPECT_EQ(parse_alpha_component("-0.5"), 0.0f);
  EXPECT_EQ(parse_alpha_component(" 25% "), 0.25f);
  EXPECT_FALSE(parse_alpha_component("inf"));
  EXPECT_FALSE(parse_alpha_component("NaN%"));
  EXPECT_EQ(parse_rgb_absolute_component("51"), 0.2f);
  EXPECT_EQ(parse_rgb_absolute_component("none"), 0.0f);
  EXPECT_FALSE(parse_rgb_absolute_component("-infinity"));
  EXPECT_EQ(parse_hsl_percentage_component("50"), 0.5f);
  EXPECT_EQ(parse_hsl_hue_component("-400"), -400.0f);  // wrapped by hsl_to_rgb, not here
  EXPECT_FALSE(parse_hsl_hue_component("50%"));
  EXPECT_FALSE(parse_hsl_hue_component("nan"));
}

TEST(ColorConversions, HexAndTriplets) {
  EXPECT_EQ(parse_hex_color("abc"), kAabbcc);  // the bare form of a hash token's digits
  EXPECT_EQ(parse_hex_color("#aabbcc"), kAabbcc);
  EXPECT_FALSE(parse_hex_color("abcd"));
  EXPECT_FALSE(parse_hex_color("#gg0000"));

  auto t = parse_rgb_triplet_string("255,,128, 0");
  ASSERT_TRUE(t);
  EXPECT_NEAR(t->g, 128 / 255.0f, 1e-6);
  EXPECT_EQ(parse_rgb_triplet_string("300, 0, 0")->r, 300 / 255.0f);  // not clamped
  EXPECT_FALSE(parse_rgb_triplet_string("255 128 0"));
  EXPECT_FALSE(parse_rgb_triplet_string("1, 2, 3, 4"));
  EXPECT_FALSE(parse_rgb_triplet_string("1, 2, inf"));
  EXPECT_FALSE(parse_rgb_triplet_string("1, 2, 3%"));
}

TEST(ColorConversions, FlattenOverWhite) {
  EXPECT_EQ(flatten_over_white({0, 0, 1}, 0.5f), (Color{0.5f, 0.5f, 1}));
  EXPECT_EQ(flatten_over_white({0, 0, 0}, 0), Color::white());
  EXPECT_EQ(flatten_over_white({0.2f, 0.3f, 0.4f}, 2), (Color{0.2f, 0.3f, 0.4f}));
}

TEST(ColorConversions, TypedColour) {
  EXPECT_EQ(css_color_to_color_spec(css::CssColor(css::CurrentColor{})), DeclaredColor::CurrentColor());
  EXPECT_EQ(css_color_to_color_spec(css::CssColor(css::Rgba8{0, 0, 255, 0})), DeclaredColor::Rgb(Color::white()));
  EXPECT_FALSE(css_color_to_color_spec(css::CssColor(css::SystemColor{"canvas"})));
  // Both roads give the same colour for the texts the parser writes back.
  for (const char* text : {"#336699", "rgb(10 20 30 / 40%)", "hsl(200 50% 40%)", "oklch(0.7 0.1 200)",
                           "rebeccapurple", "transparent"}) {
    auto typed = css::parse_color(text);
    ASSERT_TRUE(typed) << text;
    auto direct = css_color_to_color_spec(*typed);
    auto reread = parse_color_string(css::to_css(*typed));
    ASSERT_TRUE(direct && reread) << text;
    const Color flat = flatten_over_white(reread->color, reread->alpha);
    EXPECT_NEAR(direct->color.r, flat.r, 2e-3) << text;
    EXPECT_NEAR(direct->color.g, flat.g, 2e-3) << text;
    EXPECT_NEAR(direct->color.b, flat.b, 2e-3) << text;
  }
}

// Over the colour conformance inputs: the typed colour read directly equals its written-back text read again, and
// where both grammars read an input they agree (the CSS layer holds sRGB colours as bytes, hence the tolerance).
TEST(ColorConversions, AgreesWithTheCssLayerOnConformanceInputs) {
  size_t compared = 0;
  for (const char* file : {"color3.json", "color3_hsl.json", "color3_keywords.json"}) {
    std::ifstream in(std::string(VD_TEST_DATA) + "/css-parsing/" + file);
    ASSERT_TRUE(in) << file;
    const auto cases = nlohmann::json::parse(in);
    for (size_t i = 0; i + 1 < cases.size(); i += 2) {
      const std::string text = cases[i].get<std::string>();
      const auto typed = css::parse_color(text);
      if (!typed) continue;
      const auto direct = css_color_to_color_spec(*typed);
      if (!direct || direct->kind != DeclaredColor::Kind::Rgb) continue;
      const auto reread = parse_color_string(css::to_css(*typed));
      ASSERT_TRUE(reread) << text;
      const Color flat = flatten_over_white(reread->color, reread->alpha);
      EXPECT_NEAR(direct->color.r, flat.r, 1e-6) << text;
      EXPECT_NEAR(direct->color.g, flat.g, 1e-6) << text;
      EXPECT_NEAR(direct->color.b, flat.b, 1e-6) << text;

      const auto own = parse_color_string(text);
      ASSERT_TRUE(own) << text;
      // Compared laid over white: the own grammar's transparent is white, the layer's black, both at alpha 0.
      const Color own_flat = flatten_over_white(own->color, own->alpha);
      EXPECT_NEAR(own_flat.r, direct->color.r, 1 / 255.0 + 1e-6) << text;
      EXPECT_NEAR(own_flat.g, direct->color.g, 1 / 255.0 + 1e-6) << text;
      EXPECT_NEAR(own_flat.b, direct->color.b, 1 / 255.0 + 1e-6) << text;
      EXPECT_NEAR(own->alpha, typed->to_srgba()->a, 0.5 / 255 + 1e-6) << text;
      ++compared;
    }
  }
  EXPECT_GT(compared, 1000u);  // the hsl table alone has thousands of readable inputs
}

TokenItem ws() { return TokenItem{css::PunctItem{css::Punct::WhiteSpace}}; }
TokenItem ident(std::string s) { return TokenItem{css::IdentItem{std::move(s)}}; }
TokenItem hash_delim() { return TokenItem{css::DelimItem{U'#'}}; }
TokenItem var(std::string name) { return TokenItem{css::VarItem{std::move(name), std::nullopt}}; }

TEST(ColorFromTokens, WalksToTheFirstDecision) {
  EXPECT_EQ(color_from_tokens({hash_delim(), ws(), ident("fff")}), Color::white());
  EXPECT_EQ(color_from_tokens({var("--x"), ws(), ident("Black")}), Color::black());
  EXPECT_FALSE(color_from_tokens({ident("currentcolor"), ws(), ident("white")}));
  EXPECT_FALSE(color_from_tokens({ident("transparent")}));
  EXPECT_FALSE(color_from_tokens({TokenItem{css::HashItem{"xyz", true}}, ws(), ident("white")}));
  // A "#" that does not lead to digits lets the walk go on.
  EXPECT_EQ(color_from_tokens({hash_delim(), ws(), TokenItem{css::StringItem{"x"}}, ident("white")}), Color::white());
  EXPECT_EQ(color_from_tokens({TokenItem{css::ColorItem{css::CssColor(css::Rgba8{0, 0, 255, 128})}}}),
            flatten_over_white({0, 0, 1}, 128 / 255.0f));
  // rgb() holding var() is a function item; once its arguments read, it gives a colour laid over white.
  TokenList args = {TokenItem{css::NumberItem{255, 255, false}}, ws(), TokenItem{css::NumberItem{0, 0, false}}, ws(),
                    TokenItem{css::NumberItem{0, 0, false}}, ws(), TokenItem{css::DelimItem{U'/'}}, ws(),
                    TokenItem{css::NumberItem{0.5f, std::nullopt, false}}};
  EXPECT_EQ(color_from_tokens({TokenItem{css::FunctionItem{"RGB", args}}}), (Color{1, 0.5f, 0.5f}));
  EXPECT_FALSE(color_from_tokens({ident("red")}));  // named colours other than black and white wait for the text road
}

}  // namespace
}  // namespace vellumdex::style
