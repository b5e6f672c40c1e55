#pragma once
// The font declarations: font-weight, font-size, font-family, font-style, line-height and the font shorthand.
// A value that needs custom properties is kept as deferred text for the computed-value stage.
#include <string_view>

#include "style/style_delta.h"

namespace vellumdex::style {

// Prefix of the deferred text that a font shorthand holding var() leaves in all five font fields; the rest is
// the shorthand's value text as written.
inline constexpr std::string_view kFontShorthandMarker = "__vellumdex_font_shorthand__:";

// Value texts of a declaration that the parser kept as tokens (also custom-property texts).
void apply_font_size_from_raw(StyleDelta& delta, std::string_view text);
void apply_font_weight_from_raw(StyleDelta& delta, std::string_view text);
void apply_line_height_from_raw(StyleDelta& delta, std::string_view text);
void apply_font_style_from_raw(StyleDelta& delta, std::string_view text);
void apply_font_family_from_raw(StyleDelta& delta, std::string_view text);
void apply_font_shorthand_from_raw(StyleDelta& delta, std::string_view text);

}  // namespace vellumdex::style
