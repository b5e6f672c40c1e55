#pragma once
// The text-decoration declarations (the longhands and the shorthand), text-underline-offset,
// text-underline-position and text-shadow.
#include <string_view>

#include "style/style_delta.h"

namespace vellumdex::style {

// Value texts; the bool ones report whether they stored anything.
bool apply_text_decoration_color_from_raw(StyleDelta& delta, std::string_view text);
bool apply_text_decoration_style_from_raw(StyleDelta& delta, std::string_view text);
bool apply_text_decoration_thickness_from_raw(StyleDelta& delta, std::string_view text);
void apply_text_underline_offset_from_raw(StyleDelta& delta, std::string_view text);
void apply_text_underline_position_from_raw(StyleDelta& delta, std::string_view text);
void apply_text_shadow_from_raw(StyleDelta& delta, std::string_view text);

// The part of a text-decoration shorthand text: the first word that the longhand reads is stored.
bool apply_text_decoration_color_from_shorthand(StyleDelta& delta, std::string_view text);
bool apply_text_decoration_style_from_shorthand(StyleDelta& delta, std::string_view text);
bool apply_text_decoration_thickness_from_shorthand(StyleDelta& delta, std::string_view text);

void set_delta_text_decoration_color_spec(StyleDelta& delta, const DeclaredColor& color);
void set_delta_text_decoration_thickness_spec(StyleDelta& delta,
                                              const DeclaredKeyword<TextDecorationThicknessSpec>& thickness);

}  // namespace vellumdex::style
