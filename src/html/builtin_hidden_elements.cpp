#include "html/builtin_hidden_elements.h"

#include <string_view>

#include "core/ascii_case.h"
#include "core/utf8.h"
#include "style/builtin_display.h"

namespace vellumdex::html {

bool is_hidden_input(const DomTree& tree, NodeId node) {
  if (!tree.is_element_named(node, "input")) return false;
  const std::string* type = tree.attribute(node, "type");
  return type && ascii_case::equal_ignoring_case(utf8::trim_ascii_whitespace(*type), "hidden");
}

// Gathered text passes over what the built-in sheet hides: an element the tests that gather text let stand in a

bool hidden_by_builtin_sheet(const DomTree& tree, NodeId node) {
  static constexpr std::string_view kHidden[] = {"script", "style", "template", "head", "title", "meta", "link",
                                                 "base"};
  if (!tree.is_element(node)) return false;
  for (std::string_view tag : kHidden) {
    if (tree.is_element_named(node, tag)) return true;
  }
  if (tree.has_attribute(node, "hidden") || is_hidden_input(tree, node)) return true;
  // A dialog nobody opened, and a popover (an open dialog aside): only script shows them.
  const bool dialog = tree.is_element_named(node, "dialog");
  if (dialog && !tree.has_attribute(node, "open")) return true;
  return !dialog && tree.has_attribute(node, "popover");
}

bool hidden_in_closed_details(const DomTree& tree, NodeId node) {
  const NodeId parent = tree.parent(node);
  if (parent == kNoNode || !tree.is_element_named(parent, "details") || tree.has_attribute(parent, "open")) {
    return false;
  }
  return !tree.is_element_named(node, "summary");
}

bool sheet_block_level(const DomTree& tree, NodeId node) {
  return tree.element_namespace(node) == ElementNamespace::Html && style::builtin_block_level(tree.tag(node));
}

}  // namespace vellumdex::html
