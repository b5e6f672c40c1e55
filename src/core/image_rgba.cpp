/*
 * Decodes PNG and JPEG into 8-bit RGBA rows that a callback supplies. Each format has an outer
 * function that owns the codec state and always destroys it, and an inner one that sets the jump
 * target and does the decoding, so a codec error lands in the inner function and comes back as
 * false. The inner functions check the header's size before they ask the callback for rows, and
 * check the rows before writing to them. decode_rgba is the same path with a callback that
 * allocates a tightly packed image.
 */
#include "core/image_rgba.h"

#include <png.h>
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "core/image_pixel_size.h"

namespace vellumdex::image_rgba {
namespace {

// A JPEG of more scans than this is refused: every scan of a progressive file decodes the whole picture again,
// so a small file repeating scans would cost seconds; real encoders write a few dozen at most.
constexpr int kMaxJpegScans = 100;

// Both factors come from 32-bit values, so the 64-bit product cannot overflow. 8192 x 8192 is
// exactly the cap and passes; 8193 x 8192 does not.
bool size_allowed(uint64_t w, uint64_t h) {
  return w > 0 && h > 0 && w * h <= image_pixels::kMaxImagePixels;
}

struct PngRead {
  std::string_view bytes;
  size_t offset = 0;
};

// `offset` never exceeds the size, so the subtraction cannot wrap, whereas adding `len` to
// `offset` could. png_error leaves through png_fail before anything is copied.
void png_read_bytes(png_structp png, png_bytep out, png_size_t len) {
  auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
  if (len > r->bytes.size() - r->offset) png_error(png, "truncated");
  std::memcpy(out, r->bytes.data() + r->offset, len);
  r->offset += len;
}
void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet(png_structp, png_const_charp) {}

// Everything the decoder touches across setjmp lives here, made before the jump point.
struct PngDecode {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngRead source;
  const RowBufferFn* target = nullptr;
  std::vector<png_bytep> rows;
};

// Needs `png` and `info` already created. It destroys nothing itself: on a jump or an early
// return, decode_png_rgba still holds everything and cleans up.
bool run_png(PngDecode& d) {
  if (setjmp(png_jmpbuf(d.png))) return false;
  png_set_read_fn(d.png, &d.source, png_read_bytes);
  png_read_info(d.png, d.info);
  const png_uint_32 w = png_get_image_width(d.png, d.info), h = png_get_image_height(d.png, d.info);
  if (!size_allowed(w, h)) return false;
  // Samples as stored, without gamma or colour-profile conversion: 16 bits scaled down, palettes and grey
  // expanded to RGB, transparency chunks to alpha, opaque images given an alpha of 255.
  png_set_scale_16(d.png);
  png_set_expand(d.png);
  png_set_gray_to_rgb(d.png);
  png_set_add_alpha(d.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(d.png);
  png_read_update_info(d.png, d.info);
  // Confirms that the transforms ended in four bytes a pixel, since the rows are requested and
  // addressed on that basis.
  if (png_get_rowbytes(d.png, d.info) != size_t{w} * 4) return false;
  const RowBuffer buffer = (*d.target)(w, h);
  if (!buffer.first || buffer.stride < size_t{w} * 4) return false;
  d.rows.resize(h);
  // libpng wants one pointer per row. The stride may exceed the row's own bytes, so padding
  // between the caller's rows stays untouched.
  for (png_uint_32 y = 0; y < h; ++y) d.rows[y] = buffer.first + size_t{y} * buffer.stride;
  png_read_image(d.png, d.rows.data());
  return true;
}

bool decode_png_rgba(std::string_view bytes, const RowBufferFn& target) {
  PngDecode d;
  d.source.bytes = bytes;
  d.target = &target;
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
  if (!d.png) return false;
  d.info = png_create_info_struct(d.png);
  if (!d.info) {
    png_destroy_read_struct(&d.png, nullptr, nullptr);
    return false;
  }
  const bool ok = run_png(d);
  png_destroy_read_struct(&d.png, &d.info, nullptr);
  return ok;
}

// `base` must come first, as jpeg_fail casts the library's pointer to it back to this record.
struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void jpeg_fail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}
void jpeg_quiet(j_common_ptr, int) {}

// libjpeg calls this as its progress monitor while it works, so a file with too many scans is
// stopped midway through jpeg_fail's jump, like any decoding error.
void jpeg_count_scans(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > kMaxJpegScans) jpeg_fail(info);
}

// Everything the decoder touches across setjmp lives in this record, made before the jump point.
struct JpegDecode {
  jpeg_decompress_struct info{};
  JpegErrorManager err{};
  jpeg_progress_mgr progress{};
  const RowBufferFn* target = nullptr;
  // One row of CMYK samples, used only when `cmyk` is set; RGBA output is written straight into
  // the caller's row.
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
  // Set after jpeg_create_decompress, which clears the structure except for the error manager and
  // client data, and before jpeg_start_decompress, which may already read every scan of a
  // progressive file.
  d.progress.progress_monitor = jpeg_count_scans;
  d.info.progress = &d.progress;
  jpeg_start_decompress(&d.info);
  const uint32_t w = d.info.output_width, h = d.info.output_height;
  if (!size_allowed(w, h) || d.info.output_components != 4) return false;
  const RowBuffer buffer = (*d.target)(w, h);
  if (!buffer.first || buffer.stride < size_t{w} * 4) return false;
  d.row.resize(size_t{w} * 4);
  while (d.info.output_scanline < h) {
    const uint32_t y = d.info.output_scanline;
    unsigned char* dst = buffer.first + size_t{y} * buffer.stride;
    JSAMPROW rows[1] = {d.cmyk ? reinterpret_cast<unsigned char*>(d.row.data()) : dst};
    if (jpeg_read_scanlines(&d.info, rows, 1) != 1) return false;
    if (d.cmyk) {
      const auto* src = reinterpret_cast<const unsigned char*>(d.row.data());
      for (uint32_t x = 0; x < w; ++x) {
        unsigned c = src[4 * x], m = src[4 * x + 1], yy = src[4 * x + 2], k = src[4 * x + 3];
        // Adobe encoders store CMYK inverted: the bytes then already are 255 - ink.
        if (!d.inverted) { c = 255 - c; m = 255 - m; yy = 255 - yy; k = 255 - k; }
        // Each channel is its light times black's light, rounded: with c = 200 and k = 128, (25600
        // + 127) / 255 gives 100.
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

bool decode_jpeg_rgba(std::string_view bytes, const RowBufferFn& target) {
  // The record starts zeroed, so destroying it is valid even if run_jpeg jumps out before the
  // decompressor is fully created.
  JpegDecode d;
  d.target = &target;
  d.info.err = jpeg_std_error(&d.err.base);
  d.err.base.error_exit = jpeg_fail;
  d.err.base.emit_message = jpeg_quiet;
  const bool ok = run_jpeg(d, bytes);
  jpeg_destroy_decompress(&d.info);
  return ok;
}

}  // namespace

std::optional<RgbaFormat> sniff_rgba_format(std::string_view bytes) {
  if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return RgbaFormat::Png;
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF)
    return RgbaFormat::Jpeg;
  return std::nullopt;
}

// A format given by the caller is not checked against the signature; bytes of another kind then
// fail inside the chosen decoder.
bool decode_rgba_into(std::string_view bytes, std::optional<RgbaFormat> format, const RowBufferFn& rows) {
  if (!format) format = sniff_rgba_format(bytes);
  if (!format) return false;
  return *format == RgbaFormat::Png ? decode_png_rgba(bytes, rows) : decode_jpeg_rgba(bytes, rows);
}

std::optional<RgbaImage> decode_rgba(std::string_view bytes, std::optional<RgbaFormat> format) {
  RgbaImage image;
  const bool ok = decode_rgba_into(bytes, format, [&image](uint32_t w, uint32_t h) {
    image.width = w;
    image.height = h;
    // Runs only after the size check, so the buffer is at most 2^26 * 4 bytes, 256 MiB. A decode
    // that fails later drops the partly filled image.
    image.pixels.resize(size_t{w} * h * 4);
    return RowBuffer{reinterpret_cast<unsigned char*>(image.pixels.data()), size_t{w} * 4};
  });
  if (!ok) return std::nullopt;
  return image;
}

}  // namespace vellumdex::image_rgba
