/*
 * Composes affine transforms and maps points through them; the matrix's third row is always (0, 0,
 * 1), so it is not stored.
 */
#include "svg/matrix.h"

namespace vellumdex::svg {

Matrix Matrix::mul(const Matrix& l, const Matrix& r) {
  Matrix m;
  m.a = l.a * r.a + l.c * r.b;
  m.b = l.b * r.a + l.d * r.b;
  m.c = l.a * r.c + l.c * r.d;
  m.d = l.b * r.c + l.d * r.d;
  m.e = l.a * r.e + l.c * r.f + l.e;
  m.f = l.b * r.e + l.d * r.f + l.f;
  return m;
}

// x and y come in by value, so a caller may pass the same variables as input and output.
void Matrix::apply(float x, float y, float& out_x, float& out_y) const {
  const float nx = a * x + c * y + e;
  const float ny = b * x + d * y + f;
  out_x = nx;
  out_y = ny;
}

}  // namespace vellumdex::svg
