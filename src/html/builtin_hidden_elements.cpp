#include "html/builtin_hidden_elements.h"

#include <algorithm>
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

namespace {

// Whether the attribute's value holds the word (ASCII white space apart), as the selector [name~=word i] reads it.
bool attribute_holds_word(const DomTree& tree, NodeId node, std::string_view name, std::string_view word) {
  const std::string* value = tree.attribute(node, name);
  if (!value) return false;
  std::string_view rest = *value;
  while (!rest.empty()) {
    const size_t start = rest.find_first_not_of(" \t\n\r\f");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const size_t end = std::min(rest.find_first_of(" \t\n\r\f"), rest.size());
    if (ascii_case::equal_ignoring_case(rest.substr(0, end), word)) return true;
    rest.remove_prefix(end);
  }
  return false;
}

}  // namespace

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
  if (!dialog && tree.has_attribute(node, "popover")) return true;
  // An svg whose display attribute says none (an icon sprite sheet).
  return tree.is_element_named(node, "svg") && attribute_holds_word(tree, node, "display", "none");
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
