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

// `directions`: what the element's offsets refer to (the walk's directions around it).
LayoutItems finish_element_items(LayoutItems items, const style::ComputedStyle& style, const OwnerPairs& owner_pairs,
                                 const FlexItemSizing& flex_sizing, const OffsetDirections& directions,
                                 WalkState& state);

// The items of an inline element built on its own (the one piece of its line, or among positioned boxes alone),
// each in a wrapper that draws it moved by the element's relative offsets, the room it takes left where it is:
// the pieces of a row keep their places in the line. Items holding lines of their own (a line break, a block) are
// moved together in one block-level wrapper. A piece moved already by an element inside this one
// takes the sum of both moves in its one wrapper where both are given in points or ems. Items of an element not
// relatively positioned, or without offsets or z-index, as they are; boxes out of the flow are not moved.
// `direction`: the containing block's, which picks left or right when both are given. Each wrapper takes a place in
// the structure of its own (WalkState::new_place). `ends_with_break`: the element's last line is ended by a line
// break (`<span>words<br></span>`): the wrapper ends its line in the row it stands in, so what follows it, in the
// flow or placed by its offsets, starts on the next line.
LayoutItems with_relative_offsets(LayoutItems items, const style::ComputedStyle& style,
                                  style::DirectionMode direction, WalkState& state, bool ends_with_break = false);

}  // namespace vellumdex::html
