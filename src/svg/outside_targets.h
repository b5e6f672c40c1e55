#pragma once
// Elements a drawing's use elements name that stand outside its own markup, in another svg of the page (the
// symbols of a sprite sheet). The page's svg markup is parsed once into one shared document; each drawing keeps
// the ids of the targets it takes and compiles them from there, rather than carrying a copy of them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::svg {

// The parsed markup of the page's svgs and the first element of each id in it (outside_document.h).
struct SvgOutsideDocument;

// Parses `markup` (elements side by side, in document order). Markup that does not parse gives a document
// holding no element.
std::shared_ptr<const SvgOutsideDocument> parse_svg_outside_document(std::string_view markup);

// The targets one drawing takes: their ids in the order taken; each stands for the first element carrying it.
struct SvgOutsideTargets {
  std::shared_ptr<const SvgOutsideDocument> document;
  std::vector<std::string> ids;
};

// Whether a target holds content only the raster fallback draws.
bool svg_outside_targets_need_raster(const SvgOutsideTargets& targets);

}  // namespace vellumdex::svg
