#pragma once
// 8-bit grey images for the image audits: the luma of decoded RGBA pixels, and resizing to an exact size with a
// separable triangle filter.
#include <cstdint>
#include <vector>

#include "core/image_rgba.h"

namespace vellumdex::audit {

struct LumaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height grey levels, rows from the top

  uint8_t at(uint32_t x, uint32_t y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Luma 0.2126 R + 0.7152 G + 0.0722 B of the stored 8-bit values, rounded. Alpha is dropped, not composited: a
// transparent pixel counts by its colour.
LumaImage luma_of_rgba(const image_rgba::RgbaImage& image);

// `image` resized to exactly width x height (aspect ratio not kept) with a triangle filter. When shrinking, the
// filter is widened to the scale factor, so every source pixel contributes and thin strokes fade to grey instead
// of vanishing between samples; samples beyond the edges repeat the edge pixel. An empty image gives white.
LumaImage resize_luma_triangle(const LumaImage& image, uint32_t width, uint32_t height);

}  // namespace vellumdex::audit
