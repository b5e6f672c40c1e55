#pragma once
// A pixmap: premultiplied 8-bit pixels held in a cairo image surface (ARGB32: one native-endian 32-bit word per
// pixel, alpha in the top byte), rows from the top. Owns its surface; moves, never copies.
#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vellumdex::raster {

// One pixel's premultiplied channels as bytes.
struct Premul {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Premul&) const = default;
};

class Pixmap {
 public:
  Pixmap() = default;
  Pixmap(const Pixmap&) = delete;
  Pixmap& operator=(const Pixmap&) = delete;
  Pixmap(Pixmap&& o) noexcept : s_(o.s_), width_(o.width_), height_(o.height_), stride_(o.stride_), data_(o.data_) {
    o.s_ = nullptr;
  }
  Pixmap& operator=(Pixmap&& o) noexcept;
  ~Pixmap();

  // A transparent pixmap; none when a side is 0, past kMaxRasterSide, the pixel count past kMaxRasterPixels, or
  // the rasterizer cannot allocate it.
  static std::optional<Pixmap> create(uint32_t width, uint32_t height);

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  int stride() const { return stride_; }
  cairo_surface_t* surface() const { return s_; }
  bool valid() const { return s_ != nullptr; }

  // Direct access to the words; call flush() before reading after cairo drew, mark_dirty() after writing.
  uint32_t* row(uint32_t y) { return reinterpret_cast<uint32_t*>(data_ + static_cast<size_t>(y) * stride_); }
  const uint32_t* row(uint32_t y) const {
    return reinterpret_cast<const uint32_t*>(data_ + static_cast<size_t>(y) * stride_);
  }
  void flush() const;
  void mark_dirty();

  Premul pixel(uint32_t x, uint32_t y) const;
  void set_pixel(uint32_t x, uint32_t y, Premul p);
  void fill(Premul p);

 private:
  explicit Pixmap(cairo_surface_t* s);
  cairo_surface_t* s_ = nullptr;
  uint32_t width_ = 0, height_ = 0;
  int stride_ = 0;
  unsigned char* data_ = nullptr;
};

inline uint32_t pack_premul(Premul p) {
  return (uint32_t{p.a} << 24) | (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | uint32_t{p.b};
}
inline Premul unpack_premul(uint32_t w) {
  return {static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w),
          static_cast<uint8_t>(w >> 24)};
}

// Byte arithmetic shared by premultiplying, unpremultiplying and mask intersection.
// a * b / 255 rounded: t = a b + 127, (t + (t >> 8)) >> 8.
inline uint8_t byte_product(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 127;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}
// Straight colour (r, g, b) back from a premultiplied pixel: alpha 0 gives 0, alpha 255 keeps the bytes,
// otherwise each byte times 255 / a (computed in f32), rounded half away from zero and clamped.
struct Straight {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Straight&) const = default;
};
Straight unpremultiply(Premul p);
Premul premultiply(Straight s);

// The pixmap as a PNG file (8-bit RGBA, straight alpha). False with `error` set when the encoder fails.
bool encode_pixmap_png(const Pixmap& pixmap, std::string& png, std::string& error);

}  // namespace vellumdex::raster
