#pragma once
// Small fixtures for the SVG tests: XML fragments parsed with pugixml, and path segments as compact text.
#include <pugixml.hpp>

#include <string>

#include "../svg_path/svg_path_support.h"

namespace vellumdex::svg::test {

// Keeps the parsed document alive for the elements the test reads.
struct Xml {
  pugi::xml_document doc;
  explicit Xml(const char* text) { doc.load_string(text); }
  pugi::xml_node root() const { return doc.document_element(); }
  // The first element named `name` in document order.
  pugi::xml_node find(const char* name) const {
    return doc.find_node([&](pugi::xml_node n) { return std::string(n.name()) == name; });
  }
  pugi::xml_node by_id(const char* id) const {
    return doc.find_node([&](pugi::xml_node n) { return std::string(n.attribute("id").value()) == id; });
  }
};

}  // namespace vellumdex::svg::test

#include <vector>

#include "core/canvas.h"
#include "svg/compiled_item.h"
#include "svg/svg_compiler.h"

namespace vellumdex::svg::test {

inline CompiledItems compile(const std::string& svg, int w = 100, int h = 100) {
  return compile_svg(svg, types::Pt::new_pt(w), types::Pt::new_pt(h));
}

inline const CompiledPath& path_at(const CompiledItems& items, size_t i) {
  return std::get<CompiledPath>(items.at(i).value);
}

// The commands recorded so far, one structural text form per line.
inline std::string commands_text(const std::vector<canvas::Command>& cmds) {
  std::string out;
  for (const canvas::Command& c : cmds) {
    out += c.to_text();
    out += '\n';
  }
  return out;
}

}  // namespace vellumdex::svg::test
