#include "svg/shapes.h"

#include "svg/number_list.h"
#include "svg/svg_number.h"

namespace vellumdex::svg {

namespace {

// An absent attribute reads as "0"; an unreadable one gives 0.
float coord_or_zero(const XmlNode& n, const char* name) {
  std::optional<std::string_view> text = attribute(n, name);
  if (!text) return 0;
  return parse_number(*text).value_or(0.0f);
}

// Present, readable and greater than 0.
std::optional<float> positive(const XmlNode& n, const char* name) {
  std::optional<std::string_view> text = attribute(n, name);
  if (!text) return std::nullopt;
  std::optional<float> v = parse_number(*text);
  if (!v || !(*v > 0)) return std::nullopt;
  return v;
}

}  // namespace

Path line_to_path(const XmlNode& line) {
  return Path{PathSeg{PathSeg::MoveTo{coord_or_zero(line, "x1"), coord_or_zero(line, "y1")}},
              PathSeg{PathSeg::LineTo{coord_or_zero(line, "x2"), coord_or_zero(line, "y2")}}};
}

std::optional<Path> rect_to_path(const XmlNode& rect) {
  const float x = coord_or_zero(rect, "x");
  const float y = coord_or_zero(rect, "y");
  std::optional<float> w = positive(rect, "width");
  std::optional<float> h = positive(rect, "height");
  if (!w || !h) return std::nullopt;
  return Path{PathSeg{PathSeg::MoveTo{x, y}}, PathSeg{PathSeg::LineTo{x + *w, y}},
              PathSeg{PathSeg::LineTo{x + *w, y + *h}}, PathSeg{PathSeg::LineTo{x, y + *h}},
              PathSeg{PathSeg::ClosePath{}}};
}

std::optional<Path> circle_to_path(const XmlNode& circle) {
  std::optional<float> r = positive(circle, "r");
  if (!r) return std::nullopt;
  return ellipse_to_path_impl(coord_or_zero(circle, "cx"), coord_or_zero(circle, "cy"), *r, *r);
}

std::optional<Path> ellipse_to_path(const XmlNode& ellipse) {
  std::optional<float> rx = positive(ellipse, "rx");
  std::optional<float> ry = positive(ellipse, "ry");
  if (!rx || !ry) return std::nullopt;
  return ellipse_to_path_impl(coord_or_zero(ellipse, "cx"), coord_or_zero(ellipse, "cy"), *rx, *ry);
}

Path ellipse_to_path_impl(float cx, float cy, float rx, float ry) {
  // The control distance of a cubic quarter circle, as a 32-bit float.
  constexpr float K = 0.5522848f;
  using C = PathSeg::CurveTo;
  return Path{
      PathSeg{PathSeg::MoveTo{cx + rx, cy}},
      PathSeg{C{cx + rx, cy + K * ry, cx + K * rx, cy + ry, cx, cy + ry}},
      PathSeg{C{cx - K * rx, cy + ry, cx - rx, cy + K * ry, cx - rx, cy}},
      PathSeg{C{cx - rx, cy - K * ry, cx - K * rx, cy - ry, cx, cy - ry}},
      PathSeg{C{cx + K * rx, cy - ry, cx + rx, cy - K * ry, cx + rx, cy}},
      PathSeg{PathSeg::ClosePath{}},
  };
}

std::optional<Path> poly_points_to_path(const XmlNode& poly, bool close) {
  std::optional<std::string_view> text = attribute(poly, "points");
  if (!text) return std::nullopt;
  const std::vector<float> nums = parse_number_list(*text);
  const size_t points = nums.size() / 2;
  if (points < 2) return std::nullopt;
  Path out;
  out.reserve(points + (close ? 1 : 0));
  out.push_back(PathSeg{PathSeg::MoveTo{nums[0], nums[1]}});
  for (size_t i = 1; i < points; ++i) out.push_back(PathSeg{PathSeg::LineTo{nums[2 * i], nums[2 * i + 1]}});
  if (close) out.push_back(PathSeg{PathSeg::ClosePath{}});
  return out;
}

}  // namespace vellumdex::svg
