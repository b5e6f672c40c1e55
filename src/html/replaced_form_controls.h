#pragma once
// Form controls drawn as what they show, in a plain box: no widgets, nothing to fill in. An input shows its
// value (a button-like input its label, an empty text field its placeholder), a select the option it has
// selected (else its first); a hidden input shows nothing, and a checkbox or a radio button is a small box,
// filled when checked.
#include <string_view>

#include "html/story_items.h"
#include "style/computed_style.h"

namespace vellumdex::html {

// The tags built here; a button is a box of its own content and takes the usual road.
bool is_form_control_with_shown_text(std::string_view tag);

LayoutItems form_control_items(NodeId element, std::string_view tag, const style::ComputedStyle& style,
                               const WalkContext& context);

}  // namespace vellumdex::html
