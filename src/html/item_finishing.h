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

// The items of an inline element built on its own (the one piece of its line, or among positioned boxes alone)
// in one wrapper that draws them moved by the element's relative offsets, the room they take left where it is:
// an inline item when they all are. Other items, and those of an element not relatively positioned, as they are.
LayoutItems with_relative_offsets(LayoutItems items, const style::ComputedStyle& style);

}  // namespace vellumdex::html
