#pragma once
// Clip masks: 8-bit coverage per pixel of the target, shared between saved states and only ever replaced (a
// narrower clip is a new mask), so a SaveState copies a pointer, not the pixels.
#include <cairo.h>

#include <memory>
#include <optional>

namespace vellumdex::raster {

// Pixel box [x0, x1) x [y0, y1); empty when x0 >= x1 or y0 >= y1.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  PixelBox intersect(const PixelBox& o) const;
};

// An upright rectangle in device pixels (fractional edges allowed).
struct DeviceRect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class ClipMask {
 public:
  ClipMask(const ClipMask&) = delete;
  ClipMask& operator=(const ClipMask&) = delete;
  ~ClipMask();

  cairo_surface_t* surface() const { return s_; }
  // No pixel outside this box has coverage.
  const PixelBox& bounds() const { return bounds_; }
  uint8_t coverage(int x, int y) const { return row(y)[x]; }
  // Set when the mask is exactly one upright rectangle (every clip so far was one): painting can then clip with
  // the rectangle itself instead of going through the mask, which costs a pass over the whole clipped area per
  // drawing (a page of text under a page-sized form clip would pay it once per glyph run).
  const std::optional<DeviceRect>& rect() const { return rect_; }
  // The coverage bytes of row y (the mask is finished: no drawing changes it afterwards).
  const uint8_t* row(int y) const {
    return cairo_image_surface_get_data(s_) + static_cast<size_t>(y) * cairo_image_surface_get_stride(s_);
  }

  // `path_into` adds a path in device pixels to the given context (identity matrix). The new mask is the old
  // one (none: full coverage) times the path's anti-aliased coverage under `fill_rule`. None when the mask
  // cannot be allocated.
  template <typename AddPath>
  static std::shared_ptr<const ClipMask> intersect(const ClipMask* old, int width, int height,
                                                   cairo_fill_rule_t fill_rule, AddPath&& path_into);

 private:
  ClipMask(cairo_surface_t* s, PixelBox b, std::optional<DeviceRect> r) : s_(s), bounds_(b), rect_(r) {}
  static std::shared_ptr<const ClipMask> finish(const ClipMask* old, int width, int height, cairo_t* cr,
                                                cairo_surface_t* s, cairo_fill_rule_t fill_rule);
  static cairo_t* start(const ClipMask* old, int width, int height, cairo_surface_t** s);
  cairo_surface_t* s_;
  PixelBox bounds_;
  std::optional<DeviceRect> rect_;
};

template <typename AddPath>
std::shared_ptr<const ClipMask> ClipMask::intersect(const ClipMask* old, int width, int height,
                                                    cairo_fill_rule_t fill_rule, AddPath&& path_into) {
  cairo_surface_t* s = nullptr;
  cairo_t* cr = start(old, width, height, &s);
  if (!cr) return nullptr;
  path_into(cr);
  return finish(old, width, height, cr, s, fill_rule);
}

}  // namespace vellumdex::raster
