#pragma once
// Affine maps of the rasterizer: x' = a x + c y + e, y' = b x + d y + f (the cairo and PDF order of fields).
#include <cairo.h>

#include <cmath>

namespace vellumdex::raster {

struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

  // This map applied after `inner`: (this ∘ inner)(p) = this(inner(p)). A transform command T composes as
  // current.then_inside(T) = current ∘ T: the newest matrix acts first.
  Affine operator*(const Affine& inner) const {
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b, a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
  }

  double apply_x(double x, double y) const { return a * x + c * y + e; }
  double apply_y(double x, double y) const { return b * x + d * y + f; }

  double determinant() const { return a * d - b * c; }
  bool finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
           std::isfinite(f);
  }
  // Whether anything drawn through this map can show: finite and not collapsing the plane onto a line.
  bool usable() const { return finite() && determinant() != 0 && std::isfinite(determinant()); }

  // The lengths a unit step along x and along y becomes.
  double x_scale() const { return std::hypot(a, c); }
  double y_scale() const { return std::hypot(b, d); }
  double mean_scale() const { return (x_scale() + y_scale()) / 2; }

  cairo_matrix_t to_cairo() const {
    cairo_matrix_t m;
    cairo_matrix_init(&m, a, b, c, d, e, f);
    return m;
  }
};

}  // namespace vellumdex::raster
