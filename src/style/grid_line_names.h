#pragma once
// The names a grid template gives the lines of one axis (`[full-start] 1fr [content-start] ...`), each with the
// line it names.
#include <cstdint>
#include <string>
#include <vector>

namespace vellumdex::style {

struct GridNamedLine {
  std::string name;   // as written: names are case-sensitive
  uint32_t line = 0;  // from 0, the line before the first track
  bool operator==(const GridNamedLine&) const = default;
};

struct GridLineNames {
  std::vector<GridNamedLine> lines;  // in line order
  bool empty() const { return lines.empty(); }
  bool operator==(const GridLineNames&) const = default;
};

}  // namespace vellumdex::style
