#pragma once
// Border and outline declarations: the readers the custom arm shares and the colour path of the typed border
// colours. The side operations are in decl_border_sides.h.
#include <cstdint>
#include <optional>
#include <string_view>

#include "css/color.h"
#include "css/token_list.h"
#include "style/declarations/decl_border_sides.h"

namespace vellumdex::style {

// The first top-level identifier that is one of the ten border line style keywords.
std::optional<BorderLineStyle> border_line_style_from_tokens(const css::TokenList& tokens);
// auto and solid give Solid, the other drawn styles themselves, none the code 8, no keyword the code 9.
uint8_t outline_line_style_from_tokens(const css::TokenList& tokens);
// "border-<side>", "border-<side>-color", "-width", "-style" for the eight sides (exact, lower case).
std::optional<BorderTarget> border_color_target_from_property_name(std::string_view name);

// The first identifier: inherit gives Inherit; initial, unset, revert and revert-layer Initial; currentcolor
// CurrentColor; recorded for the target.
void apply_inherit_initial_border_color_target(StyleDelta& delta, const css::TokenList& tokens, BorderTarget target);

// A border colour from an RGBA colour: alpha 0 is Transparent, otherwise the colour laid over white.
DeclaredColor border_color_from_rgba(Color color, float alpha);
// The typed colour of a border colour longhand: current colour records nothing; a colour with an sRGB form records
// it; a colour that needs the element (a color-mix() of the current colour) is kept as its lower-cased text.
void set_delta_border_color_from_css_color(StyleDelta& delta, BorderTarget target, const css::CssColor& color);

}  // namespace vellumdex::style
