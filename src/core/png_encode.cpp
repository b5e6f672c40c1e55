#include "core/png_encode.h"

#include <png.h>
#include <zlib.h>

#include <vector>

namespace vellumdex::png_encode {
namespace {

struct WriteState {
  std::string* out;
  std::string message;
};

void write_bytes(png_structp png, png_bytep data, png_size_t len) {
  auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
  state->out->append(reinterpret_cast<const char*>(data), len);
}
void flush_nothing(png_structp) {}

void on_error(png_structp png, png_const_charp message) {
  auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
  state->message = message ? message : "libpng error";
  png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}

// The libpng calls under its error jump, in a frame of their own: a longjmp back here skips only plain data, never
// a string or vector whose state the jump could leave stale. False when libpng reported an error.
bool write_rgba_rows(png_structp writer, png_infop info, png_bytepp rows, WriteState* state, uint32_t width,
                     uint32_t height) {
  if (setjmp(png_jmpbuf(writer))) return false;
  png_set_write_fn(writer, state, write_bytes, flush_nothing);
  // Page images are mostly flat colour: run-length deflate of "up"-filtered rows is fast and still small.
  png_set_compression_level(writer, 1);
  png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_strategy(writer, Z_RLE);
  png_set_IHDR(writer, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(writer, info);
  png_write_image(writer, rows);
  png_write_end(writer, nullptr);
  return true;
}

}  // namespace

bool encode_rgba_png(const uint8_t* rgba, uint32_t width, uint32_t height, size_t stride, std::string& png,
                     std::string& error) {
  png.clear();
  WriteState state{&png, {}};
  if (width == 0 || height == 0) {
    error = "image has a zero dimension";
    return false;
  }
  std::vector<png_bytep> rows(height);
  for (uint32_t y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(rgba + size_t{y} * stride);
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
  if (!writer) {
    error = "cannot create the PNG writer";
    return false;
  }
  png_infop info = png_create_info_struct(writer);
  if (!info) {
    png_destroy_write_struct(&writer, nullptr);
    error = "cannot create the PNG writer";
    return false;
  }
  const bool written = write_rgba_rows(writer, info, rows.data(), &state, width, height);
  png_destroy_write_struct(&writer, &info);
  if (!written) {
    error = state.message.empty() ? "libpng error" : state.message;
    png.clear();
    return false;
  }
  return true;
}

}  // namespace vellumdex::png_encode
