#pragma once
// The visual-effect declarations: box-shadow, opacity, filter, backdrop-filter, and the backdrop-root flags that
// a mask image or a will-change value give.
#include <string_view>
#include <vector>

#include "layout/box_shadow_spec.h"
#include "style/style_delta.h"

namespace vellumdex::style {

// The em and rem bases a filter is read with when a declaration block is applied; the computed-value stage
// reads the kept raw text again with the element's own font sizes.
inline constexpr int64_t kProvisionalFilterFontSizeMillis = 12000;

// Stores the list and its first shadow alone (absent for an empty list).
void set_delta_box_shadows(StyleDelta& delta, std::vector<flowable::BoxShadowSpec> shadows);
// Reads the chain with the provisional bases and keeps the trimmed text beside it; an unreadable chain records
// nothing.
void set_delta_paint_filter_from_raw(StyleDelta& delta, std::string_view text);
void set_delta_backdrop_filter_from_raw(StyleDelta& delta, std::string_view text);
// Whether any layer of a mask value is an image (not none).
void set_delta_mask_backdrop_root_from_raw(StyleDelta& delta, std::string_view text);
// Whether will-change names a property that makes a backdrop root.
void set_delta_will_change_backdrop_root_from_raw(StyleDelta& delta, std::string_view text);

}  // namespace vellumdex::style
