#pragma once
// Reader of the track sizes of a grid track list (`200px 1fr`, `minmax(0, 1fr)`, `repeat(3, 1fr)`, ...).
#include <cstddef>
#include <optional>

#include "css/token_list.h"
#include "style/grid_track_sizes.h"

namespace vellumdex::style {

// The most tracks a list keeps sizes for: a list of more is laid out in equal columns, so that repeat() cannot
// make millions of them to size on every layout.
inline constexpr size_t kMaxGridTrackSizes = 1000;

// The sizes of the tracks a track list gives, read up to its first "/": a length or percentage, `Nfr`, `auto`,
// `min-content`, `max-content`, `minmax(min, max)` and `fit-content(length)`, line names skipped; repeat() with a
// count repeats its tracks, and an auto-fill or auto-fit repeat() is one `1fr` track, as the engine counts it.
// Empty when a track cannot be read or the list is longer than kMaxGridTrackSizes.
GridTrackList grid_track_sizes_of(const css::TokenList& tokens);

// One track size written as one token (a row's size in the strings form of grid-template); nothing if unreadable.
std::optional<GridTrackSize> grid_track_size_of(const css::TokenItem& item);

}  // namespace vellumdex::style
