#pragma once
// The named areas of a grid template (grid-template-areas): each name's rectangle of tracks, and the rows and
// columns the template's strings make.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::style {

struct GridNamedArea {
  std::string name;   // as written: names are case-sensitive
  uint32_t row = 0;     // the first row and column it covers, from 0
  uint32_t column = 0;
  uint32_t rows = 1;    // how many it covers
  uint32_t columns = 1;
  bool operator==(const GridNamedArea&) const = default;
};

struct GridTemplateAreas {
  uint32_t rows = 0;  // 0: none
  uint32_t columns = 0;
  std::vector<GridNamedArea> areas;  // in the order their names first appear
  // The area of that name; null when the template has none.
  const GridNamedArea* find(std::string_view name) const;
  bool operator==(const GridTemplateAreas&) const = default;
};

}  // namespace vellumdex::style
