#pragma once
// What a grid item's placement says on one axis beyond a start line given as a positive number or as a name
// (those are the style's grid_*_start and grid_*_name): a start line counted back from the last line, a span
// written at the start, and the end line.
#include <cstdint>
#include <string>

namespace vellumdex::style {

// One side of an item's placement: at most one of the three is set; none is `auto`.
struct GridLineSide {
  int32_t line = 0;   // a line number, negative counting back from the last line of the explicit grid; 0: none
  uint32_t span = 0;  // `span N`; 0: none
  std::string name;   // a name alone (an area of the container's template); empty: none
  bool is_auto() const { return line == 0 && span == 0 && name.empty(); }
  bool operator==(const GridLineSide&) const = default;
};

}  // namespace vellumdex::style
