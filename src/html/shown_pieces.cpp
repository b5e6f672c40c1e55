/*
 * Decides how much content shows among a node's children by reading the DomTree alone; nothing is
 * styled or built. There are two ways to count: a plain one, and one that passes over a set of
 * undisplayed ids. inline_content_pieces takes the second only when touches_undisplayed finds such
 * an id among or below the children. The subtree tests rely on ids running in document order, so
 * that a node and everything below it fill the ids from its own up to, but not including,
 * subtree_end.
 */
#include "html/shown_pieces.h"

#include "core/utf8.h"
#include "html/drawn_in_place.h"
#include "html/own_text.h"
#include "html/text_normalization.h"

namespace vellumdex::html {

using style::WhiteSpaceMode;

bool node_has_renderable_content(const DomTree& tree, NodeId node) {
  const std::string text = tree.text_content(node);
  if (!utf8::trim_ascii_whitespace(text).empty()) return true;
  for (NodeId child : tree.children(node)) {
    if (tree.is_element(child)) return true;
  }
  return false;
}

size_t inline_content_pieces(const DomTree& tree, NodeId node, WhiteSpaceMode mode,
                             const std::unordered_set<NodeId>* undisplayed) {
  const std::span<const NodeId> children = tree.children(node);
  if (undisplayed != nullptr && touches_undisplayed(tree, children, *undisplayed)) {
    return shown_pieces(tree, children, mode, *undisplayed);
  }
  size_t pieces = 0;
  for (NodeId child : children) {
    if (tree.is_element(child)) {
      if (!tree.is_element_named(child, "br")) ++pieces;
    } else if (tree.kind(child) == NodeKind::Text && !normalize_text(tree.text(child), mode).empty()) {
      ++pieces;
    }
  }
  return pieces;
}

namespace {

// node_has_renderable_content with what an author's rule hides passed over; an element drawn in place of its
// content shows too.
bool shows_content(const DomTree& tree, NodeId node, const std::unordered_set<NodeId>& undisplayed) {
  if (undisplayed.contains(node)) return false;
  if (drawn_in_place(tree, node)) return true;
  for (NodeId child : tree.children(node)) {
    // A displayed child element is enough, even an empty one; only when there is none is the text
    // below searched.
    if (tree.is_element(child) && !undisplayed.contains(child)) return true;
  }
  const NodeId end = tree.subtree_end(node);
  for (NodeId id = node + 1; id < end; ++id) {
    if (undisplayed.contains(id)) {
      // The loop's own increment then lands on the first id past the hidden subtree: with an end
      // of 12, id becomes 11 here and 12 on the next round.
      id = tree.subtree_end(id) - 1;
    } else if (tree.kind(id) == NodeKind::Text && has_text(tree.text(id))) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool touches_undisplayed(const DomTree& tree, std::span<const NodeId> nodes,
                         const std::unordered_set<NodeId>& undisplayed) {
  if (undisplayed.empty()) return false;
  for (NodeId node : nodes) {
    if (!tree.is_element(node)) continue;
    const NodeId end = tree.subtree_end(node);
    // Whichever is shorter: the set, or the ids below the node.
    if (undisplayed.size() < end - node) {
      for (NodeId id : undisplayed) {
        if (id >= node && id < end) return true;
      }
    } else {
      for (NodeId id = node; id < end; ++id) {
        if (undisplayed.contains(id)) return true;
      }
    }
  }
  return false;
}

size_t shown_pieces(const DomTree& tree, std::span<const NodeId> nodes, WhiteSpaceMode mode,
                    const std::unordered_set<NodeId>& undisplayed) {
  size_t pieces = 0;
  for (NodeId node : nodes) {
    if (tree.is_element(node)) {
      if (!tree.is_element_named(node, "br") && shows_content(tree, node, undisplayed)) ++pieces;
    } else if (tree.kind(node) == NodeKind::Text && !normalize_text(tree.text(node), mode).empty()) {
      ++pieces;
    }
  }
  return pieces;
}

bool lone_element_beside_undisplayed(const DomTree& tree, NodeId node, WhiteSpaceMode mode,
                                     const std::unordered_set<NodeId>& undisplayed) {
  const std::span<const NodeId> children = tree.children(node);
  // With nothing hidden the answer is false even for a lone element, so callers can't use this as
  // a general test for a single child.
  if (!touches_undisplayed(tree, children, undisplayed) || has_own_text(tree, node, mode)) return false;
  return shown_pieces(tree, children, mode, undisplayed) == 1;
}

}  // namespace vellumdex::html
