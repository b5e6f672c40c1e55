#pragma once
// Lines that hold nothing but positioned boxes (a skip link fixed at the page's top, alone in its block or inside an
// inline element that adds nothing else; a label moved by relative offsets beside a box placed by its own): built
// one by one, each is placed or moved by its offsets. Boxes taken out of the flow alone hold no line.
#include <span>

#include "html/story_items.h"

namespace vellumdex::html {

// `positioned`: such a box among the nodes or below one of them (relative ones included); `in_flow`: some node in
// the line's flow, which may add nothing to it but positioned boxes.
bool only_positioned_boxes(std::span<const NodeId> nodes, const style::ComputedStyle& parent_style, bool positioned,
                           bool in_flow, WalkState& state, const WalkContext& context);

}  // namespace vellumdex::html
