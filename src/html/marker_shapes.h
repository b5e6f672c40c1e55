#pragma once
// List markers the engine makes from a glyph (list-style-type disc, circle, square, disclosure-open and
// disclosure-closed) are always drawn: where no font of the item can draw the glyph (a standard PDF face has no
// circle or square), the marker becomes the glyph's shape.
#include <cstdint>
#include <optional>
#include <string_view>

#include "html/story_items.h"
#include "layout/paint/marker_shape_flowable.h"

namespace vellumdex::html {

// Whether text in the style draws the character: some registered font of its font stack has it, or the stack
// falls back to a standard PDF face (no registered font has it) whose encoding holds it.
bool style_draws_character(const font::FontRegistry* fonts, const flowable::TextStyle& style, char32_t c);

// The shape of a glyph marker text ("◦ ": a circle) whose glyph the style cannot draw; none for any other text
// and for a glyph that can be drawn.
std::optional<flowable::MarkerShape> undrawable_glyph_marker_shape(std::string_view marker_text,
                                                                   const style::ComputedStyle& style,
                                                                   const WalkContext& context);

// The marker drawn as the shape, in the size of a bullet marker of the style, role Lbl.
flowable::FlowableBox glyph_shape_marker(flowable::MarkerShape shape, const style::ComputedStyle& style,
                                         const WalkContext& context);

}  // namespace vellumdex::html
