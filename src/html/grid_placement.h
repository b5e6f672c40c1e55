#pragma once
// Where grid items stand: the tracks each covers on both axes, read from the lines, spans and names its style
// gives, and the cell (numbered row by row) each starts at, placed as CSS places items.
#include <cstdint>
#include <optional>
#include <vector>

#include "style/cascade/style_resolver.h"
#include "style/computed_style.h"

namespace vellumdex::html {

// The largest grid cell an item may be placed in explicitly: every empty cell before the last occupied one
// becomes a spacer laid out on every pass, so a placement far down (grid-row-start: 100000000) would make
// millions of them. A placement past it is dropped (the item is auto-placed) and a "grid.placement_capped"
// debug event says so.
inline constexpr uint64_t kMaxGridCellIndex = 10000;

// The most rows an item spans: rows it spans below its first only keep other items out of their cells, and each
// placement tests every cell an item would cover, so a span of thousands would cost that much per item for
// nothing a page shows.
inline constexpr uint64_t kMaxGridRowSpan = 100;

// An item's tracks on one axis: the first (from 0; none: placed automatically) and how many.
struct GridTrackSpan {
  std::optional<uint64_t> start;
  uint64_t span = 1;
};

struct GridItemArea {
  GridTrackSpan row;
  GridTrackSpan column;
};

// The tracks `item` covers in `container`, a grid of `columns` columns: a start and an end line each a number
// (negative counting back from the explicit grid's last line), `span N`, an area's name, or a line's name with a
// number or without (the template's names and its areas' `name-start` and `name-end`). Spans are at most the
// columns and kMaxGridRowSpan rows; an item spanning columns past the last starts early enough to end there.
GridItemArea grid_item_area(const style::ComputedStyle& item, const style::ComputedStyle& container,
                            uint32_t columns);

// The rows the container's template lists: its track list's or its areas' strings, whichever are more.
uint32_t explicit_grid_rows(const style::ComputedStyle& container);

// The first cell of each item, in the order given, placed as CSS places items: items with both lines first,
// where they stand (two may share a first cell; one whose cells collide otherwise with those of an item before it
// takes the next free cells after its own), then items with a row line alone at the first free columns of their
// rows, then the rest in document order by a cursor that starts at the first cell and never goes back, an item
// with a column line alone keeping its column and moving down to the first free rows. Each item keeps the cells
// it covers from the items placed after it.
std::vector<uint64_t> place_grid_items(const std::vector<GridItemArea>& areas, uint64_t columns,
                                       const style::StyleResolver& resolver);

}  // namespace vellumdex::html
