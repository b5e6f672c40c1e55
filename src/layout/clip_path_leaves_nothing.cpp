#include "layout/clip_path_leaves_nothing.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace vellumdex::flowable {

namespace {

// A length that is zero whatever it is resolved against.
bool surely_zero(const LengthSpec& l) {
  switch (l.kind()) {
    case LengthKind::Points:
      return l.points() == Pt{};
    case LengthKind::Percent:
    case LengthKind::Em:
    case LengthKind::Rem:
      return l.factor() == 0.0f;
    default:
      return false;
  }
}

// `to` is not past `from` whatever the reference: both percentages, or both points.
bool surely_not_past(const LengthSpec& from, const LengthSpec& to) {
  if (from.kind() == LengthKind::Percent && to.kind() == LengthKind::Percent) return !(to.factor() > from.factor());
  if (from.kind() == LengthKind::Points && to.kind() == LengthKind::Points) return !(to.points() > from.points());
  return false;
}

// Two insets from opposite sides that meet or cross whatever the reference: percentages (or a zero) adding up
// to the whole.
bool insets_meet(const LengthSpec& a, const LengthSpec& b) {
  const auto share = [](const LengthSpec& l) -> std::optional<float> {
    if (l.kind() == LengthKind::Percent) return l.factor();
    if (surely_zero(l)) return 0.0f;
    return std::nullopt;
  };
  const std::optional<float> sa = share(a);
  const std::optional<float> sb = share(b);
  return sa && sb && *sa + *sb >= 1.0f;
}

bool zero_radius(const ShapeRadius& r) { return r.is_length() && surely_zero(r.length); }

// Points on one line enclose nothing. Each axis in one unit (percentages of one reference or points): scaling an
// axis keeps points on a line, so the test needs no reference. Exact in doubles for the sizes CSS gives.
struct PlanePoint {
  double x = 0;
  double y = 0;
};

bool all_on_one_line(const std::vector<PlanePoint>& points) {
  if (points.size() < 3) return true;
  const PlanePoint a = points.front();
  size_t far = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    if (points[i].x != a.x || points[i].y != a.y) {
      far = i;
      break;
    }
  }
  if (far == 0) return true;
  const PlanePoint b = points[far];
  for (const PlanePoint& p : points) {
    if ((b.x - a.x) * (p.y - a.y) != (b.y - a.y) * (p.x - a.x)) return false;
  }
  return true;
}

// A polygon's vertices as numbers in one unit per axis; false when an axis mixes units (or uses em, calc ...). A
// zero is zero in any unit ("0" beside percentages).
bool polygon_points(const ClipPathShapeSpec::Polygon& polygon, std::vector<PlanePoint>& out) {
  const auto axis_kind = [&](auto coordinate) {
    for (const auto& point : polygon.points) {
      const LengthSpec& l = coordinate(point);
      if (!surely_zero(l)) return l.kind();
    }
    return LengthKind::Points;
  };
  const LengthKind x_kind = axis_kind([](const auto& p) -> const LengthSpec& { return p.first; });
  const LengthKind y_kind = axis_kind([](const auto& p) -> const LengthSpec& { return p.second; });
  const auto number = [](const LengthSpec& l, LengthKind kind, double& value) {
    if (surely_zero(l)) {
      value = 0;
      return true;
    }
    if (l.kind() != kind) return false;
    if (kind == LengthKind::Points) {
      value = l.points().to_f64();
      return true;
    }
    if (kind == LengthKind::Percent) {
      value = static_cast<double>(l.factor());
      return true;
    }
    return false;
  };
  for (const auto& [x, y] : polygon.points) {
    PlanePoint p;
    if (!number(x, x_kind, p.x) || !number(y, y_kind, p.y)) return false;
    out.push_back(p);
  }
  return true;
}

void add_segment_points(const ClipPathSegment& segment, std::vector<PlanePoint>& out) {
  if (const auto* m = std::get_if<ClipPathSegment::MoveTo>(&segment.value)) {
    out.push_back({m->x.to_f64(), m->y.to_f64()});
  } else if (const auto* l = std::get_if<ClipPathSegment::LineTo>(&segment.value)) {
    out.push_back({l->x.to_f64(), l->y.to_f64()});
  } else if (const auto* c = std::get_if<ClipPathSegment::CubicTo>(&segment.value)) {
    // A curve lies inside the hull of its control points: on the line with them, it stays on it.
    out.push_back({c->x1.to_f64(), c->y1.to_f64()});
    out.push_back({c->x2.to_f64(), c->y2.to_f64()});
    out.push_back({c->x.to_f64(), c->y.to_f64()});
  }
}

}  // namespace

bool clip_path_leaves_nothing(const ClipPathShapeSpec& shape) {
  using S = ClipPathShapeSpec;
  if (const auto* inset = std::get_if<S::Inset>(&shape.value)) {
    return insets_meet(inset->top, inset->bottom) || insets_meet(inset->left, inset->right);
  }
  if (const auto* circle = std::get_if<S::Circle>(&shape.value)) return zero_radius(circle->radius);
  if (const auto* ellipse = std::get_if<S::Ellipse>(&shape.value)) {
    return zero_radius(ellipse->radius_x) || zero_radius(ellipse->radius_y);
  }
  if (const auto* xywh = std::get_if<S::Xywh>(&shape.value)) {
    return surely_zero(xywh->width) || surely_zero(xywh->height);
  }
  if (const auto* rect = std::get_if<S::Rect>(&shape.value)) {
    return surely_not_past(rect->top, rect->bottom) || surely_not_past(rect->left, rect->right);
  }
  if (const auto* polygon = std::get_if<S::Polygon>(&shape.value)) {
    // Every vertex at one height or one abscissa, whatever the units of the other axis.
    const auto alike = [&](auto coordinate) {
      const LengthSpec& first = coordinate(polygon->points.front());
      return std::all_of(polygon->points.begin(), polygon->points.end(), [&](const auto& point) {
        const LengthSpec& l = coordinate(point);
        return l == first || (surely_zero(l) && surely_zero(first));
      });
    };
    if (polygon->points.empty() || alike([](const auto& p) -> const LengthSpec& { return p.first; }) ||
        alike([](const auto& p) -> const LengthSpec& { return p.second; })) {
      return true;
    }
    std::vector<PlanePoint> points;
    return polygon_points(*polygon, points) && all_on_one_line(points);
  }
  if (const auto* path = std::get_if<S::Path>(&shape.value)) {
    std::vector<PlanePoint> points;
    for (const ClipPathSegment& segment : path->commands) add_segment_points(segment, points);
    return all_on_one_line(points);
  }
  return false;
}

}  // namespace vellumdex::flowable
