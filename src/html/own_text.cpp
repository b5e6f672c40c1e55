/*
 * Tells whether text shows among given nodes or below an element, judging text nodes alone, mostly
 * after normalizing it for the white-space mode.
 */
#include "html/own_text.h"

#include <algorithm>
#include <string>

#include "core/utf8.h"
#include "html/text_normalization.h"

namespace vellumdex::html {

using style::WhiteSpaceMode;

bool has_text(std::string_view text) { return !utf8::trim_ascii_whitespace(text).empty(); }

bool nodes_have_text(const DomTree& tree, std::span<const NodeId> nodes, WhiteSpaceMode mode) {
  return std::any_of(nodes.begin(), nodes.end(), [&](NodeId node) {
    return tree.kind(node) == NodeKind::Text && !normalize_text(tree.text(node), mode).empty();
  });
}

bool has_own_text(const DomTree& tree, NodeId node, WhiteSpaceMode mode) {
  return nodes_have_text(tree, tree.children(node), mode);
}

bool holds_kept_line_feed(const DomTree& tree, NodeId element, WhiteSpaceMode mode) {
  if (!white_space_keeps_line_feeds(mode)) return false;
  const NodeId end = tree.subtree_end(element);
  // Relies on node ids running in document order: everything below the element is numbered from
  // element + 1 up to, not including, subtree_end, so one loop reaches text at any depth.
  for (NodeId id = element + 1; id < end; ++id) {
    if (tree.kind(id) == NodeKind::Text && tree.text(id).find_first_of("\n\r") != std::string::npos) return true;
  }
  return false;
}

}  // namespace vellumdex::html
