#pragma once
// Resolving colour texts that hold var() references, bare --names or currentcolor against an element's custom
// properties. Results keep the alpha apart from the colour, which is never composited here: a caller that
// stores an opaque colour composites it over white once.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "style/values/value_colors.h"

namespace vellumdex::style {

struct ComputedStyle;

// Everything the plain colour reader accepts, plus var() (with fallbacks), bare --names, currentcolor,
// rgb()/hsl()/hwb() whose components are references or custom numbers, color-mix(in srgb, ...), and any other
// colour text once its references are replaced by their texts. Depth 0 at the top.
std::optional<ColorWithAlpha> resolve_custom_color_expr_with_alpha_inner(const ComputedStyle& style,
                                                                         std::string_view text, size_t depth);
// The colour a custom property holds (following bare-name chains of at most nine links).
std::optional<ColorWithAlpha> resolve_custom_color_with_alpha(const ComputedStyle& style, std::string_view name,
                                                              size_t depth);
// The text with every var() reference replaced by the referenced property's text (or its colour written as an
// rgb() text, or the reference's fallback). Nothing when a reference has no replacement or the text grows past
// its cap.
std::optional<std::string> substitute_vars_in_color_expr(const ComputedStyle& style, std::string_view text,
                                                         size_t depth);
std::optional<ColorWithAlpha> resolve_color_mix_component(const ComputedStyle& style, std::string_view text,
                                                          size_t depth);

struct ColorMixStop {
  std::string color;
  std::optional<float> fraction;  // 0..1
};
// "red 30%" gives red and 0.3; a text without a trailing percentage is all colour.
std::optional<ColorMixStop> split_color_mix_stop(std::string_view text);

// Components of the function forms: a literal, else a number from a custom property.
std::optional<float> resolve_rgb_component(const ComputedStyle& style, std::string_view text, size_t depth);  // 0..255
std::optional<float> resolve_alpha_component(const ComputedStyle& style, std::string_view text, size_t depth);
std::optional<float> resolve_hsl_hue_component(const ComputedStyle& style, std::string_view text, size_t depth);
std::optional<float> resolve_hsl_percentage_component(const ComputedStyle& style, std::string_view text,
                                                      size_t depth);

}  // namespace vellumdex::style
