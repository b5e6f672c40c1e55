#pragma once
// PNG and JPEG images decoded to 8-bit RGBA pixels with straight alpha, for the readers that paint pixels (the
// rasterizer, image audits). The format is told by the bytes' signature, or chosen by the caller.
#include <cstddef>
#include <cstdint>
#include <functional>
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

// Where decoded rows go: the first row's address and the distance between rows in bytes (at least width * 4).
struct RowBuffer {
  unsigned char* first = nullptr;
  size_t stride = 0;
};
// Called once the size is known and allowed; a null `first` stops the decode.
using RowBufferFn = std::function<RowBuffer(uint32_t width, uint32_t height)>;

// Decodes as decode_rgba does, into rows the caller provides, so a large image is held once. False for the same
// failures as decode_rgba (the rows may then be partly written) or when `rows` gives none.
bool decode_rgba_into(std::string_view bytes, std::optional<RgbaFormat> format, const RowBufferFn& rows);

}  // namespace vellumdex::image_rgba
