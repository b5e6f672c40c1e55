#pragma once
// The shared parsed document of outside targets (internal to the SVG area's .cpp files).
#include <pugixml.hpp>

#include <vector>

#include "svg/compile_context.h"
#include "svg/outside_targets.h"

namespace vellumdex::svg {

struct SvgOutsideDocument {
  pugi::xml_document doc;
  IdTable ids;  // the first element of each id, in document order; the texts live in `doc`
};

// The elements of the targets' subtrees (each target first, then its descendants), in the order taken; a target
// whose id the document lacks gives nothing.
std::vector<pugi::xml_node> outside_target_elements(const SvgOutsideTargets& targets);

}  // namespace vellumdex::svg
