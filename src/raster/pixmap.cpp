/*
 * Owns a Cairo image surface of premultiplied 32-bit pixels and converts its contents to straight
 * RGBA for PNG output. Pixmaps come from create, which checks the size limits, and the surface
 * then has a single owner that passes on by move. Direct access to the pixel words follows a fixed
 * order: flush before touching them, mark_dirty after writing, so Cairo's view and the memory
 * agree.
 */
#include "raster/pixmap.h"

#include <cmath>
#include <vector>

#include "core/png_encode.h"
#include "raster/raster_limits.h"

namespace vellumdex::raster {

// Takes over the caller's reference to the surface. Cairo sets the stride, in bytes, and owns the
// pixel memory, so `data_` lives only as long as the surface.
Pixmap::Pixmap(cairo_surface_t* s)
    : s_(s),
      width_(static_cast<uint32_t>(cairo_image_surface_get_width(s))),
      height_(static_cast<uint32_t>(cairo_image_surface_get_height(s))),
      stride_(cairo_image_surface_get_stride(s)),
      data_(cairo_image_surface_get_data(s)) {}

Pixmap& Pixmap::operator=(Pixmap&& o) noexcept {
  if (this != &o) {
    if (s_) cairo_surface_destroy(s_);
    s_ = o.s_;
    width_ = o.width_;
    height_ = o.height_;
    stride_ = o.stride_;
    data_ = o.data_;
    // The destructor tests only this handle, so clearing it prevents a second destroy.
    o.s_ = nullptr;
  }
  return *this;
}

Pixmap::~Pixmap() {
  if (s_) cairo_surface_destroy(s_);
}

std::optional<Pixmap> Pixmap::create(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0 || width > kMaxRasterSide || height > kMaxRasterSide) return std::nullopt;
  // The product is taken in 64 bits, as two 32-bit sides could wrap.
  if (uint64_t{width} * height > kMaxRasterPixels) return std::nullopt;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                  static_cast<int>(height));
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    // Cairo reports failure through an error surface rather than null, and it is released like any
    // other.
    cairo_surface_destroy(s);
    return std::nullopt;
  }
  return Pixmap(s);
}

void Pixmap::flush() const { cairo_surface_flush(s_); }
void Pixmap::mark_dirty() { cairo_surface_mark_dirty(s_); }

// x and y must lie inside the pixmap. The flush happens on every call, so loops over many pixels
// use row() instead.
Premul Pixmap::pixel(uint32_t x, uint32_t y) const {
  flush();
  return unpack_premul(row(y)[x]);
}

void Pixmap::set_pixel(uint32_t x, uint32_t y, Premul p) {
  flush();
  row(y)[x] = pack_premul(p);
  mark_dirty();
}

// Overwrites the pixels, alpha included, rather than blending over them.
void Pixmap::fill(Premul p) {
  flush();
  const uint32_t w = pack_premul(p);
  for (uint32_t y = 0; y < height(); ++y) {
    uint32_t* r = row(y);
    for (uint32_t x = 0; x < width(); ++x) r[x] = w;
  }
  mark_dirty();
}

Straight unpremultiply(Premul p) {
  if (p.a == 0) return {};
  if (p.a == 255) return {p.r, p.g, p.b, 255};
  // Scales colour back up by 255 / alpha: 64 at alpha 128 is 127.5, rounded to 128. A channel
  // larger than its alpha would pass 255 and is capped.
  const float k = 255.0f / static_cast<float>(p.a);
  auto chan = [k](uint8_t c) {
    const float v = std::round(static_cast<float>(c) * k);
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  };
  return {chan(p.r), chan(p.g), chan(p.b), p.a};
}

// Not an exact inverse of unpremultiply: at low alpha several straight colours round to the same
// premultiplied value.
Premul premultiply(Straight s) {
  return {byte_product(s.r, s.a), byte_product(s.g, s.a), byte_product(s.b, s.a), s.a};
}

bool encode_pixmap_png(const Pixmap& pixmap, std::string& png, std::string& error) {
  pixmap.flush();
  const uint32_t w = pixmap.width(), h = pixmap.height();
  // A second, tightly packed copy of the whole image; size_t comes first so the product is not
  // computed in 32 bits.
  std::vector<uint8_t> rgba(size_t{w} * h * 4);
  for (uint32_t y = 0; y < h; ++y) {
    const uint32_t* src = pixmap.row(y);
    uint8_t* dst = rgba.data() + size_t{y} * w * 4;
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t word = src[x];
      Straight s;
      // Alpha is the top byte of the word, then red, green and blue. Opaque pixels have the same
      // colour in both forms, so they skip the division.
      if ((word >> 24) == 255) {
        s = {static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word), 255};
      } else {
        s = unpremultiply(unpack_premul(word));
      }
      dst[4 * x] = s.r;
      dst[4 * x + 1] = s.g;
      dst[4 * x + 2] = s.b;
      dst[4 * x + 3] = s.a;
    }
  }
  return png_encode::encode_rgba_png(rgba.data(), w, h, size_t{w} * 4, png, error);
}

}  // namespace vellumdex::raster
