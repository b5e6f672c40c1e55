#pragma once
// What a grid item's placement says on one axis beyond a start line given as a positive number or as a name
// (those are the style's grid_*_start and grid_*_name): a start line counted back from the last line, a span
// written at the start, and the end line.
#include <cstdint>
#include <string>

namespace vellumdex::style {

// One side of an item's placement: a line number, a span or a name, the name with a number or not; none is `auto`.
// A start's name is the style's grid_*_name; its number, when written, is `line` here.
struct GridLineSide {
  // A line number, negative counting back from the last line of the explicit grid; with a name, which of the
  // lines of that name (negative: counting back from the last); 0: none
  int32_t line = 0;
  uint32_t span = 0;  // `span N`; 0: none
  std::string name;   // a line's name, or an area's (its first or last line); empty: none
  bool is_auto() const { return line == 0 && span == 0 && name.empty(); }
  bool operator==(const GridLineSide&) const = default;
};

}  // namespace vellumdex::style
