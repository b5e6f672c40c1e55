#pragma once
// Reader of grid-template-areas.
#include <optional>

#include "css/token_list.h"
#include "style/grid_areas.h"

namespace vellumdex::style {

// Strings above this many cells in all make the value invalid: a template is a page's few regions, and the areas
// are found by walking every cell.
inline constexpr size_t kMaxGridTemplateCells = 10000;

// `none` (a template of no rows), or one string per row, each of the same number of cells (names, or runs of "."
// for cells of no area), every name covering a rectangle; nothing when the value is none of these.
std::optional<GridTemplateAreas> parse_grid_template_areas(const css::TokenList& tokens);

}  // namespace vellumdex::style
