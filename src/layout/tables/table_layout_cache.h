#pragma once
// The row-layout cache of a table: column widths, row heights and the laid-out lines of every cell, computed
// once per table data record for one column space, so that the wraps, splits and draws of the table and of all
// its fragments cost a few lookups. And the measured body-row heights that serve the other column spaces and
// collapsed borders.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/types.h"
#include "layout/tables/table_data.h"
#include "layout/text/text_layout_records.h"

namespace vellumdex::flowable {

// Per cell of a row, in cell order, the cell's shared lines; null for a cell without text lines (nested
// content, or no width). A collapsed row has an empty list.
using RowLines = std::vector<LaidOutLines>;

// One row's height and lines.
struct RowLayout {
  Pt height;
  RowLines lines;
};

// Counts of visible body rows: entry k counts the visible rows among body rows 0 .. k - 1 (a row is visible
// when it has no cells or its first cell is not collapsed).
std::vector<uint32_t> visible_body_row_prefix(const TableFlowableData& data);

struct TableLayoutCache {
  std::vector<Pt> column_widths;
  std::vector<Pt> header_row_heights;
  std::vector<Pt> body_row_heights;
  std::vector<RowLines> header_row_lines;
  std::vector<RowLines> body_row_lines;
  std::vector<Pt> body_row_offsets;  // running sums of body_row_heights; one entry more than there are rows
  std::vector<uint32_t> body_visible_prefix;
  int64_t avail_width_milli = 0;
  Pt header_height;
  TableLayoutMode layout_mode = TableLayoutMode::Auto;

  // Lays out every header and body row at the column widths for (avail_width, columns, mode); row sets of 32
  // rows or more are laid out on the worker pool, with results kept in row order.
  static TableLayoutCache build(const TableFlowableData& data, Pt avail_width, size_t columns, TableLayoutMode mode);

  bool matches(int64_t width_milli, size_t columns, TableLayoutMode mode) const {
    return avail_width_milli == width_milli && column_widths.size() == columns && layout_mode == mode;
  }

  // Height of one row measured with separate borders (no collapsed-border lookup), with the row's lines.
  static RowLayout row_height_and_lines(const TableRow& cells, const std::vector<Pt>& widths);
};

// Body-row heights at one column space. With separate borders these are the rows' heights; with collapsed
// borders they are the heights a row has inside a fragment, between two other draw rows (not the first draw
// row, and followed by the next body row); the first and last rows of a fragment are measured apart.
struct BodyRowHeights {
  int64_t width_milli = 0;
  size_t columns = 0;
  TableLayoutMode mode = TableLayoutMode::Auto;
  BorderCollapseMode collapse = BorderCollapseMode::Separate;
  std::vector<Pt> column_widths;
  std::vector<Pt> heights;
  std::vector<Pt> offsets;  // running sums of heights
  std::vector<uint32_t> visible_prefix;
};

// Row sets from this many rows on are laid out on the worker pool, and tables (header and body rows together)
// from this many rows on measure their cells there. A row of text cells takes a few microseconds: below a few
// hundred rows waking the pool costs more than it saves (a 50-row invoice rendered faster without it).
inline constexpr size_t kParallelRowLayoutThreshold = 256;
inline constexpr size_t kParallelColumnMeasureThreshold = 256;

}  // namespace vellumdex::flowable
