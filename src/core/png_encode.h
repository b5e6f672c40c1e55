#pragma once
// The one PNG encoder: 8-bit RGBA rows with straight alpha into the bytes of a PNG file.
#include <cstdint>
#include <string>

namespace vellumdex::png_encode {

// Encodes `height` rows of `width` RGBA pixels, each row `stride` bytes after the previous one. On failure returns
// false with `error` holding the encoder's message.
bool encode_rgba_png(const uint8_t* rgba, uint32_t width, uint32_t height, size_t stride, std::string& png,
                     std::string& error);

}  // namespace vellumdex::png_encode
