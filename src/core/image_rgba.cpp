#include "core/image_rgba.h"

#include <png.h>
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <csetjmp>

#include "core/image_pixel_size.h"

namespace vellumdex::image_rgba {
namespace {

// A JPEG of more scans than this is refused: every scan of a progressive file decodes the whole picture again,
// so a small file repeating scans would cost seconds; real encoders write a few dozen at most.
constexpr int kMaxJpegScans = 100;

bool size_allowed(uint64_t w, uint64_t h) {
  return w > 0 && h > 0 && w * h <= image_pixels::kMaxImagePixels;
}

std::optional<RgbaImage> decode_png_rgba(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  if (!size_allowed(image.width, image.height)) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(size_t{image.width} * image.height * 4);
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void jpeg_fail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}
void jpeg_quiet(j_common_ptr, int) {}

void jpeg_count_scans(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > kMaxJpegScans) jpeg_fail(info);
}

// Everything the decoder touches across setjmp lives in this record, made before the jump point.
struct JpegDecode {
  jpeg_decompress_struct info{};
  JpegErrorManager err{};
  jpeg_progress_mgr progress{};
  RgbaImage out;
  std::string row;
  bool cmyk = false;
  bool inverted = false;
};

bool run_jpeg(JpegDecode& d, std::string_view bytes) {
  if (setjmp(d.err.jump)) return false;
  jpeg_create_decompress(&d.info);
  jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
  if (!size_allowed(d.info.image_width, d.info.image_height)) return false;
  d.cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.inverted = d.cmyk && d.info.saw_Adobe_marker;
  d.info.out_color_space = d.cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  d.progress.progress_monitor = jpeg_count_scans;
  d.info.progress = &d.progress;
  jpeg_start_decompress(&d.info);
  const uint32_t w = d.info.output_width, h = d.info.output_height;
  if (!size_allowed(w, h) || d.info.output_components != 4) return false;
  d.out.width = w;
  d.out.height = h;
  d.out.pixels.resize(size_t{w} * h * 4);
  d.row.resize(size_t{w} * 4);
  while (d.info.output_scanline < h) {
    const uint32_t y = d.info.output_scanline;
    auto* dst = reinterpret_cast<unsigned char*>(d.out.pixels.data()) + size_t{y} * w * 4;
    JSAMPROW rows[1] = {d.cmyk ? reinterpret_cast<unsigned char*>(d.row.data()) : dst};
    if (jpeg_read_scanlines(&d.info, rows, 1) != 1) return false;
    if (d.cmyk) {
      const auto* src = reinterpret_cast<const unsigned char*>(d.row.data());
      for (uint32_t x = 0; x < w; ++x) {
        unsigned c = src[4 * x], m = src[4 * x + 1], yy = src[4 * x + 2], k = src[4 * x + 3];
        // Adobe encoders store CMYK inverted: the bytes then already are 255 - ink.
        if (!d.inverted) { c = 255 - c; m = 255 - m; yy = 255 - yy; k = 255 - k; }
        dst[4 * x] = static_cast<unsigned char>((c * k + 127) / 255);
        dst[4 * x + 1] = static_cast<unsigned char>((m * k + 127) / 255);
        dst[4 * x + 2] = static_cast<unsigned char>((yy * k + 127) / 255);
        dst[4 * x + 3] = 255;
      }
    }
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

std::optional<RgbaImage> decode_jpeg_rgba(std::string_view bytes) {
  JpegDecode d;
  d.info.err = jpeg_std_error(&d.err.base);
  d.err.base.error_exit = jpeg_fail;
  d.err.base.emit_message = jpeg_quiet;
  const bool ok = run_jpeg(d, bytes);
  jpeg_destroy_decompress(&d.info);
  if (!ok) return std::nullopt;
  return std::move(d.out);
}

}  // namespace

std::optional<RgbaFormat> sniff_rgba_format(std::string_view bytes) {
  if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return RgbaFormat::Png;
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF)
    return RgbaFormat::Jpeg;
  return std::nullopt;
}

std::optional<RgbaImage> decode_rgba(std::string_view bytes, std::optional<RgbaFormat> format) {
  if (!format) format = sniff_rgba_format(bytes);
  if (!format) return std::nullopt;
  return *format == RgbaFormat::Png ? decode_png_rgba(bytes) : decode_jpeg_rgba(bytes);
}

}  // namespace vellumdex::image_rgba
