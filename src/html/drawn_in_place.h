#pragma once
// Replaced elements and embeds, drawn in place of their content: gathered as text, they would be lost.
#include <initializer_list>
#include <string_view>

#include "html/story_items.h"

namespace vellumdex::html {

// The element is one of the names.
bool name_in(const DomTree& tree, NodeId node, std::initializer_list<std::string_view> names);
// An img, svg, iframe, object, embed, input or select below the node: the builder draws those in place, so text
// gathered across the node would lose them. Told from a table of the whole tree made once per walk: the test is
// asked at every level of a nesting, and a scan of the subtree at each would grow with the square of its depth.
bool holds_drawn_replaced_element(const DomTree& tree, NodeId node, WalkState& state);
// The node is one of those (img, svg, iframe, object, embed, input other than hidden, select).
bool drawn_replaced(const DomTree& tree, NodeId node);
// Replaced elements and embeds: drawn in place of their content, they end a run of gathered text. A hidden input
// is not shown at all.
bool drawn_in_place(const DomTree& tree, NodeId node);

}  // namespace vellumdex::html
