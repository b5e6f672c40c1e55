#pragma once
// Offsets of positioned boxes: which of `left` and `right` holds in a containing block of a given direction, and
// the one wrapper that draws a box moved by relative offsets, the room it takes left where it is.
#include "html/story_items.h"
#include "layout/length_spec.h"

namespace vellumdex::html {

// The horizontal offsets of a positioned element as they hold in a containing block of `direction`. Both given
// (neither auto) over-constrain a relatively positioned box, and an absolute one of given width: the block's
// direction picks the one that holds, `left` in a left-to-right block and `right` in a right-to-left one, and the
// other becomes auto. An absolute box of auto width takes the room between both.
struct HorizontalOffsets {
  flowable::LengthSpec left;
  flowable::LengthSpec right;
};
HorizontalOffsets horizontal_offsets(const style::ComputedStyle& style, style::DirectionMode direction,
                                     bool over_constrained);

// The directions the children of an element of `style` refer their offsets to, `outer` being the element's own:
// a block container sets the block's, a positioned or transformed box the positioned one's, the `root` all.
OffsetDirections directions_inside(const style::ComputedStyle& style, const OffsetDirections& outer, bool root);

// `content` drawn moved by the element's relative offsets (left or right as the containing block's `direction`
// picks) and stacked by its z-index; the wrapper keeps `pagination`, the breaking rules of what it moves.
flowable::FlowableBox moved_by_relative_offsets(flowable::FlowableBox content, const style::ComputedStyle& style,
                                                style::DirectionMode direction, flowable::Pagination pagination);

}  // namespace vellumdex::html
