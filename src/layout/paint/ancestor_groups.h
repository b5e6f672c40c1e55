#pragma once
// The translucent and filtered groups of ancestors that a box is drawn apart from (a fixed box, drawn on every
// page outside the boxes it stands in): each still applies to it, as a form of its own, outermost first.
#include <functional>
#include <optional>
#include <vector>

#include "core/paint_filter.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

// What the group of an ancestor does to a box drawn outside that ancestor: its opacity, then its filter.
struct AncestorGroup {
  float opacity = 1.0f;                   // painting clamps it to 0..1; NaN counts as opaque
  std::optional<PaintFilterSpec> filter;  // never an identity filter
};

// Draws `draw` into the groups' forms, the first group outermost; directly when there are none.
void draw_in_ancestor_groups(canvas::Canvas& canvas, const std::vector<AncestorGroup>& groups,
                             const std::function<void(canvas::Canvas&)>& draw);

}  // namespace vellumdex::flowable
