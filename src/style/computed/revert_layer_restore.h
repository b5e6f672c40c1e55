#pragma once
// Restoring the properties a declaration block reverts with revert-layer from the style the element had before
// the current cascade layer began.
#include "style/computed/box_edges.h"
#include "style/computed_style.h"
#include "style/revert_layer_delta.h"

namespace vellumdex::style {

// Copies back from `snapshot` every property the delta's requests name, in an order that lets direction and
// writing mode settle before logical sides are mapped, colour before the decoration colour that follows it, the
// common border colour before its sides, and widths and styles before the border-style mask. An empty request
// set touches nothing.
void apply_revert_layer_delta(ComputedStyle& style, const RevertLayerDelta& revert, const ComputedStyle& snapshot);

// One inset side and its pending var() text (its absence included).
void copy_revert_layer_inset(ComputedStyle& style, BoxSide side, const ComputedStyle& snapshot);
// One side colour: the snapshot's own colour for the side, else its border_color, else its colour (always set
// afterwards); the side's pending text from the snapshot's side, else its common border text, else none.
void copy_revert_layer_border_color(ComputedStyle& style, BoxSide side, const ComputedStyle& snapshot);

}  // namespace vellumdex::style
