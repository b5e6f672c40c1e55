#include "html/svg_serialize.h"

#include <algorithm>
#include <vector>

namespace vellumdex::html {

namespace {

void append_escaped_attribute(std::string_view value, std::string& out) {
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
}

void append_escaped_text(std::string_view text, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
}

void append_attribute(std::string_view name, std::string_view value, std::string& out) {
  out += ' ';
  out += name;
  out += "=\"";
  append_escaped_attribute(value, out);
  out += '"';
}

// Opening tag with its attributes. Names are written without prefix, so two attributes with one local name
// (href and xlink:href, lang and xml:lang) would make a duplicate attribute and the whole SVG unreadable: the
// first of each name is kept, and plain attributes sort before namespaced ones.
void write_start_tag(const DomTree& tree, NodeId node, std::string& out) {
  const std::string& name = tree.tag(node);
  out += '<';
  out += name;
  std::vector<std::string_view> written;
  bool has_xmlns = false;
  for (const DomAttribute& attr : tree.attributes(node)) {
    if (std::find(written.begin(), written.end(), attr.name) != written.end()) continue;
    written.push_back(attr.name);
    if (ascii_iequals(attr.name, "xmlns")) has_xmlns = true;
    append_attribute(attr.name, attr.value, out);
  }
  if (ascii_iequals(name, "svg") && !has_xmlns) append_attribute("xmlns", kSvgNamespace, out);
  out += '>';
}

// Explicit stack: the subtree is as deep as the document allows.
struct Frame {
  NodeId node;
  size_t next_child;
};

}  // namespace

void write_svg_xml(const DomTree& tree, NodeId node, std::string& out) {
  std::vector<Frame> stack;
  auto enter = [&](NodeId id) {
    switch (tree.kind(id)) {
      case NodeKind::Element:
        write_start_tag(tree, id, out);
        stack.push_back({id, 0});
        break;
      case NodeKind::Text:
        append_escaped_text(tree.text(id), out);
        break;
      default:
        break;
    }
  };
  enter(node);
  while (!stack.empty()) {
    Frame& top = stack.back();
    const auto children = tree.children(top.node);
    if (top.next_child < children.size()) {
      const NodeId child = children[top.next_child++];
      enter(child);
      continue;
    }
    out += "</";
    out += tree.tag(top.node);
    out += '>';
    stack.pop_back();
  }
}

std::string serialize_svg_node(const DomTree& tree, NodeId node) {
  std::string out;
  write_svg_xml(tree, node, out);
  return out;
}

}  // namespace vellumdex::html
