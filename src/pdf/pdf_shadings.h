#pragma once
// Gradients as PDF shadings: axial (ShadingType 2) and radial (ShadingType 3) dictionaries over linear
// interpolation functions, one per pair of neighbouring stops, joined by a stitching function when there are
// several.
#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"

namespace vellumdex::pdf {

// The colour components a stop is written with: r g b, or c m y k for a CMYK writer.
struct ColorComponents {
  float values[4] = {0, 0, 0, 0};
  int count = 3;
};
ColorComponents color_components(const Color& color, bool cmyk);

// The key under which a gradient is written once: SipHash-1-3 (keys zero) over the kind byte (1 axial, 2
// radial), the coordinates' float bits, the stop count and every stop's offset and colour bits, in the given
// order, then the milli-points of the height the shading is flipped about. A gradient drawn in a form of
// another height than the page is a different shading object, since its flipped coordinates differ.
uint64_t hash_shading(const types::Shading& shading, Pt flip_height);

// The stops as the functions take them: at least two, offsets clamped to 0..1, sorted stably, and extended
// with the end colours to start at 0 and end at 1.
std::vector<types::ShadingStop> normalized_stops(const std::vector<types::ShadingStop>& stops);

struct ShadingObjects {
  std::vector<std::string> texts;  // bodies numbered from the first number: functions, then the shading
  uint64_t shading_id = 0;
  uint64_t next_id = 0;
};

// The object bodies of a gradient, numbered consecutively from first_id. Its coordinates are given in the
// drawing's top-left space and written with y flipped about flip_height (the height of the stream that paints
// it), as the stream's other coordinates are.
ShadingObjects shading_to_objects(const types::Shading& shading, uint64_t first_id, Pt flip_height, bool cmyk);

}  // namespace vellumdex::pdf
