#pragma once
// An inline svg element of the HTML tree written back out as standalone SVG text for the SVG compiler.
#include <string>

#include "html/dom.h"

namespace vellumdex::html {

inline constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

// The element and its subtree as SVG text.
std::string serialize_svg_node(const DomTree& tree, NodeId node);

// Appends the node and its subtree: elements by local name with explicit end tags, attributes by local name
// (each name once: a plain attribute beats a namespaced one of the same local name, so href wins over
// xlink:href), the SVG namespace declared on an svg element that has none; text escaped; comments dropped.
void write_svg_xml(const DomTree& tree, NodeId node, std::string& out);

}  // namespace vellumdex::html
