#pragma once
// Putting one declaration block's declared values onto the computed style the cascade is building for an
// element: inheritance and initial values, font-relative values against the parent, currentcolor, logical sides
// and sizes by the element's own writing mode, generated content, custom properties (with their @property
// checks), and the var() references of box edges. Other var() texts are parked on the style as pending texts.
#include "core/types.h"
#include "style/computed_style.h"
#include "style/element_info.h"
#include "style/font_values.h"
#include "style/computed/registered_property.h"
#include "style/style_delta.h"

namespace vellumdex::style {

// `parent_line_height` is a copy of the parent's line height that this call may replace and store. Later calls
// for the same element win over earlier ones. Never fails.
void apply_delta(ComputedStyle& style, const StyleDelta& delta, const RegisteredProperties& registrations,
                 const ComputedStyle& parent, Pt parent_font_size, LineHeightSpec parent_line_height,
                 Pt root_font_size, const ElementInfo& element, Pt viewport_width, Pt viewport_height);

// Only the block's custom properties (with their @property checks), as apply_delta stores them.
void apply_custom_property_delta(ComputedStyle& style, const StyleDelta& delta,
                                 const RegisteredProperties& registrations);

}  // namespace vellumdex::style
