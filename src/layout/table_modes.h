#pragma once
// The two table-wide modes a table is laid out with, as the style engine hands them over.
#include <cstdint>

namespace vellumdex::flowable {

enum class TableLayoutMode : uint8_t { Auto, Fixed };
enum class BorderCollapseMode : uint8_t { Collapse, Separate };  // a new table is Separate

// The value's name ("Auto", "Fixed", "Collapse", "Separate").
inline const char* table_layout_mode_name(TableLayoutMode m) { return m == TableLayoutMode::Fixed ? "Fixed" : "Auto"; }
inline const char* border_collapse_mode_name(BorderCollapseMode m) {
  return m == BorderCollapseMode::Collapse ? "Collapse" : "Separate";
}

}  // namespace vellumdex::flowable
