#pragma once
// PNG and JPEG images decoded to 8-bit RGBA pixels with straight alpha, for the readers that paint pixels (the
// rasterizer, image audits). The format is told by the bytes' signature, or chosen by the caller.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellumdex::image_rgba {

enum class RgbaFormat : uint8_t { Png, Jpeg };

struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::string pixels;  // width * height * 4 bytes: red, green, blue, alpha (straight), rows from the top
};

// The format named by the leading signature bytes; none for anything else.
std::optional<RgbaFormat> sniff_rgba_format(std::string_view bytes);

// Decodes `bytes` as `format` (guessed from the signature when none). None for a decoder failure, a zero
// dimension, or an image of more pixels than image_pixels::kMaxImagePixels (a few crafted header bytes must not
// allocate gigabytes). 16-bit samples are scaled down, palettes, grey and CMYK become RGB; no colour management.
std::optional<RgbaImage> decode_rgba(std::string_view bytes, std::optional<RgbaFormat> format = std::nullopt);

}  // namespace vellumdex::image_rgba
