/*
 * Thin lookups over pugixml nodes; the returned views point into the parsed document and hold only
 * while it lives unchanged.
 */
#include "svg/xml_node.h"

#include <pugixml.hpp>

namespace vellumdex::svg {

std::string_view local_name(const XmlNode& node) {
  if (node.type() != pugi::node_element) return {};
  std::string_view name = node.name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool is_element(const XmlNode& node) { return node.type() == pugi::node_element; }

std::optional<std::string_view> attribute(const XmlNode& node, const char* name) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) return std::nullopt;
  return std::string_view(a.value());
}

// An empty "href" still counts as present, so it wins over a filled "xlink:href".
std::optional<std::string_view> href_attribute(const XmlNode& node) {
  if (auto v = attribute(node, "href")) return v;
  return attribute(node, "xlink:href");
}

}  // namespace vellumdex::svg
