#pragma once
// Elements that an inline svg's use elements name but that stand in another svg of the page, as the symbols of a
// sprite sheet do: the page resolves such references across the document, while the SVG compiler sees one svg's
// markup alone. The drawing takes them from one parsed copy of the page's svgs, shared by every drawing; only the
// raster fallback, which draws markup alone, gets them written into a copy of the drawing's markup.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "html/dom.h"
#include "svg/outside_targets.h"

namespace vellumdex::html {

// Elements of the SVG namespace carrying an id, the first of each id in document order; built on first use and
// shared by the copies of one walk's context. With it, the page's outermost svgs parsed once, made on first need.
struct SvgIdIndex {
  bool built = false;
  std::unordered_map<std::string, NodeId> ids;
  std::shared_ptr<const svg::SvgOutsideDocument> outside;
};

// Distinct outside elements one svg takes in (those their own use elements name included): real pages name a few
// icons each; the cap bounds the work of finding them and the markup the raster fallback's copy carries.
inline constexpr size_t kMaxSvgOutsideReferences = 256;

// Appends, before the closing tag of `markup` (the serialized `svg` element), a defs element holding every element
// that a use element in the svg (or in what it takes in) names by "#id" and that stands outside the svg; nothing
// when there is none.
void append_outside_references(const DomTree& tree, NodeId svg, SvgIdIndex& index, std::string& markup);

// The same elements as the drawing's share of the page's parsed svgs: their ids, in the order taken, and the
// shared document (no ids and no document when there are none).
svg::SvgOutsideTargets outside_references(const DomTree& tree, NodeId svg, SvgIdIndex& index);

}  // namespace vellumdex::html
