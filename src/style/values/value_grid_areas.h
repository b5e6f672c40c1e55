#pragma once
// Reader of grid-template-areas.
#include <optional>
#include <string_view>
#include <vector>

#include "css/token_list.h"
#include "style/grid_areas.h"

namespace vellumdex::style {

// Strings above this many cells in all make the value invalid: a template is a page's few regions, and the areas
// are found by walking every cell.
inline constexpr size_t kMaxGridTemplateCells = 10000;

// `none` (a template of no rows), or one string per row, each of the same number of cells (names, or runs of "."
// for cells of no area), every name covering a rectangle; nothing when the value is none of these.
std::optional<GridTemplateAreas> parse_grid_template_areas(const css::TokenList& tokens);
// The template the strings make, one a row (as above, without `none`); nothing when they make none.
std::optional<GridTemplateAreas> grid_template_areas_of(const std::vector<std::string_view>& strings);

}  // namespace vellumdex::style
