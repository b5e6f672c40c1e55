#pragma once
// Whether text shows: some that is not white space, or text among a box's own nodes once normalized.
#include <span>
#include <string_view>

#include "html/dom.h"
#include "style/computed_style.h"

namespace vellumdex::html {

// Something other than ASCII white space.
bool has_text(std::string_view text);
// Text among the nodes (an element's own, not its children's) that shows. Boxes set in a line without such text
// are laid out as boxes: nothing of a line of words is lost by it.
bool nodes_have_text(const DomTree& tree, std::span<const NodeId> nodes, style::WhiteSpaceMode mode);
// nodes_have_text over the node's children.
bool has_own_text(const DomTree& tree, NodeId node, style::WhiteSpaceMode mode);
// Text below the element holds a line feed that the mode keeps (a carriage return reads as one there): the text
// holds whole lines.
bool holds_kept_line_feed(const DomTree& tree, NodeId element, style::WhiteSpaceMode mode);

}  // namespace vellumdex::html
