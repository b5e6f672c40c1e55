#pragma once
// The widths of a grid's columns, as CSS sizes grid tracks: each track starts at its minimum (a length, or the
// content of the items it holds alone), grows toward its maximum while room is left, `fr` tracks share the room
// the others leave, and tracks whose maximum is `auto` share what is still left when no `fr` track takes it.
// Items spanning several tracks widen the content-sized tracks they cross when those are too narrow for them.
// Content-sized tracks wider together than the room give the excess back (a browser lets them overflow).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/types.h"
#include "layout/grid_tracks.h"

namespace vellumdex::flowable {

// What one item asks of the tracks it covers, as outer widths.
struct GridItemWidths {
  uint32_t start = 0;  // its first track, from 0
  uint32_t span = 1;
  Pt min_content;
  Pt max_content;
  Pt minimum;  // its least width: its given minimum, else 0 for a scroll box, else its min-content width
};

// Which width the grid is sized for: a given one, or its own min-content or max-content width.
enum class GridSizingMode : uint8_t { Definite, MinContent, MaxContent };

struct GridTrackWidths {
  std::vector<Pt> widths;  // one per track
  // Every track is the same share of the room (`repeat(3, 1fr)`): the equal columns the engine has always drawn.
  bool equal_shares = false;
};

// The widths of `count` tracks (those past `tracks` are `auto`) holding `items`, with `gap` between neighbours,
// in `available` (Definite mode) or at the grid's own min-content or max-content width. Lengths resolve at the
// given font sizes; a percentage against `available`, and as `auto` when sizing the grid's own width.
GridTrackWidths size_grid_tracks(std::span<const GridTrackSize> tracks, uint32_t count,
                                 std::span<const GridItemWidths> items, Pt gap, GridSizingMode mode, Pt available,
                                 Pt font_size, Pt root_font_size);

}  // namespace vellumdex::flowable
