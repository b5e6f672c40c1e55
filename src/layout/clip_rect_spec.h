#pragma once
// The rectangle of the `clip` property of an absolutely positioned box.
#include "layout/length_spec.h"

namespace vellumdex::flowable {

// Its top, right, bottom and left edges, each measured from the border box's top or left edge (right and bottom
// too, as the property measures them); an auto edge is the border box's own.
struct ClipRectSpec {
  LengthSpec top, right, bottom, left;
  bool operator==(const ClipRectSpec&) const = default;
};

}  // namespace vellumdex::flowable
