/*
 * Finds the first svg element of a document with pugixml and either reads its size attributes or
 * splices a viewBox into the original text. Both entry points parse into a local document, so node
 * handles and attribute views die with it and results are returned as copies.
 */
#include "svg/svg_root_size.h"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>

#include "svg/paint_text.h"
#include "svg/xml_node.h"

namespace vellumdex::svg {
namespace {

// Keeps a missing attribute (none) apart from an empty one (an empty string).
std::optional<std::string> text_of(const pugi::xml_node& node, const char* name) {
  if (std::optional<std::string_view> v = attribute(node, name)) return std::string(*v);
  return std::nullopt;
}

// The first element named svg (any prefix) in document order; the walk keeps no stack of its own, however deep
// the markup nests.
struct FirstSvgElement : pugi::xml_tree_walker {
  pugi::xml_node found;
  bool for_each(pugi::xml_node& n) override {
    if (n.type() != pugi::node_element || !equals_ascii_ci(local_name(n), "svg")) return true;
    found = n;
    return false;
  }
};

// The returned node points into `doc`, so the caller must keep the document alive while using it.
// A null node stands for both a parse failure and no match.
pugi::xml_node first_svg_element(pugi::xml_document& doc, std::string_view svg) {
  if (!doc.load_buffer(svg.data(), svg.size(), pugi::parse_default, pugi::encoding_utf8)) return {};
  FirstSvgElement walk;
  doc.traverse(walk);
  return walk.found;
}

// std::to_chars writes the shortest text that reads back as the same float, whatever the locale:
// 100 gives "100", 12.5 gives "12.5". It adds no terminator, hence the end pointer.
void append_number(std::string& out, float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

}  // namespace

std::optional<std::string> with_root_view_box(std::string_view svg, float width, float height) {
  pugi::xml_document doc;
  const pugi::xml_node root = first_svg_element(doc, svg);
  if (!root) return std::nullopt;
  // The attribute goes in right after the element's name, found where the parser read it.
  const ptrdiff_t at = root.offset_debug();
  const size_t name_len = std::strlen(root.name());
  // The offset is negative when the parser has none. Comparing the full name, prefix included,
  // proves that the offset fits the caller's text before it is cut there.
  if (at < 0 || static_cast<size_t>(at) + name_len > svg.size() ||
      svg.substr(static_cast<size_t>(at), name_len) != root.name()) {
    return std::nullopt;
  }
  // For an unprefixed svg tag at the very start, `at` is 1 and the name has 3 bytes, so the
  // attribute goes in after byte 4.
  std::string out(svg.substr(0, static_cast<size_t>(at) + name_len));
  out += " viewBox=\"0 0 ";
  append_number(out, width);
  out += ' ';
  append_number(out, height);
  out += '"';
  out += svg.substr(static_cast<size_t>(at) + name_len);
  return out;
}

std::optional<SvgRootSize> svg_root_size(std::string_view svg) {
  pugi::xml_document doc;
  const pugi::xml_node root = first_svg_element(doc, svg);
  if (!root) return std::nullopt;
  SvgRootSize out;
  out.width = text_of(root, "width");
  out.height = text_of(root, "height");
  out.view_box = text_of(root, "viewBox");
  return out;
}

}  // namespace vellumdex::svg
