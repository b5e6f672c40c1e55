#pragma once
// Reading PNG and JPEG pictures for the PDF writer: the format from the bytes' signature, a JPEG's header facts
// (it is passed through unchanged), and a PNG's pixels as 8-bit RGB samples with a separate alpha plane.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellumdex::pdf {

// A picture of more pixels than this is not decoded: a small crafted file can announce dimensions whose sample
// buffers would take gigabytes. 2^26 pixels (8192 x 8192) is well beyond a full page at 600 dpi, and bounds
// the memory of decoding and compressing one picture (about 10 bytes per pixel at the peak) near 640 MiB.
inline constexpr uint64_t kMaxImagePixels = uint64_t{1} << 26;

// A JPEG of more scans than this is refused. Each scan of a progressive file runs the entropy decoder over the
// whole picture again, so repeated valid scans in a small file cost seconds each hundred at the largest size;
// real encoders write about ten (a few dozen at most).
inline constexpr int kMaxJpegScans = 100;

enum class ImageFormat : uint8_t { Png, Jpeg };

// The format named by the leading signature bytes; none for anything but PNG and JPEG.
std::optional<ImageFormat> sniff_image_format(std::string_view bytes);

// Why a picture could not be used.
enum class ImageFailure : uint8_t {
  None,
  Unreadable,         // the source could not be read (file, base64)
  UnsupportedFormat,  // neither PNG nor JPEG
  Corrupt,            // the decoder refused the data
  TooManyPixels,      // larger than kMaxImagePixels
};
const char* image_failure_name(ImageFailure failure);

enum class JpegColor : uint8_t { Gray, Rgb, Cmyk };

struct JpegInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  JpegColor color = JpegColor::Rgb;
  // Four-component data carrying the APP14 marker of the Adobe encoders, which store CMYK inverted.
  bool adobe_inverted_cmyk = false;
};

struct JpegInspection {
  std::optional<JpegInfo> info;
  ImageFailure failure = ImageFailure::None;
  uint32_t width = 0, height = 0;  // the announced size, also when it is over the pixel cap
};

// Reads the header and runs the entropy decoder over the whole picture (at reduced scale, so little time goes
// into the inverse transform) to make sure the data can be decoded; a truncated file fails, and so does one of
// more than kMaxJpegScans scans (Corrupt).
JpegInspection inspect_jpeg(std::string_view bytes);

struct DecodedPixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::string rgb;    // 3 bytes per pixel, rows top to bottom
  std::string alpha;  // 1 byte per pixel, same order
  bool has_transparency = false;  // some alpha byte is below 255
};

struct PngDecoding {
  std::optional<DecodedPixels> pixels;
  ImageFailure failure = ImageFailure::None;
  uint32_t width = 0, height = 0;  // the announced size, also when it is over the pixel cap
};

// Decodes a PNG of any colour type and depth to 8 bits per channel: palettes and grey expanded to RGB,
// transparency chunks turned into alpha, 16-bit samples scaled down. No gamma or colour-profile conversion.
PngDecoding decode_png(std::string_view bytes);

}  // namespace vellumdex::pdf
