// Table row heights: each cell's box (padding and borders) around its text lines or nested content, the row as
// tall as its tallest cell, and the lines each text cell draws.
#include <array>

#include "layout/container_layout.h"
#include "layout/table_flowable.h"
#include "layout/text_measure.h"

namespace vellumdex::flowable {
namespace {

// Measures a row; `borders(cell, start, span)` gives the four border widths (top, right, bottom, left).
template <typename Borders>
RowLayout measure_cells(const TableRow& cells, const std::vector<Pt>& widths, Borders&& borders) {
  RowLayout out;
  // A row that is not visible returns with `lines` empty, so there is no entry per cell to index.
  if (!table_row_visible(cells)) return out;
  // One entry per cell. Those of cells with nested content or without width stay unset.
  out.lines.resize(cells.size());
  const size_t ncols = widths.size();
  size_t cursor = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const TableCell& cell = cells[i];
    const size_t start = cursor;
    const size_t span = table_cell_span(cell.colspan, start, ncols);
    // The cursor moves on before a cell can be skipped, so the cells after it keep their columns.
    cursor += span;
    Pt width;
    // Columns past the end of `widths` count as 0.
    for (size_t j = start; j < start + span; ++j) width = width + (j < ncols ? widths[j] : Pt{});
    // A cell without width adds nothing to the row, not even its min_height.
    if (width <= Pt{}) continue;

    const Pt fs = cell.style.font_size, rfs = cell.root_font_size;
    // Padding on all four sides is resolved against the cell's width, top and bottom included.
    auto res = [&](const LengthSpec& l) { return l.resolve_height(width, fs, rfs); };
    const std::array<Pt, 4> b = borders(cell, start, span, width);
    const Pt top = res(cell.padding[0]) + b[0];
    const Pt right = res(cell.padding[1]) + b[1];
    const Pt bottom = res(cell.padding[2]) + b[2];
    const Pt left = res(cell.padding[3]) + b[3];
    // A width of 100 with 5 of padding and 1 of border on each side leaves 88. Where they exceed
    // the width, the content gets 0.
    const Pt inner = pt_max(width - left - right, Pt{});

    Pt content_height;
    if (cell.content) {
      content_height = cell.content->wrap(inner, kUnboundedHeight).height;
    } else {
      LaidOutLines lines = cell.layout_lines(inner);
      content_height = pt_times_count(cell.line_height, lines->size());
      out.lines[i] = std::move(lines);
    }
    // The minimum height includes padding and borders: three lines of 12 with 6 above and below
    // make 48, and a minimum of 60 lifts that to 60.
    const Pt cell_height = pt_max(cell.min_height, top + content_height + bottom);
    out.height = pt_max(out.height, cell_height);
  }
  out.height = pt_max(out.height, Pt{});
  return out;
}

}  // namespace

RowLayout TableLayoutCache::row_height_and_lines(const TableRow& cells, const std::vector<Pt>& widths) {
  // Separate borders come from the cell alone, so the column and span are ignored.
  return measure_cells(cells, widths, [](const TableCell& cell, size_t, size_t, Pt width) {
    std::array<Pt, 4> b;
    for (size_t s = 0; s < 4; ++s) {
      b[s] = cell.border_widths[s].resolve_height(width, cell.style.font_size, cell.root_font_size);
    }
    return b;
  });
}

RowLayout TableFlowable::measure_row(const TableRow& cells, const RowPosition& position,
                                     const std::vector<Pt>& widths) const {
  // Collapsed borders depend on where the row and cell stand, so only that mode needs the
  // position.
  if (border_collapse == BorderCollapseMode::Separate) return TableLayoutCache::row_height_and_lines(cells, widths);
  return measure_cells(cells, widths, [&](const TableCell& cell, size_t start, size_t span, Pt) {
    return collapsed_border_at(position, start, span, widths, cell).widths;
  });
}

RowLayout TableFlowable::row_height_and_lines_for_draw_index(size_t draw_index, const TableRow& cells,
                                                             const std::vector<Pt>& widths) const {
  RowPosition position = position_of(draw_index);
  // The position must point to the row passed in, so that borders are worked out for the cells
  // being measured. The pointer is used only during this call.
  position.row = &cells;
  return measure_row(cells, position, widths);
}

Pt TableFlowable::row_height_for_draw_index(size_t draw_index, const TableRow& cells,
                                            const std::vector<Pt>& widths) const {
  // This lays out the whole row and drops the lines, so a caller that needs both should take them
  // from one call of the method above.
  return row_height_and_lines_for_draw_index(draw_index, cells, widths).height;
}

}  // namespace vellumdex::flowable
