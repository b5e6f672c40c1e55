#pragma once
// The engine's colour grammar: hexadecimal, black, white, transparent, rgb(), rgba(), hsl(), hsla() and hwb() are
// read here; every other colour text goes to the CSS parser's colour grammar. Colours leave as the model's Color
// (no alpha) with the alpha beside it, or laid over white.
#include <optional>
#include <string_view>

#include "core/types.h"
#include "css/color.h"
#include "css/token_list.h"
#include "style/declared_values.h"

namespace vellumdex::style {

struct ColorWithAlpha {
  Color color;
  float alpha = 1;  // 0..1
  bool operator==(const ColorWithAlpha&) const = default;
};

// A colour text ("#abc", "red", "rgb(255 0 0 / 50%)", "hsl(120, 100%, 50%)", "oklch(...)"). Trailing commas are
// ignored; a hexadecimal colour needs its "#". currentcolor and system colours give nothing.
std::optional<ColorWithAlpha> parse_color_string(std::string_view text);

// Three or six hexadecimal digits, with or without a leading "#".
std::optional<Color> parse_hex_color(std::string_view text);

// Hue in degrees (any value, wrapped), saturation and lightness (or whiteness and blackness) as fractions.
Color hsl_to_rgb(float hue_deg, float saturation, float lightness);
Color hwb_to_rgb(float hue_deg, float whiteness, float blackness);

// One component of the colour functions. "none" is accepted by all four; infinities and NaN by none.
std::optional<float> parse_rgb_absolute_component(std::string_view text);  // 0..255 or a percentage, as 0..1
std::optional<float> parse_hsl_percentage_component(std::string_view text);  // "50%" or "50", as 0.5
std::optional<float> parse_hsl_hue_component(std::string_view text);  // degrees; an angle with a unit or a number
std::optional<float> parse_alpha_component(std::string_view text);  // 0..1 or a percentage, clamped

// The alpha limited to 0..1; below 1 each channel v becomes v * a + (1 - a).
Color flatten_over_white(Color color, float alpha);

// The first colour of a parser token list with its alpha; transparent and currentcolor end the search with
// nothing.
std::optional<ColorWithAlpha> color_with_alpha_from_tokens(const css::TokenList& tokens);
// The same laid over white.
std::optional<Color> color_from_tokens(const css::TokenList& tokens);

// A typed colour: currentcolor as the marker, any colour with an sRGB form laid over white.
std::optional<DeclaredColor> css_color_to_color_spec(const css::CssColor& color);

// "255, 128, 0": three plain numbers divided by 255, not clamped.
std::optional<Color> parse_rgb_triplet_string(std::string_view text);

}  // namespace vellumdex::style
