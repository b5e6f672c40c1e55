#pragma once
// The side operations of the border declarations: every write of a border colour, width or style goes through
// them, so that the common colour entry, the deferred forms and the revert-layer requests stay consistent.
#include <cstdint>
#include <string>

#include "layout/length_spec.h"
#include "style/style_delta.h"

namespace vellumdex::style {

enum class BorderTarget : uint8_t { All, Top, Right, Bottom, Left, InlineStart, InlineEnd, BlockStart, BlockEnd };

// Push-down of the common colour entry and its deferred text to the physical sides without their own, then the
// target's entries (All: the four physical sides) and deferred texts made absent.
void clear_delta_border_color(StyleDelta& delta, BorderTarget target);
// A colour entry for the side (All: the common entry and the four physical sides); drops the deferred texts and
// lowers the side requests.
void set_delta_border_color_spec(StyleDelta& delta, BorderTarget target, const DeclaredColor& color);
// A deferred colour text (a whole lower-cased expression or a bare custom-property name) for the side.
void set_delta_border_color_var(StyleDelta& delta, BorderTarget target, const std::string& text);

void clear_delta_border_width(StyleDelta& delta, BorderTarget target);
void set_delta_border_width_spec(StyleDelta& delta, BorderTarget target, const LengthSpec& width);
void set_delta_border_width_var(StyleDelta& delta, BorderTarget target, const LengthVarExpr& expr);

void set_delta_border_style(StyleDelta& delta, BorderTarget target, BorderLineStyle style);

void set_delta_outline_offset(StyleDelta& delta, const LengthSpec& offset);

}  // namespace vellumdex::style
