#pragma once
// Image files read by the image audits: opened without waiting on pipes or devices, told apart by their content
// (PNG or JPEG), refused past the file and pixel caps before any pixel buffer is allocated, and decoded to 8-bit
// RGBA. Each audit words the three failure stages its own way.
#include <string>
#include <string_view>
#include <variant>

#include "core/image_rgba.h"

namespace vellumdex::audit {

// The texts that start each stage's error; the cause follows them.
struct ImageFileErrorPrefixes {
  std::string_view open;    // the file cannot be opened (or is no regular file)
  std::string_view detect;  // the start of the file cannot be read
  std::string_view decode;  // not an image the decoder reads, too large, corrupt or truncated
};

// The decoded image at `path`, or the error text: the stage's prefix followed by the operating system's or the
// decoder's reason.
std::variant<image_rgba::RgbaImage, std::string> load_image_file_rgba(std::string_view path,
                                                                      const ImageFileErrorPrefixes& prefixes);

}  // namespace vellumdex::audit
