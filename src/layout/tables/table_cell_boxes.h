#pragma once
// The boxes of a row's cells at the column widths: where each cell starts, how many columns it spans, its box
// width and the insets (padding and borders) around its content. Shared by measuring and cutting rows.
#include <array>
#include <cstddef>
#include <vector>

#include "core/types.h"
#include "core/utf8.h"
#include "layout/tables/table_flowable.h"

namespace vellumdex::flowable {

struct CellBoxMetrics {
  size_t index = 0;  // the cell's index in its row
  size_t start = 0;  // its first column
  size_t span = 1;
  Pt width;          // over its columns
  Pt top, right, bottom, left;
  Pt inner;          // the content width
};

// The least height of a cell's box at its insets: its row's given height, and its own.
inline Pt cell_least_height(const TableCell& cell, const CellBoxMetrics& m) {
  if (!(cell.given_height > Pt{})) return cell.min_height;
  const Pt own = cell.given_height_border_box ? cell.given_height : cell.given_height + m.top + m.bottom;
  return pt_max(cell.min_height, own);
}

// A cell's own border widths under the separate model.
inline std::array<Pt, 4> separate_border_widths(const TableCell& cell, Pt width) {
  std::array<Pt, 4> b;
  for (size_t s = 0; s < 4; ++s) b[s] = cell.border_widths[s].resolve_height(width, cell.style.font_size, cell.root_font_size);
  return b;
}

// Whether a cell whose columns got no width still holds words to show: its columns are not all collapsed (a
// fixed layout's given widths took the table's whole width), and its text is more than white space. They stand
// from the cell's place, each word whole on a line of its own, and the row is as tall as they are.
inline bool cell_shows_words_without_width(const TableCell& cell, size_t start, size_t span, size_t ncols,
                                           const std::vector<bool>& collapsed) {
  if (cell.content || utf8::trim_ascii_whitespace(cell.text).empty()) return false;
  for (size_t j = start; j < start + span && j < ncols; ++j) {
    if (j >= collapsed.size() || !collapsed[j]) return true;
  }
  return false;
}

// Calls f(metrics) for each cell standing in the table's columns, left to right. A cell of no width still gives
// its row its height, its content's at no width and its padding's and borders' (an empty spacer cell of given
// height, the words of a column a fixed layout's given widths left no room, a collapsed column's cell), as
// browsers do. `borders(cell, start, span, width)` gives the four border widths (top, right, bottom, left).
template <typename Borders, typename F>
void for_each_cell_box(const TableRow& cells, const std::vector<Pt>& widths, Borders&& borders, F&& f) {
  const size_t ncols = widths.size();
  size_t cursor = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const TableCell& cell = cells[i];
    CellBoxMetrics m;
    m.index = i;
    m.start = cursor;
    m.span = table_cell_span(cell.colspan, m.start, ncols);
    cursor += m.span;
    for (size_t j = m.start; j < m.start + m.span; ++j) m.width = m.width + (j < ncols ? widths[j] : Pt{});
    if (m.width <= Pt{}) {
      if (m.start >= ncols) continue;
      m.width = Pt{};
    }

    const Pt fs = cell.style.font_size, rfs = cell.root_font_size;
    auto res = [&](const LengthSpec& l) { return l.resolve_height(m.width, fs, rfs); };
    const std::array<Pt, 4> b = borders(cell, m.start, m.span, m.width);
    m.top = res(cell.padding[0]) + b[0];
    m.right = res(cell.padding[1]) + b[1];
    m.bottom = res(cell.padding[2]) + b[2];
    m.left = res(cell.padding[3]) + b[3];
    m.inner = pt_max(m.width - m.left - m.right, Pt{});
    f(m);
  }
}

}  // namespace vellumdex::flowable
