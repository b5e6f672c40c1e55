// Table row heights: each cell's box (padding and borders) around its text lines or nested content, the row as
// tall as its tallest cell, and the lines each text cell draws.
#include <array>

#include "layout/boxes/container_layout.h"
#include "layout/tables/table_cell_boxes.h"
#include "layout/tables/table_flowable.h"
#include "layout/text/text_measure.h"

namespace vellumdex::flowable {
namespace {

// Measures a row; `borders(cell, start, span)` gives the four border widths (top, right, bottom, left).
// `part`: how a part of a cut row sharing its cells reads them.
template <typename Borders>
RowLayout measure_cells(const TableRow& cells, const std::vector<Pt>& widths, Borders&& borders,
                        const RowPartReading* part = nullptr) {
  RowLayout out;
  // This return comes before `lines` is sized, so a row that is not visible has no entry per cell
  // to index.
  if (!table_row_visible(cells)) return out;
  // There is a slot for each cell, so indexes match the row's; a cell measured through its nested
  // content leaves its slot as created.
  out.lines.resize(cells.size());
  // `part` may be null here, for a row that is not a cut part. With shells, text and nested
  // content both go unmeasured and each cell counts as empty lines.
  const bool shells = part_holds_shells(part);
  for_each_cell_box(cells, widths, borders, [&](const CellBoxMetrics& m) {
    const TableCell& cell = cells[m.index];
    Pt content_height;
    if (cell.content && !shells) {
      // The unbounded height lets nested content report what it needs at this width, not what a
      // page has left.
      content_height = cell.content->wrap(m.inner, kUnboundedHeight).height;
    } else {
      LaidOutLines lines = shells ? empty_cell_lines() : cell.layout_lines(m.inner);
      // The count must be read before `lines` is moved into the result below.
      content_height = pt_times_count(cell.line_height, lines->size());
      out.lines[m.index] = std::move(lines);
    }
    // The least height bounds the whole box, not just its content: with 5 above, 36 of text and 5
    // below the box is 46, but a least height of 60 makes it 60.
    const Pt least = part_least_height(cell, cell_least_height(cell, m), part);
    const Pt cell_height = pt_max(least, m.top + content_height + m.bottom);
    out.height = pt_max(out.height, cell_height);
  });
  out.height = pt_max(out.height, Pt{});
  return out;
}

}  // namespace

RowLayout TableLayoutCache::row_height_and_lines(const TableRow& cells, const std::vector<Pt>& widths) {
  return measure_cells(cells, widths,
                       [](const TableCell& cell, size_t, size_t, Pt width) { return separate_border_widths(cell, width); });
}

std::array<Pt, 4> TableFlowable::cell_border_widths(const TableCell& cell, const RowPosition& position, size_t start,
                                                    size_t span, const std::vector<Pt>& widths, Pt width) const {
  if (border_collapse == BorderCollapseMode::Separate) return separate_border_widths(cell, width);
  return collapsed_border_at(position, start, span, widths, cell).widths;
}

std::array<Pt, 4> TableFlowable::cell_border_widths(const TableCell& cell, const RowPosition& position, size_t start,
                                                    size_t span, const std::vector<Pt>& widths, const ColumnSums& sums,
                                                    Pt width) const {
  if (border_collapse == BorderCollapseMode::Separate) return separate_border_widths(cell, width);
  return collapsed_border_at(position, start, span, widths, sums, cell).widths;
}

RowLayout TableFlowable::measure_row(const TableRow& cells, const RowPosition& position,
                                     const std::vector<Pt>& widths) const {
  if (border_collapse == BorderCollapseMode::Separate) {
    // The shared function takes no part reading, so only a row that is not a cut part may go this
    // way.
    if (!position.part) return TableLayoutCache::row_height_and_lines(cells, widths);
    return measure_cells(
        cells, widths, [](const TableCell& cell, size_t, size_t, Pt width) { return separate_border_widths(cell, width); },
        position.part);
  }
  // Built once and shared by the border lookups of all the row's cells.
  const ColumnSums sums(widths);
  return measure_cells(
      cells, widths,
      [&](const TableCell& cell, size_t start, size_t span, Pt) {
        // The mode was settled above, so the separate-border case needs no second test here.
        return collapsed_border_at(position, start, span, widths, sums, cell).widths;
      },
      position.part);
}

RowLayout TableFlowable::row_height_and_lines_for_draw_index(size_t draw_index, const TableRow& cells,
                                                             const std::vector<Pt>& widths) const {
  RowPosition position = position_of(draw_index);
  // Borders must be resolved against the same cells that are measured, so the caller's row
  // replaces the one looked up. The pointer is used only during this call.
  position.row = &cells;
  return measure_row(cells, position, widths);
}

Pt TableFlowable::row_height_for_draw_index(size_t draw_index, const TableRow& cells,
                                            const std::vector<Pt>& widths) const {
  // Lays out the lines as well and drops them; a caller needing both should call the other method
  // once.
  return row_height_and_lines_for_draw_index(draw_index, cells, widths).height;
}

}  // namespace vellumdex::flowable
