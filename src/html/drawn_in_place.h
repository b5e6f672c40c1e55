#pragma once
// Replaced elements and embeds, drawn in place of their content: gathered as text, they would be lost.
#include <initializer_list>
#include <string_view>

#include "html/dom.h"

namespace vellumdex::html {

// The element is one of the names.
bool name_in(const DomTree& tree, NodeId node, std::initializer_list<std::string_view> names);
// An img or svg below the node: the builder draws those as images, so text gathered across the node would lose
// them. Recursion is bounded by the DOM's depth cap.
bool holds_drawn_replaced_element(const DomTree& tree, NodeId node);
// Replaced elements and embeds: drawn in place of their content, they end a run of gathered text. A hidden input
// is not shown at all.
bool drawn_in_place(const DomTree& tree, NodeId node);

}  // namespace vellumdex::html
