#include "html/drawn_in_place.h"

#include "html/builtin_hidden_elements.h"

namespace vellumdex::html {

bool name_in(const DomTree& tree, NodeId node, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (tree.is_element_named(node, name)) return true;
  }
  return false;
}
bool holds_drawn_replaced_element(const DomTree& tree, NodeId node) {
  for (NodeId child : tree.children(node)) {
    if (!tree.is_element(child)) continue;
    if (name_in(tree, child, {"img", "svg", "iframe", "input", "select"}) && !is_hidden_input(tree, child)) {
      return true;
    }
    if (holds_drawn_replaced_element(tree, child)) return true;
  }
  return false;
}
bool drawn_in_place(const DomTree& tree, NodeId node) {
  return name_in(tree, node, {"hr", "img", "svg", "video", "audio", "embed", "input", "select", "canvas", "iframe",
                              "object"}) &&
         !is_hidden_input(tree, node);
}

}  // namespace vellumdex::html
