#pragma once
// The colour and background declarations: color, background-color, the background layer longhands,
// background-blend-mode and the background shorthand. The text operations also serve the custom declarations of
// these properties.
#include <string>
#include <string_view>

#include "style/style_delta.h"
#include "style/values/value_colors.h"

namespace vellumdex::style {

// Store a colour value; the property's deferred text and revert-layer request are cleared.
void set_delta_color(StyleDelta& delta, const DeclaredColor& color);
void set_delta_background_color(StyleDelta& delta, const DeclaredColor& color);

// A background colour: a fully transparent one is stored as Initial (no background: laid over white it would
// paint white over the parent), any other laid over white.
void store_background_color(StyleDelta& delta, const ColorWithAlpha& color);

// A deferred background text: trimmed and ASCII-lower-cased, except the reference inside url(), which keeps its
// case.
std::string deferred_background_text(std::string_view text);

// Each splits the text at top-level commas and reads every layer; layers that do not read are dropped, and a list
// that comes out empty changes nothing. background-image also clears the images with none and defers a text that
// depends on the element.
void apply_background_image_from_string(std::string_view text, StyleDelta& delta);
void apply_background_position_from_string(std::string_view text, StyleDelta& delta);
void apply_background_size_from_string(std::string_view text, StyleDelta& delta);
void apply_background_repeat_from_string(std::string_view text, StyleDelta& delta);
void apply_background_origin_from_string(std::string_view text, StyleDelta& delta);
void apply_background_clip_from_string(std::string_view text, StyleDelta& delta);
// The CSS-wide keywords other than inherit give the single layer normal; inherit changes nothing.
void apply_background_blend_mode_from_string(std::string_view text, StyleDelta& delta);

}  // namespace vellumdex::style
