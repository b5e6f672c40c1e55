/*
 * Translates two forms of clip shape into canvas path commands. Segments with absolute points only
 * need shifting by the reference origin. The command form goes through a writer that resolves
 * lengths against the reference box, keeps the current point, the subpath start and the last
 * control point between steps, and adds the box origin only when a command is recorded. The from
 * point has to be set before the first step, since relative coordinates build on it.
 */
#include "layout/paint/shape_functions.h"

#include <cmath>
#include <type_traits>

#include "core/canvas.h"
#include "core/elliptical_arc.h"

namespace vellumdex::flowable {

namespace cmd = canvas::cmd;

namespace {

// The quadratic-to-cubic control-point factor, 2/3 as a 32-bit float.
constexpr float kQuadToCubic = 0.6666667f;

struct BoxPoint {
  Pt x, y;
};

BoxPoint operator+(BoxPoint a, BoxPoint b) { return {a.x + b.x, a.y + b.y}; }
BoxPoint operator-(BoxPoint a, BoxPoint b) { return {a.x - b.x, a.y - b.y}; }
BoxPoint operator*(BoxPoint a, float f) { return {a.x * f, a.y * f}; }

// One call's drawing state, in box-relative points; commands are recorded at page points.
class ShapeWriter {
 public:
  ShapeWriter(Pt fs, Pt rfs, canvas::Canvas& canvas, const Rect& ref) : fs_(fs), rfs_(rfs), c_(canvas), ref_(ref) {}

  // Setting both points here means that a Close with no earlier Move returns to the from point.
  void start(const LengthSpec& x, const LengthSpec& y) {
    cur_ = start_ = point(x, y);
    c_.push_command(cmd::MoveTo{ref_.x + cur_.x, ref_.y + cur_.y});
  }

  void run(const ShapeCommand& command) {
    std::visit([&](const auto& v) { step(v); }, command.value);
  }

 private:
  Pt px(const LengthSpec& l) const { return l.resolve_width(ref_.width, fs_, rfs_); }
  Pt py(const LengthSpec& l) const { return l.resolve_height(ref_.height, fs_, rfs_); }
  BoxPoint point(const LengthSpec& x, const LengthSpec& y) const { return {px(x), py(y)}; }
  // A relative end point is an offset from the current point, so callers must ask for it before
  // they update cur_. A percentage still refers to the reference box: 10% of a 200 pt width moves
  // x by 20 pt.
  BoxPoint end_point(const LengthSpec& x, const LengthSpec& y, bool relative) const {
    const BoxPoint p = point(x, y);
    return relative ? cur_ + p : p;
  }
  // The anchor picks what the control point is measured from: the segment's start, its end, or the
  // reference box origin. This does not depend on whether the end point was relative.
  BoxPoint control_point(const ShapeControlPoint& cp, BoxPoint p0, BoxPoint p1) const {
    const BoxPoint p = point(cp.x, cp.y);
    switch (cp.anchor) {
      case ControlPointAnchor::Start:
        return p0 + p;
      case ControlPointAnchor::End:
        return p1 + p;
      case ControlPointAnchor::Origin:
        break;
    }
    return p;
  }

  void move_to(BoxPoint p) { c_.push_command(cmd::MoveTo{ref_.x + p.x, ref_.y + p.y}); }
  void line_to(BoxPoint p) { c_.push_command(cmd::LineTo{ref_.x + p.x, ref_.y + p.y}); }
  void curve_to(BoxPoint c1, BoxPoint c2, BoxPoint p) {
    c_.push_command(cmd::CurveTo{ref_.x + c1.x, ref_.y + c1.y, ref_.x + c2.x, ref_.y + c2.y, ref_.x + p.x,
                                 ref_.y + p.y});
  }
  // The cubic of the quadratic from p0 over q to p1.
  void quad_to(BoxPoint p0, BoxPoint q, BoxPoint p1) {
    // Each cubic control point lies two thirds of the way from an end point to q. With p0 = (0,
    // 0), q = (30, 60) and p1 = (60, 0) they are (20, 40) and (40, 40).
    curve_to(p0 + (q - p0) * kQuadToCubic, p1 + (q - p1) * kQuadToCubic, p1);
  }

