#pragma once
// Reader of the grid-template and grid shorthands: the areas, rows and columns they set.
#include <cstddef>
#include <optional>

#include "css/token_list.h"
#include "style/grid_areas.h"
#include "style/grid_line_names.h"
#include "style/grid_track_sizes.h"

namespace vellumdex::style {

// What a grid-template or grid value sets of the grid the engine reads. Every field is set by the shorthand:
// a track list it leaves out is `none` (no count), and so are areas it does not write.
struct GridTemplateValue {
  GridTemplateAreas areas;
  std::optional<size_t> rows;     // explicit row tracks
  std::optional<size_t> columns;  // explicit column tracks
  GridLineNames row_lines;        // the names written between the rows and between the columns
  GridLineNames column_lines;
  GridTrackList row_tracks;  // the sizes written (a row of the strings form without one is auto)
  GridTrackList column_tracks;
  bool operator==(const GridTemplateValue&) const = default;
};

// `none`; `rows / columns`; or strings, each with an optional row size and line names, then `/ columns`
// optionally. `grid` (`auto_flow`) also takes `rows / auto-flow ...` and `auto-flow ... / columns`, whose
// auto-flow side sets no explicit tracks. Nothing when the value is none of these, or its strings make no template.
std::optional<GridTemplateValue> parse_grid_template_shorthand(const css::TokenList& tokens, bool auto_flow);

}  // namespace vellumdex::style
