#pragma once
// Image XObjects: a source text (a `data:` URI or a file path) loaded into what the writer puts into the file,
// either a JPEG's own bytes or zlib-compressed RGB samples with a separate alpha image (the soft mask).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/image_decode.h"

namespace vellumdex::pdf {

struct ImageSoftMask {
  std::string data;  // zlib-compressed alpha samples, one byte per pixel, rows top to bottom
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t bits_per_component = 8;
  const char* filter = "/FlateDecode";
};

struct ImageData {
  std::string data;  // the JPEG file unchanged, or zlib-compressed RGB samples
  std::optional<ImageSoftMask> soft_mask;  // only for pictures with a pixel whose alpha is below 255
  const char* color_space = "/DeviceRGB";  // "/DeviceGray", "/DeviceRGB" or "/DeviceCMYK"
  const char* filter = "/FlateDecode";     // "/DCTDecode" or "/FlateDecode"
  // The /Decode array, set for CMYK JPEGs of the Adobe encoders, which store their samples inverted.
  const char* decode = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t bits_per_component = 8;
};

struct ImageLoad {
  std::optional<ImageData> image;
  ImageFailure failure = ImageFailure::None;  // why there is no image
  uint32_t width = 0, height = 0;             // the announced size of a picture over the pixel cap
};

// The bytes of a PNG or JPEG file, told apart by their signature (never by a media type a source claims):
// a JPEG is passed through with its header facts, a PNG decoded and compressed.
ImageLoad decode_image_bytes(std::string_view bytes);

// A `data:` URI (base64 when its header holds "base64", else the payload as it stands; one that does not decode
// loads nothing) or, for anything else, a regular file read whole (relative to the working directory).
ImageLoad load_image(std::string_view source);

// A CMYK JPEG turned into RGB samples (decoded as the rasterizer decodes it, compressed as a PNG's are), for
// files whose RGB output intent gives device CMYK no meaning. False when the picture does not decode.
bool convert_cmyk_jpeg_to_rgb(ImageData& image);

// The reuse key: SipHash-1-3 (keys zero) over the length-prefixed data, then the length-prefixed mask data.
uint64_t hash_image(const ImageData& image);

// Stream dictionary entries (without /Length) of the soft mask and of the image.
std::string soft_mask_dictionary(const ImageSoftMask& mask);
std::string image_dictionary(const ImageData& image, std::optional<uint64_t> soft_mask_id);

}  // namespace vellumdex::pdf
