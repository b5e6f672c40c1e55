#pragma once
// The map from a canvas's current user space to page coordinates (points, y down), built from the transform
// commands recorded so far: x' = a x + c y + e, y' = b x + d y + f. Painting that must act on the page itself
// (clipping at the page area's edges) reads it to find where its boxes really land.
#include <cmath>
#include <optional>

#include "core/rect.h"
#include "core/types.h"

namespace vellumdex::canvas {

struct PageMatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  // This map with `inner` acting first, as a transform command composes by the inside rule.
  PageMatrix then_inside(const PageMatrix& in) const {
    return {a * in.a + c * in.b, b * in.a + d * in.b, a * in.c + c * in.d,
            b * in.c + d * in.d, a * in.e + c * in.f + e, b * in.e + d * in.f + f};
  }
  static PageMatrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static PageMatrix rotation(double radians) {
    // A positive angle turns clockwise on the page (y down), as every reader draws it.
    const double co = std::cos(radians), si = std::sin(radians);
    return {co, si, -si, co, 0, 0};
  }

  bool is_identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
  // Moves without turning or scaling: boxes keep their sides parallel to the page's and their size.
  bool is_translation() const { return a == 1 && b == 0 && c == 0 && d == 1; }
  double x_of(double x, double y) const { return a * x + c * y + e; }
  double y_of(double x, double y) const { return b * x + d * y + f; }

  // The map back from page space; none when this one is not finite or flattens the plane.
  std::optional<PageMatrix> inverted() const {
    const double det = a * d - b * c;
    if (!std::isfinite(det) || det == 0 || !std::isfinite(e) || !std::isfinite(f)) return std::nullopt;
    return PageMatrix{d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
  }

  // The page-space bounds of a user-space rectangle (all four corners mapped).
  Rect bounds_of(const Rect& r) const {
    const double x0 = r.x.to_f64(), y0 = r.y.to_f64(), x1 = x0 + r.width.to_f64(), y1 = y0 + r.height.to_f64();
    const double xs[4] = {x_of(x0, y0), x_of(x1, y0), x_of(x0, y1), x_of(x1, y1)};
    const double ys[4] = {y_of(x0, y0), y_of(x1, y0), y_of(x0, y1), y_of(x1, y1)};
    double lx = xs[0], hx = xs[0], ly = ys[0], hy = ys[0];
    for (int i = 1; i < 4; ++i) {
      lx = std::fmin(lx, xs[i]);
      hx = std::fmax(hx, xs[i]);
      ly = std::fmin(ly, ys[i]);
      hy = std::fmax(hy, ys[i]);
    }
    return Rect{Pt::from_f64(lx), Pt::from_f64(ly), Pt::from_f64(hx - lx), Pt::from_f64(hy - ly)};
  }
};

}  // namespace vellumdex::canvas