  void step(const ShapeCommand::Move& m) {
    cur_ = start_ = end_point(m.x, m.y, m.relative);
    move_to(cur_);
    after_curve_ = false;
  }
  void step(const ShapeCommand::Line& l) {
    cur_ = end_point(l.x, l.y, l.relative);
    line_to(cur_);
    after_curve_ = false;
  }
  void step(const ShapeCommand::HLine& h) {
    const Pt x = px(h.x);
    // Only x changes; y is carried over from the current point, so the line stays horizontal.
    cur_ = BoxPoint{h.relative ? cur_.x + x : x, cur_.y};
    line_to(cur_);
    after_curve_ = false;
  }
  void step(const ShapeCommand::VLine& v) {
    const Pt y = py(v.y);
    cur_ = BoxPoint{cur_.x, v.relative ? cur_.y + y : y};
    line_to(cur_);
    after_curve_ = false;
  }
  void step(const ShapeCommand::Curve& c) {
    const BoxPoint p0 = cur_;
    const BoxPoint p1 = end_point(c.x, c.y, c.relative);
    const BoxPoint c1 = control_point(c.control1, p0, p1);
    if (c.control2) {
      const BoxPoint c2 = control_point(*c.control2, p0, p1);
      curve_to(c1, c2, p1);
      // A following Smooth mirrors the control point nearest the end of this curve, which is the
      // second one of a cubic and the single one of a quadratic.
      control_ = c2;
    } else {
      quad_to(p0, c1, p1);
      control_ = c1;
    }
    cur_ = p1;
    after_curve_ = true;
  }
  void step(const ShapeCommand::Smooth& s) {
    const BoxPoint p0 = cur_;
    const BoxPoint p1 = end_point(s.x, s.y, s.relative);
    // Mirroring the last control point through p0 keeps the tangent continuous: p0 = (50, 50) and
    // control (40, 30) give (60, 70). After anything but a curve, control_ is stale or unset, so
    // p0 itself serves as the control point.
    const BoxPoint r = after_curve_ ? p0 + (p0 - control_) : p0;
    if (s.control) {
      const BoxPoint c2 = control_point(*s.control, p0, p1);
      curve_to(r, c2, p1);
      control_ = c2;
    } else {
      quad_to(p0, r, p1);
      // The mirrored point is stored although the command did not name it, so a chain of Smooth
      // commands without controls keeps reflecting from one to the next.
      control_ = r;
    }
    cur_ = p1;
    after_curve_ = true;
  }
  void step(const ShapeCommand::Arc& a) {
    const BoxPoint p0 = cur_;
    const BoxPoint p1 = end_point(a.x, a.y, a.relative);
    // The sign of a radius is dropped. The horizontal radius resolves against the box width and
    // the vertical one against its height, so equal percentages give an ellipse in a box that is
    // not square.
    const float rx = std::fabs(px(a.radius_x).to_f32());
    const float ry = std::fabs(py(a.radius_y).to_f32());
    // Box-relative float coordinates back to points (a non-finite one would give 0 pt).
    auto box_point = [](float x, float y) { return BoxPoint{Pt::from_f32(x), Pt::from_f32(y)}; };
    // The conversion runs in box-relative floats, and the page origin is added afterwards by
    // line_to and curve_to.
    const svg::Path pieces = svg::arc_to_cubics(p0.x.to_f32(), p0.y.to_f32(), rx, ry, a.rotation, a.large, a.sweep,
                                                p1.x.to_f32(), p1.y.to_f32());
    for (const svg::PathSeg& seg : pieces) {
      std::visit(
          [&](const auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, svg::PathSeg::LineTo>) {
              line_to(box_point(s.x, s.y));
            } else if constexpr (std::is_same_v<T, svg::PathSeg::CurveTo>) {
              curve_to(box_point(s.x1, s.y1), box_point(s.x2, s.y2), box_point(s.x, s.y));
            } else if constexpr (std::is_same_v<T, svg::PathSeg::ClosePath>) {
              c_.push_command(cmd::ClosePath{});
            }
          },
          seg.value);
    }
    // The current point is the requested end point, not the end of the last piece, so float
    // rounding in the conversion does not carry into later relative commands.
    cur_ = p1;
    after_curve_ = false;
  }
  void step(const ShapeCommand::Close&) {
    c_.push_command(cmd::ClosePath{});
    // Closing moves the current point back to the subpath start, and relative coordinates that
    // follow count from there.
    cur_ = start_;
    after_curve_ = false;
  }

  Pt fs_, rfs_;
  canvas::Canvas& c_;
  Rect ref_;
  BoxPoint cur_;
  BoxPoint start_;
  BoxPoint control_;          // the control point a following Smooth reflects
  bool after_curve_ = false;  // the previous command was a Curve or a Smooth
};

}  // namespace

bool css_path(canvas::Canvas& canvas, const std::vector<ClipPathSegment>& segments, Pt rx, Pt ry) {
  // The test comes before anything is recorded, so a false result leaves the canvas path as it
  // was.
  if (segments.empty()) return false;
  for (const ClipPathSegment& s : segments) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, ClipPathSegment::MoveTo>) {
            canvas.push_command(cmd::MoveTo{rx + v.x, ry + v.y});
          } else if constexpr (std::is_same_v<T, ClipPathSegment::LineTo>) {
            canvas.push_command(cmd::LineTo{rx + v.x, ry + v.y});
          } else if constexpr (std::is_same_v<T, ClipPathSegment::CubicTo>) {
            canvas.push_command(cmd::CurveTo{rx + v.x1, ry + v.y1, rx + v.x2, ry + v.y2, rx + v.x, ry + v.y});
          } else {
            canvas.push_command(cmd::ClosePath{});
          }
        },
        s.value);
  }
  return true;
}

bool css_shape_function_path(Pt font_size, Pt root_font_size, canvas::Canvas& canvas,
                             const ClipPathShapeSpec::Shape& shape, const Rect& reference) {
  if (shape.commands.empty()) return false;
  ShapeWriter w(font_size, root_font_size, canvas, reference);
  w.start(shape.from_x, shape.from_y);
  for (const ShapeCommand& c : shape.commands) w.run(c);
  return true;
}

}  // namespace vellumdex::flowable
