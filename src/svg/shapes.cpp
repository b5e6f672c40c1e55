/*
 * Turns the geometry attributes of SVG shape elements into move, line, curve and close segments.
 * Positions go through coord_or_zero, which falls back to 0, while sizes and radii go through
 * positive, whose empty result makes the whole shape empty. Both rely on length_value, which
 * resolves percentages against the caller's viewport. Circles and ellipses share one curve
 * builder; point lists bypass the length code, so they take no viewport.
 */
#include "svg/shapes.h"

#include <cmath>

#include "core/path_number.h"
#include "core/utf8.h"
#include "svg/number_list.h"
#include "svg/svg_number.h"

namespace vellumdex::svg {

namespace {

enum class Axis { X, Y, Diagonal };

// A number, or a percentage of the viewport along the axis.
std::optional<float> length_value(std::string_view text, Axis axis, const Viewport& vp) {
  std::string_view t = utf8::trim_white_space(text);
  if (!t.empty() && t.back() == '%') {
    // Halving inside the root makes a square viewport give its own side: 100 x 100 gives 100. For
    // 300 x 400 the result is about 353.6, so a radius of 10% is about 35.4.
    const float reference = axis == Axis::X   ? vp.width
                            : axis == Axis::Y ? vp.height
                                              : std::sqrt((vp.width * vp.width + vp.height * vp.height) / 2.0f);
    // Negated so that a NaN reference fails as well as one of 0 or less.
    if (!(reference > 0)) return std::nullopt;
    const std::optional<float> v = parse_finite_f32(utf8::trim_white_space(t.substr(0, t.size() - 1)));
    if (!v) return std::nullopt;
    const float out = *v / 100.0f * reference;
    // A finite percentage can still overflow: 1e38% of 1000 would be 1e39, beyond the largest
    // float.
    if (!std::isfinite(out)) return std::nullopt;
    return out;
  }
  return parse_number(t);
}

// An absent attribute reads as "0"; an unreadable one gives 0.
float coord_or_zero(const XmlNode& n, const char* name, Axis axis, const Viewport& vp) {
  std::optional<std::string_view> text = attribute(n, name);
  if (!text) return 0;
  return length_value(*text, axis, vp).value_or(0.0f);
}

// Present, readable and greater than 0.
std::optional<float> positive(const XmlNode& n, const char* name, Axis axis, const Viewport& vp) {
  std::optional<std::string_view> text = attribute(n, name);
  if (!text) return std::nullopt;
  std::optional<float> v = length_value(*text, axis, vp);
  if (!v || !(*v > 0)) return std::nullopt;
  return v;
}

}  // namespace

std::optional<float> length_attribute(const XmlNode& node, const char* name, bool vertical, const Viewport& viewport) {
  std::optional<std::string_view> text = attribute(node, name);
  if (!text) return std::nullopt;
  // The sign is not checked here, so a caller that needs a size must test it.
  return length_value(*text, vertical ? Axis::Y : Axis::X, viewport);
}

Path line_to_path(const XmlNode& line, const Viewport& vp) {
  return Path{PathSeg{PathSeg::MoveTo{coord_or_zero(line, "x1", Axis::X, vp), coord_or_zero(line, "y1", Axis::Y, vp)}},
              PathSeg{PathSeg::LineTo{coord_or_zero(line, "x2", Axis::X, vp), coord_or_zero(line, "y2", Axis::Y, vp)}}};
}

std::optional<Path> rect_to_path(const XmlNode& rect, const Viewport& vp) {
  const float x = coord_or_zero(rect, "x", Axis::X, vp);
  const float y = coord_or_zero(rect, "y", Axis::Y, vp);
  std::optional<float> w = positive(rect, "width", Axis::X, vp);
  std::optional<float> h = positive(rect, "height", Axis::Y, vp);
  if (!w || !h) return std::nullopt;
  return Path{PathSeg{PathSeg::MoveTo{x, y}}, PathSeg{PathSeg::LineTo{x + *w, y}},
              PathSeg{PathSeg::LineTo{x + *w, y + *h}}, PathSeg{PathSeg::LineTo{x, y + *h}},
              PathSeg{PathSeg::ClosePath{}}};
}

std::optional<Path> circle_to_path(const XmlNode& circle, const Viewport& vp) {
  // One radius measured on the diagonal serves both axes, so a percentage still gives a true
  // circle in a viewport that is not square.
  std::optional<float> r = positive(circle, "r", Axis::Diagonal, vp);
  if (!r) return std::nullopt;
  return ellipse_to_path_impl(coord_or_zero(circle, "cx", Axis::X, vp), coord_or_zero(circle, "cy", Axis::Y, vp), *r,
                              *r);
}

std::optional<Path> ellipse_to_path(const XmlNode& ellipse, const Viewport& vp) {
  std::optional<float> rx = positive(ellipse, "rx", Axis::X, vp);
  std::optional<float> ry = positive(ellipse, "ry", Axis::Y, vp);
  if (!rx || !ry) return std::nullopt;
  return ellipse_to_path_impl(coord_or_zero(ellipse, "cx", Axis::X, vp), coord_or_zero(ellipse, "cy", Axis::Y, vp),
                              *rx, *ry);
}

Path ellipse_to_path_impl(float cx, float cy, float rx, float ry) {
  // The control distance of a cubic quarter circle, as a 32-bit float.
  constexpr float K = 0.5522848f;
  using C = PathSeg::CurveTo;
  // Each quarter starts and ends along the tangent. With centre (0, 0) and both radii 10, the
  // first runs from (10, 0) by (10, 5.52) and (5.52, 10) to (0, 10). The last ends on the starting
  // point, so the close adds no visible edge. Radii are used as given; the circle and ellipse
  // functions check them first.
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
  // Also guards the reads of nums[0] and nums[1] below. Five numbers make 5 / 2 = 2 points, so the
  // loop reads up to index 3.
  if (points < 2) return std::nullopt;
  Path out;
  out.reserve(points + (close ? 1 : 0));
  out.push_back(PathSeg{PathSeg::MoveTo{nums[0], nums[1]}});
  for (size_t i = 1; i < points; ++i) out.push_back(PathSeg{PathSeg::LineTo{nums[2 * i], nums[2 * i + 1]}});
  if (close) out.push_back(PathSeg{PathSeg::ClosePath{}});
  return out;
}

}  // namespace vellumdex::svg
