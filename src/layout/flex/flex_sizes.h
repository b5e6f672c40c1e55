#pragma once
// The main sizes of the items of one flex line: free space shared out by the grow factors, overflow taken back
// by the shrink factors weighted by each item's base size, and every item kept between its limits, freezing
// the items that hit a limit and sharing the rest again, as CSS resolves flexible lengths.
#include <optional>
#include <span>
#include <vector>

#include "core/types.h"

namespace vellumdex::flowable {

// One item's sizes on a row at one available width, all outer widths.
struct FlexItemSizes {
  Pt base;                // the flex base size: its basis, or its content's max-content width
  Pt min;                 // the given minimum, or the automatic one
  std::optional<Pt> max;  // none: no maximum
  float grow = 0;
  float shrink = 0;
  // The base size between the limits (the minimum winning over the maximum): what line breaking counts.
  Pt hypothetical() const;
  // v between the limits, the minimum winning over the maximum.
  Pt clamp(Pt v) const;
};

struct FlexLineSizes {
  std::vector<Pt> main;        // per item, in line order
  bool grown_to_fill = false;  // growing items took all the free space
};

// The items' main sizes in a line of `room` (the line's width less its gaps). The line grows when its items'
// hypothetical sizes leave room, and shrinks when they overflow it by more than one milli-point per item (each
// basis is rounded on its own, so items meant to fill the line exactly may overshoot it by that much).
FlexLineSizes resolve_flex_line(std::span<const FlexItemSizes> items, Pt room);

}  // namespace vellumdex::flowable
