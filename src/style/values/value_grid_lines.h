#pragma once
// Reader of the line names of a grid track list (`[full-start] 1fr [content-start] 3fr [content-end] ...`).
#include <cstddef>

#include "css/token_list.h"
#include "style/grid_line_names.h"

namespace vellumdex::style {

// The most names a track list keeps: a template names a few lines, and repeat() could multiply them by millions.
// Names past it are dropped (the lines after them keep their numbers).
inline constexpr size_t kMaxGridLineNames = 1000;

// The names a track list gives its lines, read up to its first "/": a name in brackets names the line between
// the tracks around it; repeat() with a count repeats its names with its tracks; an auto-fill or auto-fit repeat()
// counts as one track and names nothing, as the engine counts the tracks.
GridLineNames grid_line_names_of(const css::TokenList& tokens);

}  // namespace vellumdex::style
