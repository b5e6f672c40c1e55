#pragma once
// The display, visibility, position, z-index, overflow and text-overflow declarations.
#include <string_view>

#include "style/style_delta.h"

namespace vellumdex::style {

// Value texts of token-list declarations (visibility also for custom declarations). Each stores one value and
// lowers the field's revert-layer request, or leaves the delta unchanged.
void apply_display_from_raw(StyleDelta& delta, std::string_view text);
void apply_visibility_from_raw(StyleDelta& delta, std::string_view text);
void apply_position_from_raw(StyleDelta& delta, std::string_view text);
void apply_z_index_from_raw(StyleDelta& delta, std::string_view text);

}  // namespace vellumdex::style
