#include "svg/svg_root_size.h"

#include <pugixml.hpp>

#include "svg/paint_text.h"
#include "svg/xml_node.h"

namespace vellumdex::svg {
namespace {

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

}  // namespace

std::optional<SvgRootSize> svg_root_size(std::string_view svg) {
  pugi::xml_document doc;
  if (!doc.load_buffer(svg.data(), svg.size(), pugi::parse_default, pugi::encoding_utf8)) return std::nullopt;
  FirstSvgElement walk;
  doc.traverse(walk);
  const pugi::xml_node root = walk.found;
  if (!root) return std::nullopt;
  SvgRootSize out;
  out.width = text_of(root, "width");
  out.height = text_of(root, "height");
  out.view_box = text_of(root, "viewBox");
  return out;
}

}  // namespace vellumdex::svg
