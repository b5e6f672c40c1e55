#pragma once
// One CSS transform function of a box's transform list, as the style layer fills it (angles in radians).
#include <variant>

#include "core/types.h"
#include "layout/length_spec.h"

namespace vellumdex::flowable {

struct TransformOp {
  // x resolved against the box width, y against its height.
  struct Translate {
    LengthSpec x, y;
    bool operator==(const Translate&) const = default;
  };
  struct Scale {
    float sx = 1, sy = 1;
    bool operator==(const Scale&) const = default;
  };
  struct Rotate {
    float angle = 0;
    bool operator==(const Rotate&) const = default;
  };
  struct Skew {
    float ax = 0, ay = 0;
    bool operator==(const Skew&) const = default;
  };
  struct Matrix {
    float a = 1, b = 0, c = 0, d = 1;
    Pt e, f;
    bool operator==(const Matrix&) const = default;
  };

  std::variant<Translate, Scale, Rotate, Skew, Matrix> value;
  bool operator==(const TransformOp&) const = default;
};

}  // namespace vellumdex::flowable
