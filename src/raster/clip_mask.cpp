#include "raster/clip_mask.h"

#include <algorithm>
#include <cmath>

namespace vellumdex::raster {

PixelBox PixelBox::intersect(const PixelBox& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

ClipMask::~ClipMask() {
  if (s_) cairo_surface_destroy(s_);
}

cairo_t* ClipMask::start(const ClipMask* old, int width, int height, cairo_surface_t** s) {
  *s = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  if (cairo_surface_status(*s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(*s);
    *s = nullptr;
    return nullptr;
  }
  cairo_t* cr = cairo_create(*s);
  if (old) {
    cairo_set_source_surface(cr, old->surface(), 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
  }
  cairo_new_path(cr);
  return cr;
}

std::shared_ptr<const ClipMask> ClipMask::finish(const ClipMask* old, int width, int height, cairo_t* cr,
                                                 cairo_surface_t* s, cairo_fill_rule_t fill_rule) {
  double ex0, ey0, ex1, ey1;
  cairo_fill_extents(cr, &ex0, &ey0, &ex1, &ey1);
  PixelBox box{static_cast<int>(std::floor(std::clamp(ex0, -1.0, double(width) + 1))),
               static_cast<int>(std::floor(std::clamp(ey0, -1.0, double(height) + 1))),
               static_cast<int>(std::ceil(std::clamp(ex1, -1.0, double(width) + 1))),
               static_cast<int>(std::ceil(std::clamp(ey1, -1.0, double(height) + 1)))};
  box = box.intersect(PixelBox{0, 0, width, height});
  if (old) box = box.intersect(old->bounds());
  cairo_set_fill_rule(cr, fill_rule);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  if (old) {
    // Keeps the old coverage where the path covers and clears it elsewhere (an unbounded operator).
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
  } else {
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  cairo_fill(cr);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(s);
  if (!ok) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  if (box.empty()) box = {};
  return std::shared_ptr<const ClipMask>(new ClipMask(s, box));
}

}  // namespace vellumdex::raster
