/*
 * Sorts a single SVG element into a bit mask of content kinds and spells such a mask out; children
 * are not visited, so a subtree's masks must be combined by the caller.
 */
#include "svg/raster_only_content.h"

#include <pugixml.hpp>

#include <array>
#include <string_view>

#include "svg/paint_text.h"

namespace vellumdex::svg {

uint32_t raster_only_content(const XmlNode& element) {
  const std::string_view name = local_name(element);
  // These names return at once, so a text element with a filter attribute reports only
  // kRasterOnlyText.
  if (name == "text") return kRasterOnlyText;
  if (name == "mask") return kRasterOnlyMask;
  if (name == "filter") return kRasterOnlyFilter;
  if (name == "marker") return kRasterOnlyMarker;
  if (name == "pattern") return kRasterOnlyPattern;
  if (name == "foreignObject") return kRasterOnlyForeignObject;
  uint32_t kinds = 0;
  if (element.attribute("mask")) kinds |= kRasterOnlyMask;
  if (element.attribute("filter")) kinds |= kRasterOnlyFilter;
  if (name == "image") {
    // A substring test on the lowercased list: even matrix(1 0 0 1 5 5), a plain shift, counts as
    // turned.
    const std::string t = ascii_lower_copy(element.attribute("transform").value());
    if (t.find("rotate") != std::string::npos || t.find("skew") != std::string::npos ||
        t.find("matrix") != std::string::npos) {
      kinds |= kRasterOnlyTurnedImage;
    }
  }
  return kinds;
}

std::string raster_only_words(uint32_t kinds) {
  // Entry i names bit 1 << i, so the order must match the enum: 66 (2 + 64) gives "masks, images
  // turned by their transform".
  static constexpr std::array<std::string_view, 7> kWords = {
      "text", "masks", "filters", "markers", "patterns", "foreign objects", "images turned by their transform"};
  std::string out;
  for (size_t i = 0; i < kWords.size(); ++i) {
    if ((kinds & (1u << i)) == 0) continue;
    if (!out.empty()) out += ", ";
    out += kWords[i];
  }
  return out;
}

}  // namespace vellumdex::svg
