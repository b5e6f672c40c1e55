/*
 * Builds each clip mask in two steps around the caller's path. start() makes an 8-bit surface,
 * copied from the old mask if there is one, and finish() measures the path, fills it into the
 * surface and hands the surface to a new ClipMask. Besides the pixels, finish() derives a bounding
 * box and, where it can, a plain rectangle, so that users can avoid going through the mask.
 */
#include "raster/clip_mask.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vellumdex::raster {

PixelBox PixelBox::intersect(const PixelBox& o) const {
  // Disjoint boxes give an inverted result, which empty() reports as empty: [0, 4) and [6, 9)
  // become x0 = 6, x1 = 4.
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

namespace {

// The rectangle a device-space path outlines when it is one upright rectangle: a move, three or four lines (the
// fourth back to the start) and an optional close; anything else is none.
std::optional<DeviceRect> path_rectangle(cairo_t* cr) {
  cairo_path_t* path = cairo_copy_path(cr);
  std::vector<std::pair<cairo_path_data_type_t, std::pair<double, double>>> items;
  if (path->status == CAIRO_STATUS_SUCCESS)
    for (int i = 0; i < path->num_data && items.size() <= 8; i += path->data[i].header.length) {
      // Each element is a header followed by its points. A curve is stored by type alone, which is
      // enough to reject the path below.
      const cairo_path_data_t& h = path->data[i];
      const bool has_point = h.header.type == CAIRO_PATH_MOVE_TO || h.header.type == CAIRO_PATH_LINE_TO;
      items.push_back({h.header.type, has_point ? std::pair{path->data[i + 1].point.x, path->data[i + 1].point.y}
                                                : std::pair{0.0, 0.0}});
    }
  cairo_path_destroy(path);
  // A move, three lines (or four, the last back to the start), then maybe a close and the move back to the start
  // that cairo adds after a close.
  if (items.empty() || items[0].first != CAIRO_PATH_MOVE_TO) return std::nullopt;
  std::vector<std::pair<double, double>> pts{items[0].second};
  size_t i = 1;
  for (; i < items.size() && items[i].first == CAIRO_PATH_LINE_TO; ++i) pts.push_back(items[i].second);
  if (i < items.size() && items[i].first == CAIRO_PATH_CLOSE_PATH) ++i;
  if (i < items.size() && items[i].first == CAIRO_PATH_MOVE_TO && items[i].second == pts[0]) ++i;
  if (i != items.size()) return std::nullopt;
  if (pts.size() == 5 && pts[4] == pts[0]) pts.pop_back();
  if (pts.size() != 4) return std::nullopt;
  const auto& [x0, y0] = pts[0];
  const auto& [x1, y1] = pts[1];
  const auto& [x2, y2] = pts[2];
  const auto& [x3, y3] = pts[3];
  // The first edge may run either way. The comparison is exact, so a slightly turned rectangle
  // goes through the mask instead. Points (1,2), (5,2), (5,6), (1,6) give the rectangle 1, 2, 5,
  // 6.
  const bool upright = (x0 == x1 && y1 == y2 && x2 == x3 && y3 == y0) || (y0 == y1 && x1 == x2 && y2 == y3 && x3 == x0);
  if (!upright) return std::nullopt;
  return DeviceRect{std::min(x0, x2), std::min(y0, y2), std::max(x0, x2), std::max(y0, y2)};
}

}  // namespace

ClipMask::~ClipMask() {
  if (s_) cairo_surface_destroy(s_);
}

cairo_t* ClipMask::start(const ClipMask* old, int width, int height, cairo_surface_t** s) {
  *s = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  // Cairo reports failure through an error surface, not a null pointer.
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
  // Extents and rectangle must be read before cairo_fill, which clears the path.
  cairo_fill_extents(cr, &ex0, &ey0, &ex1, &ey1);
  // Clamping comes before the cast, since converting a huge double to int is undefined. Edges
  // round outwards: 2.3 to 7.6 becomes 2 to 8.
  PixelBox box{static_cast<int>(std::floor(std::clamp(ex0, -1.0, double(width) + 1))),
               static_cast<int>(std::floor(std::clamp(ey0, -1.0, double(height) + 1))),
               static_cast<int>(std::ceil(std::clamp(ex1, -1.0, double(width) + 1))),
               static_cast<int>(std::ceil(std::clamp(ey1, -1.0, double(height) + 1)))};
  box = box.intersect(PixelBox{0, 0, width, height});
  if (old) box = box.intersect(old->bounds());
  std::optional<DeviceRect> rect;
  // An old mask that is no rectangle rules out a rectangular result.
  if (!old || old->rect()) rect = path_rectangle(cr);
  if (rect) {
    const DeviceRect outer = old ? *old->rect() : DeviceRect{0, 0, double(width), double(height)};
    rect = DeviceRect{std::max(rect->x0, outer.x0), std::max(rect->y0, outer.y0), std::min(rect->x1, outer.x1),
                      std::min(rect->y1, outer.y1)};
    // Without overlap the rectangle is still set, but has no area.
    if (!(rect->x0 < rect->x1 && rect->y0 < rect->y1)) rect = DeviceRect{};
  }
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
  // Inverted boxes are normalized to all zeros.
  if (box.empty()) box = {};
  // The mask owns the surface from here on.
  return std::shared_ptr<const ClipMask>(new ClipMask(s, box, rect));
}

}  // namespace vellumdex::raster
