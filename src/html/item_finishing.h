#pragma once
// The finishing every built element's items pass through: a hairline spacer for an element that has only owner
// metadata, positioning wrappers, the element's flex values, owner metadata wrapping, inline-level conversion,
// and the restoring of the walk state.
#include <optional>
#include <string>
#include <vector>

#include "html/owner_metadata.h"
#include "html/story_items.h"

namespace vellumdex::html {

LayoutItems finish_element_items(LayoutItems items, const style::ComputedStyle& style, const OwnerPairs& owner_pairs,
                                 const FlexItemSizing& flex_sizing, WalkState& state);

}  // namespace vellumdex::html
