#pragma once
// Counting the pieces of content among a box's children, with what an author's rule hides passed over.
#include <span>
#include <unordered_set>

#include "html/dom.h"
#include "style/computed_style.h"

namespace vellumdex::html {

// Some non-blank text below the node, or an element child.
bool node_has_renderable_content(const DomTree& tree, NodeId node);

// The pieces of content among the node's children: elements other than br, and text that does not normalize
// away. Text and inline elements are joined into one paragraph only when there are two pieces or more: a lone
// element keeps the paragraph its own style gives it. Where an element of `undisplayed` is among or below the
// children, they are counted as shown_pieces counts them.
size_t inline_content_pieces(const DomTree& tree, NodeId node, style::WhiteSpaceMode mode,
                             const std::unordered_set<NodeId>* undisplayed = nullptr);
// An element of `undisplayed` (an author's rule hides it; see WalkState) is among the nodes or below them.
bool touches_undisplayed(const DomTree& tree, std::span<const NodeId> nodes,
                         const std::unordered_set<NodeId>& undisplayed);
// The pieces among the nodes once what an author hides is passed over: text that does not normalize away, and
// elements other than br that still show text, an element, or a replaced element's drawing.
size_t shown_pieces(const DomTree& tree, std::span<const NodeId> nodes, style::WhiteSpaceMode mode,
                    const std::unordered_set<NodeId>& undisplayed);
// Whether what an author's rule hides among or below the node's children (see WalkState::undisplayed, filled by
// the tests above) leaves one element that shows anything and no text of the node's own: that element, built on
// its own, keeps its own style (a definition's name beside its hidden permalink), which text gathered into the
// node's paragraph would not.
bool lone_element_beside_undisplayed(const DomTree& tree, NodeId node, style::WhiteSpaceMode mode,
                                     const std::unordered_set<NodeId>& undisplayed);
}  // namespace vellumdex::html
