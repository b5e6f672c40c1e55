#include "html/own_text.h"

#include <algorithm>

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

}  // namespace vellumdex::html
