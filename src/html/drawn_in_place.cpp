/*
 * Tells which elements are drawn as a unit, and answers from a table in the walk state whether a
 * replaced one lies below a node.
 */
#include "html/drawn_in_place.h"

#include <vector>

#include "html/builtin_hidden_elements.h"
#include "html/line_test_memo.h"

namespace vellumdex::html {

bool name_in(const DomTree& tree, NodeId node, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (tree.is_element_named(node, name)) return true;
  }
  return false;
}

bool drawn_replaced(const DomTree& tree, NodeId node) {
  return tree.is_element(node) && name_in(tree, node, {"img", "svg", "iframe", "object", "embed", "input", "select"}) &&
         !is_hidden_input(tree, node);
}

bool holds_drawn_replaced_element(const DomTree& tree, NodeId node, WalkState& state) {
  LineTestMemo& memo = line_test_memo(state);
  std::vector<NodeId>& next = memo.next_drawn_replaced;
  if (memo.drawn_replaced_of != &tree) {
    memo.drawn_replaced_of = &tree;
    const auto size = static_cast<NodeId>(tree.size());
    // The extra entry lets the last node look past itself and find size, which means none follows.
    next.assign(tree.size() + 1, size);
    for (NodeId id = size; id-- > 0;) next[id] = drawn_replaced(tree, id) ? id : next[id + 1];
    state.line_pieces_seen += size;
  }
  // With matches at ids 4 and 7, next[5] is 7: node 4 with subtree end 6 skips itself, sees 7 and
  // gets false.
  return next[node + 1] < tree.subtree_end(node);
}

bool drawn_in_place(const DomTree& tree, NodeId node) {
  return name_in(tree, node, {"hr", "img", "svg", "video", "audio", "embed", "input", "select", "canvas", "iframe",
                              "object"}) &&
         !is_hidden_input(tree, node);
}

}  // namespace vellumdex::html
