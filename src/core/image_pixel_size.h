#pragma once
// The pixel size of a PNG or JPEG image, read from its header alone: sizing a box by its image needs no pixels,
// and reading only the header keeps a huge or truncated image from costing more than a few hundred bytes.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vellumdex::image_pixels {

// The most pixels an image may have to count as readable. Decoders allocate buffers by the header's size, so a
// few crafted bytes could otherwise ask for gigabytes; 2^26 pixels (8192 x 8192) is well beyond a full page at
// 600 dpi. The PDF writer's decoder uses the same figure, so an image sized here is one it can draw.
inline constexpr uint64_t kMaxImagePixels = uint64_t{1} << 26;

struct PixelSize {
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

// The size of the PNG or JPEG image in `bytes` (the format told by its signature); none for any other content,
// a header the codec rejects, or a zero dimension.
std::optional<PixelSize> image_pixel_size(std::string_view bytes);

// The same for the regular file at `path`; none when it cannot be opened or is not a regular file (a pipe or a
// device is never read, so a path can never make painting wait).
std::optional<PixelSize> image_file_pixel_size(std::string_view path);

// Whether the signature of `bytes` names a PNG or JPEG image.
bool is_png_or_jpeg(std::string_view bytes);
// Whether the regular file at `path` starts with a PNG or JPEG signature: checked before a file is read whole, so
// a large file that is no picture costs a few bytes of reading.
bool file_starts_as_png_or_jpeg(const std::string& path);

// image_pixel_size, none past kMaxImagePixels: the size of an image that can also be decoded.
std::optional<PixelSize> decodable_image_pixel_size(std::string_view bytes);

}  // namespace vellumdex::image_pixels
