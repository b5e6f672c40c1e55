#pragma once
// The measured layout of a block container at one available size.
#include <cstdint>
#include <vector>

#include "core/types.h"

namespace vellumdex::flowable {

// Four resolved edge lengths in the order top, right, bottom, left.
struct Edges {
  Pt top, right, bottom, left;
  bool operator==(const Edges&) const = default;
};

struct ContainerLayout {
  int64_t key_width = 0;               // the available width and height in whole milli-points
  int64_t key_height = 0;
  Edges margin;
  Edges border;
  Edges padding;
  Pt content_width;
  Pt border_box_width;
  Pt content_height;
  Pt border_box_height;
  Pt outer_width;   // border-box width plus the horizontal margins: the width wrap returns
  Pt outer_height;  // border-box height plus the vertical margins: the height wrap returns
  Pt child_available_height;  // the content height when the height is given, else the unbounded height
  Pt flow_height;  // the in-flow children's heights summed (forced breaks charged): past content_height they overflow
  // Nothing in the layout depended on the available height (no height or limit given against it, no forced break
  // inside): it is the layout at every available height of its width.
  bool any_height = false;
  bool operator==(const ContainerLayout&) const = default;
};

// The height offered to children of a box whose height is not given.
inline const Pt kUnboundedHeight = Pt::new_pt(1'000'000'000);
// The page height charged for each forced break inside a layout measured at the unbounded height.
inline const Pt kForcedBreakPageHeight = Pt::new_pt(792);
// The smallest page height charged for a forced break.
inline const Pt kMinForcedBreakPageHeight = Pt::new_pt(1);

}  // namespace vellumdex::flowable
