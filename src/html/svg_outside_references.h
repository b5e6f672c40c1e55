#pragma once
// Elements that an inline svg's use elements name but that stand in another svg of the page, as the symbols of a
// sprite sheet do: the page resolves such references across the document, while the SVG compiler sees one svg's
// markup alone. They are written into that markup, in a defs element of their own, so the drawing finds them.
#include <cstddef>
#include <string>
#include <unordered_map>

#include "html/dom.h"

namespace vellumdex::html {

// Elements of the SVG namespace carrying an id, the first of each id in document order; built on first use and
// shared by the copies of one walk's context.
struct SvgIdIndex {
  bool built = false;
  std::unordered_map<std::string, NodeId> ids;
};

// Distinct outside elements one svg takes in (those their own use elements name included): real pages name a few
// icons each; the cap bounds the markup a page of crafted references could make a drawing carry.
inline constexpr size_t kMaxSvgOutsideReferences = 256;

// Appends, before the closing tag of `markup` (the serialized `svg` element), a defs element holding every element
// that a use element in the svg (or in what it takes in) names by "#id" and that stands outside the svg; nothing
// when there is none.
void append_outside_references(const DomTree& tree, NodeId svg, SvgIdIndex& index, std::string& markup);

}  // namespace vellumdex::html
