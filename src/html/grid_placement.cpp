#include "html/grid_placement.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vellumdex::html {
namespace {

using style::ComputedStyle;
using style::GridLineSide;

uint64_t sat_add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
uint64_t sat_mul(uint64_t a, uint64_t b) { return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b; }

bool is_edge_name(std::string_view name, std::string_view area, std::string_view suffix) {
  return name.size() == area.size() + suffix.size() && name.substr(0, area.size()) == area &&
         name.substr(area.size()) == suffix;
}

// The lines of that name on one axis, from 1, in order: those the track list names, and the first line of each
// area of the template (`area-start`) and the line after its last (`area-end`), as CSS names them.
std::vector<uint64_t> lines_named(const ComputedStyle& container, std::string_view name, bool row) {
  std::vector<uint64_t> out;
  for (const style::GridNamedLine& l : (row ? container.grid_row_lines : container.grid_column_lines).lines) {
    if (l.name == name) out.push_back(uint64_t{l.line} + 1);
  }
  for (const style::GridNamedArea& a : container.grid_template_areas.areas) {
    const uint64_t first = uint64_t{row ? a.row : a.column} + 1;
    if (is_edge_name(name, a.name, "-start")) out.push_back(first);
    if (is_edge_name(name, a.name, "-end")) out.push_back(first + uint64_t{row ? a.rows : a.columns});
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The line a name gives an item on one axis, from 1, over `tracks` explicit tracks. A name alone is first the
// edge of an area of that name (its `name-start` line for a start, its `name-end` line for an end, whether an area
// of the template or a pair of lines of the track list makes it), else the first line of that name; a number with
// it picks that line of the name's lines (negative: counting back from the last). Past the lines of that name,
// CSS names every line beyond the explicit grid so: on the row axis the item then comes after every named area,
// never ahead of them; lines before the first stand at the first. A name no line carries says nothing at the end,
// nor on the column axis (the columns are the template's only): the item takes the first free cell of its row.
std::optional<uint64_t> named_line(const ComputedStyle& container, std::string_view name, int32_t count, bool row,
                                   bool end, uint64_t tracks) {
  if (name.empty()) return std::nullopt;
  if (count == 0) {
    const std::vector<uint64_t> edges = lines_named(container, std::string(name) + (end ? "-end" : "-start"), row);
    if (!edges.empty()) return edges.front();
    count = 1;
  }
  const std::vector<uint64_t> lines = lines_named(container, name, row);
  const uint64_t wanted = count > 0 ? static_cast<uint64_t>(count) : static_cast<uint64_t>(-int64_t{count});
  if (wanted <= lines.size()) return count > 0 ? lines[wanted - 1] : lines[lines.size() - wanted];
  if (lines.empty() && (!row || end)) return std::nullopt;
  if (count < 0) return 1;
  return sat_add(tracks + 1, wanted - lines.size());
}

// A line number, negative counting back from the last of `tracks` explicit tracks, as a line from 1; lines
// before the first stand at the first.
uint64_t numbered_line(int32_t line, uint64_t tracks) {
  if (line > 0) return static_cast<uint64_t>(line);
  const int64_t from_start = static_cast<int64_t>(tracks) + 2 + int64_t{line};
  return from_start < 1 ? 1 : static_cast<uint64_t>(from_start);
}

// One axis: the start as a positive number or a name (the style's start fields), the rest of the start and the
// end, over `tracks` explicit tracks.
GridTrackSpan track_span(const ComputedStyle& container, std::optional<uint32_t> start_number,
                         const std::string& start_name, const GridLineSide& start_side, const GridLineSide& end,
                         bool row, uint64_t tracks) {
  std::optional<uint64_t> first;  // lines, from 1
  if (start_number) first = std::max<uint64_t>(*start_number, 1);
  else if (!start_name.empty()) first = named_line(container, start_name, start_side.line, row, false, tracks);
  else if (start_side.line != 0) first = numbered_line(start_side.line, tracks);
  std::optional<uint64_t> last;
  if (!end.name.empty()) last = named_line(container, end.name, end.line, row, true, tracks);
  else if (end.line != 0) last = numbered_line(end.line, tracks);
  GridTrackSpan out;
  if (first && last) {
    if (*last < *first) std::swap(first, last);
    out.span = std::max<uint64_t>(*last - *first, 1);
  } else if (first) {
    out.span = std::max<uint64_t>(end.span, 1);
  } else if (last) {
    out.span = std::max<uint64_t>(start_side.span, 1);
    first = *last > out.span ? *last - out.span : 1;
  } else {
    out.span = std::max<uint64_t>(start_side.span != 0 ? start_side.span : end.span, 1);
  }
  if (first) out.start = *first - 1;
  return out;
}

}  // namespace

uint32_t explicit_grid_rows(const ComputedStyle& container) {
  return std::max(container.grid_rows.value_or(0), container.grid_template_areas.rows);
}

GridItemArea grid_item_area(const ComputedStyle& item, const ComputedStyle& container, uint32_t columns) {
  GridItemArea out;
  out.row = track_span(container, item.grid_row_start, item.grid_row_name, item.grid_row_start_side,
                       item.grid_row_end, true, explicit_grid_rows(container));
  out.column = track_span(container, item.grid_column_start, item.grid_column_name, item.grid_column_start_side,
                          item.grid_column_end, false, columns);
  out.row.span = std::min(out.row.span, kMaxGridRowSpan);
  const uint64_t column_count = std::max<uint32_t>(columns, 1);
  out.column.span = std::min(out.column.span, column_count);
  // The columns are the template's only: an item starting past the last, or spanning past it, starts early
  // enough to end at it (a start left past it would wrap into the next row's cells).
  if (out.column.start && *out.column.start + out.column.span > column_count) {
    out.column.start = column_count - out.column.span;
  }
  return out;
}

namespace {

class GridPlacer {
 public:
  GridPlacer(uint64_t columns, const style::StyleResolver& resolver) : columns_(columns), resolver_(resolver) {}

  std::vector<uint64_t> place(const std::vector<GridItemArea>& areas) {
    const size_t n = areas.size();
    std::vector<std::optional<uint64_t>> cells(n);
    // Cells past the cap that items asked for; they are placed as auto items and logged then.
    std::vector<std::optional<uint64_t>> capped(n);
    auto within_cap = [&](size_t i, uint64_t cell) -> std::optional<uint64_t> {
      if (cell <= kMaxGridCellIndex) return cell;
      capped[i] = cell;
      return std::nullopt;
    };
    for (size_t i = 0; i < n; ++i) {
      const GridItemArea& a = areas[i];
      if (!a.row.start || !a.column.start) continue;
      uint64_t cell = sat_add(sat_mul(*a.row.start, columns_), *a.column.start);
      // An item whose cells collide with those of an item placed before it, other than by starting at the same
      // cell, takes the next free cells after its own: the columns are the template's only, so the two cannot
      // stand over each other in one row of the layout (a browser draws them so).
      if (!shares(cell, a)) cell = next_fit(cell, a);
      cells[i] = within_cap(i, cell);
      if (cells[i]) occupy(*cells[i], a);
    }
    // Per row, the column after the last item this step put there.
    std::unordered_map<uint64_t, uint64_t> row_next;
    for (size_t i = 0; i < n; ++i) {
      const GridItemArea& a = areas[i];
      if (!a.row.start || a.column.start) continue;
      const uint64_t row = *a.row.start;
      uint64_t& next = row_next[row];
      uint64_t column = next;
      while (column < columns_ && !fits(sat_add(sat_mul(row, columns_), column), a)) ++column;
      // A full row takes the next free cells after it (the columns stay as many as the template lists).
      const uint64_t cell = next_fit(sat_add(sat_mul(row, columns_), column), a);
      cells[i] = within_cap(i, cell);
      if (!cells[i]) continue;
      next = sat_add(column, a.column.span);
      occupy(*cells[i], a);
    }
    uint64_t cursor = 0;
    for (size_t i = 0; i < n; ++i) {
      if (cells[i]) continue;
      const GridItemArea& a = areas[i];
      if (a.column.start && !a.row.start) {
        const uint64_t column = *a.column.start;
        uint64_t row = cursor / columns_;
        if (column < cursor % columns_) ++row;
        while (!fits(sat_add(sat_mul(row, columns_), column), a)) ++row;
        cells[i] = within_cap(i, sat_add(sat_mul(row, columns_), column));
      }
      if (!cells[i]) {
        while (!fits(cursor, a)) ++cursor;
        cells[i] = cursor;
        if (capped[i]) log_capped(*capped[i], cursor);
      }
      occupy(*cells[i], a);
      cursor = *cells[i];
    }
    std::vector<uint64_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = *cells[i];
    return out;
  }

 private:
  // Calls f on each cell the item covers from `cell` up to the cap, until f returns false; false then.
  template <typename F>
  bool each_cell(uint64_t cell, const GridItemArea& a, F&& f) const {
    for (uint64_t r = 0; r < a.row.span; ++r) {
      const uint64_t row_first = sat_add(cell, sat_mul(r, columns_));
      if (row_first > kMaxGridCellIndex) break;
      for (uint64_t c = 0; c < a.column.span; ++c) {
        if (!f(sat_add(row_first, c))) return false;
      }
    }
    return true;
  }
  // Whether the item fits at `cell`: within its row's columns and on no cell another item covers.
  bool fits(uint64_t cell, const GridItemArea& a) const {
    if (a.column.span > 1 && cell % columns_ + a.column.span > columns_) return false;
    return each_cell(cell, a, [&](uint64_t c) { return occupied_.count(c) == 0; });
  }
  // Whether the item may stand at `cell`: each cell it covers is free or covered by an item starting at that
  // same cell (the items sharing a cell are set one under the other there).
  bool shares(uint64_t cell, const GridItemArea& a) const {
    if (a.column.span > 1 && cell % columns_ + a.column.span > columns_) return false;
    return each_cell(cell, a, [&](uint64_t c) {
      const auto it = occupied_.find(c);
      return it == occupied_.end() || it->second == cell;
    });
  }
  // The first cell from `cell` on where the item fits. The scan starts past the cells before the first free
  // one, so items that all collide near the grid's start cost in proportion to their number, not its square.
  uint64_t next_fit(uint64_t cell, const GridItemArea& a) const {
    cell = std::max(cell, first_free_);
    while (!fits(cell, a)) ++cell;
    return cell;
  }
  void occupy(uint64_t cell, const GridItemArea& a) {
    each_cell(cell, a, [&](uint64_t c) {
      occupied_.emplace(c, cell);
      return true;
    });
    while (occupied_.count(first_free_) != 0) ++first_free_;
  }
  void log_capped(uint64_t cell, uint64_t placed) const {
    if (!resolver_.debug_logger) return;
    resolver_.debug_logger->log_json("{\"type\":\"grid.placement_capped\",\"cell\":" + std::to_string(cell) +
                                     ",\"cap\":" + std::to_string(kMaxGridCellIndex) +
                                     ",\"placed\":" + std::to_string(placed) + "}");
  }

  uint64_t columns_;
  const style::StyleResolver& resolver_;
  std::unordered_map<uint64_t, uint64_t> occupied_;  // each covered cell, with the first cell of its item
  uint64_t first_free_ = 0;  // every cell before it is covered
};

}  // namespace

std::vector<uint64_t> place_grid_items(const std::vector<GridItemArea>& areas, uint64_t columns,
                                       const style::StyleResolver& resolver) {
  return GridPlacer(std::max<uint64_t>(columns, 1), resolver).place(areas);
}

}  // namespace vellumdex::html
