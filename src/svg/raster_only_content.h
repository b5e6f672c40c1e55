#pragma once
// What SVG markup may hold that the vector compiler leaves out and only the whole-image raster fallback draws:
// text, masks, filters, markers, patterns, foreign objects and images turned by a rotation, skew or matrix.
#include <cstdint>
#include <string>

#include "svg/xml_node.h"

namespace vellumdex::svg {

// One bit per kind of content, in the order the words below name them.
enum RasterOnlyContent : uint32_t {
  kRasterOnlyText = 1u << 0,
  kRasterOnlyMask = 1u << 1,
  kRasterOnlyFilter = 1u << 2,
  kRasterOnlyMarker = 1u << 3,
  kRasterOnlyPattern = 1u << 4,
  kRasterOnlyForeignObject = 1u << 5,
  kRasterOnlyTurnedImage = 1u << 6,
};

// The kinds one element is or uses (by its local name, compared exactly, and its mask and filter attributes); 0
// for everything the compiler draws or that draws nothing anyway. Not for nodes that are no elements.
uint32_t raster_only_content(const XmlNode& element);

// The kinds as plain words joined by ", ": "text, masks, an image turned by its transform".
std::string raster_only_words(uint32_t kinds);

}  // namespace vellumdex::svg
