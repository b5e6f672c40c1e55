#pragma once
// Lines that hold nothing but boxes taken out of the flow (a skip link fixed at the page's top, alone in its block
// or inside an inline element that adds nothing else): built one by one, each is placed where its offsets put it
// and the element holds no line for them.
#include <span>

#include "html/story_items.h"

namespace vellumdex::html {

// `positioned`: such a box among the nodes or below one of them; `in_flow`: some node in the line's flow, which
// may still add nothing to it.
bool only_positioned_boxes(std::span<const NodeId> nodes, const style::ComputedStyle& parent_style, bool positioned,
                           bool in_flow, WalkState& state, const WalkContext& context);

}  // namespace vellumdex::html
