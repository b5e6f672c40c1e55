/*
 * Parses the markup into a temporary document and returns the words for the first fault met: a
 * parse error, then a document type declaration with an internal subset, then the lack of an svg
 * element.
 */
#include "svg/markup_fault.h"

#include <pugixml.hpp>

#include "svg/paint_text.h"
#include "svg/xml_node.h"

namespace vellumdex::svg {

std::optional<std::string> svg_markup_fault(std::string_view svg) {
  // The compiler's own reading (svg_compiler.cpp), so that what is said here is what it meets.
  pugi::xml_document doc;
  // Default parsing drops the document type node; parse_doctype keeps it, and without it the
  // subset check below would find nothing to look at.
  const unsigned options = pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata;
  const pugi::xml_parse_result parsed = doc.load_buffer(svg.data(), svg.size(), options, pugi::encoding_utf8);
  if (!parsed) {
    std::string what = parsed.description();
    // The description lands in mid-sentence, so "Error parsing" becomes "error parsing".
    if (!what.empty() && what[0] >= 'A' && what[0] <= 'Z') what[0] = static_cast<char>(what[0] - 'A' + 'a');
    return "does not parse: " + what + " at byte " + std::to_string(parsed.offset);
  }
  for (pugi::xml_node n : doc.children()) {
    if (n.type() == pugi::node_doctype && std::string_view(n.value()).find('[') != std::string_view::npos) {
      return std::string("holds a document type declaration with an internal subset, which is not read");
    }
  }
  struct FindSvg : pugi::xml_tree_walker {
    bool found = false;
    bool for_each(pugi::xml_node& n) override {
      // Returning false ends the walk at the first svg element, so `found` keeps that result and
      // is not overwritten by a later node.
      found = n.type() == pugi::node_element && equals_ascii_ci(local_name(n), "svg");
      return !found;
    }
  } find;
  doc.traverse(find);
  if (!find.found) return std::string("holds no svg element");
  return std::nullopt;
}

}  // namespace vellumdex::svg
