#pragma once
// The style rules of a whole SVG document (internal to the SVG area's .cpp files): every style element's sheet, in
// document order, numbered by one source-order counter.
#include <pugixml.hpp>

#include <vector>

#include "svg/style_rules.h"

namespace vellumdex::svg {

// The rules of the style elements among `elements` (local name "style", ASCII case ignored), in their order; a
// blank sheet or one the CSS parser rejects adds nothing.
std::vector<SvgCssRule> collect_document_style_rules(const std::vector<pugi::xml_node>& elements);

}  // namespace vellumdex::svg
