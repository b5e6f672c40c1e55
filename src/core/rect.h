#pragma once
// An axis-aligned rectangle in page coordinates (origin top-left, y down).
#include "core/types.h"

namespace vellumdex::types {

struct Rect {
  Pt x;
  Pt y;
  Pt width;
  Pt height;
  bool operator==(const Rect&) const = default;
};

}  // namespace vellumdex::types

namespace vellumdex {
using types::Rect;
}
