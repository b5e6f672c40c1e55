#pragma once
// The 2D affine transform of SVG: a point (x, y) maps to (a·x + c·y + e, b·x + d·y + f).

namespace vellumdex::svg {

struct Matrix {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  static constexpr Matrix identity() { return Matrix{}; }
  // The product lhs × rhs: maps a point through rhs first, then through lhs.
  static Matrix mul(const Matrix& lhs, const Matrix& rhs);

  // The image of the point (x, y), written to (out_x, out_y).
  void apply(float x, float y, float& out_x, float& out_y) const;

  bool operator==(const Matrix&) const = default;
};

}  // namespace vellumdex::svg
