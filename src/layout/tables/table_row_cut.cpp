// Cutting a table row taller than the page across its cells: every cell is cut at the same height, a text cell
// after its last whole line, a cell with content through the content's own split, and what is below the cut
// continues in the row's next part, top-aligned.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "layout/boxes/container_layout.h"
#include "layout/pagination/frame.h"
#include "layout/pagination/page_cap.h"
#include "layout/tables/table_cell_boxes.h"
#include "layout/tables/table_flowable.h"

namespace vellumdex::flowable {
namespace {

std::string join_lines(const std::vector<LineLayout>& lines, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (i > from) out += '\n';
    out += lines[i].text;
  }
  return out;
}

// Gives the part the lines it holds at the width they were laid out for, so that it is not laid out again.
void seed_lines(TableCell& part, const std::vector<LineLayout>& lines, size_t from, size_t to, Pt inner) {
  auto held = std::make_shared<const std::vector<LineLayout>>(lines.begin() + static_cast<ptrdiff_t>(from),
                                                              lines.begin() + static_cast<ptrdiff_t>(to));
  const int64_t key = pt_max(inner, Pt::new_pt(1)).to_millis();
  part.layout_cache->with([&](TextLayoutCache& c) { c.insert(key, std::move(held)); });
}

// How many lines of height `line_height` fit `room`.
size_t lines_fitting(Pt room, Pt line_height, size_t count) {
  if (!(line_height > Pt{})) return count;
  if (!(room > Pt{})) return 0;
  const int64_t n = room.to_millis() / line_height.to_millis();
  return n < 0 ? 0 : std::min(count, static_cast<size_t>(n));
}

}  // namespace

std::optional<RowCut> cut_table_row(const TableFlowable& table, const TableRow& row, const RowPosition& position,
                                    const std::vector<Pt>& widths, Pt height) {
  if (!(height > Pt{}) || !table_row_visible(row)) return std::nullopt;
  RowCut cut;
  cut.head.reserve(row.size());
  cut.tail.reserve(row.size());
  for (const TableCell& cell : row) {
    TableCell head = cell.shell();
    TableCell tail = cell.shell();
    head.min_height = pt_min(cell.min_height, height);
    tail.min_height = pt_max(cell.min_height - height, Pt{});
    // The parts share out the cell's own height through their least heights (set below).
    head.given_height = Pt{};
    tail.given_height = Pt{};
    tail.vertical_align = kCellVAlignTop;
    cut.head.push_back(std::move(head));
    cut.tail.push_back(std::move(tail));
  }

  bool progress = false;
  bool tail_empty = true;
  std::vector<bool> placed(row.size(), false);
  // The column sums are made once per cut: asking each cell's collapsed borders through the widths alone
  // would cost the column count per cell.
  const ColumnSums sums(widths);
  auto borders = [&](const TableCell& cell, size_t start, size_t span, Pt width) {
    return table.cell_border_widths(cell, position, start, span, widths, sums, width);
  };
  bool past_cap = false;
  for_each_cell_box(row, widths, borders, [&](const CellBoxMetrics& m) {
    const TableCell& cell = row[m.index];
    placed[m.index] = true;
    TableCell& head = cut.head[m.index];
    TableCell& tail = cut.tail[m.index];
    // A height set on the row or the cell is shared out too.
    const Pt least = cell_least_height(cell, m);
    head.min_height = pt_min(least, height);
    tail.min_height = pt_max(least - height, Pt{});
    if (least > height) progress = true;
    if (!doc_template::given_height_within_page_cap(tail.min_height, nullptr, "a table cell")) past_cap = true;
    if (past_cap) return;
    const Pt room = height - m.top - m.bottom;
    if (cell.content) {
      const Pt full = cell.content->wrap(m.inner, kUnboundedHeight).height;
      if (full <= room) {
        head.content = cell.content->clone_box();
        progress = true;
        return;
      }
      if (room > Pt{}) {
        std::optional<SplitParts> parts = cell.content->split(m.inner, room);
        if (parts && parts->first && parts->rest && parts->first->wrap(m.inner, room).height > Pt{}) {
          head.content = std::move(parts->first);
          tail.content = std::move(parts->rest);
          progress = true;
          tail_empty = false;
          return;
        }
      }
      // Content that cannot be cut moves whole below the cut.
      tail.content = cell.content->clone_box();
      tail_empty = false;
      return;
    }
    const LaidOutLines lines = cell.layout_lines(m.inner);
    size_t fit = lines_fitting(room, cell.line_height, lines->size());
    // A line taller than the room, on an empty frame's last resort: the line goes above the cut alone, past the
    // page edge, and the lines after it continue below the cut.
    if (fit == 0 && room > Pt{} && frame::oversized_first_part_allowed()) fit = 1;
    if (fit >= lines->size()) {
      head.text = cell.text;
      head.layout_cache = cell.layout_cache;
      progress = progress || !cell.text.empty();
      return;
    }
    if (fit > 0) {
      head.text = join_lines(*lines, 0, fit);
      seed_lines(head, *lines, 0, fit, m.inner);
      progress = true;
    }
    tail.text = join_lines(*lines, fit, lines->size());
    seed_lines(tail, *lines, fit, lines->size(), m.inner);
    tail_empty = false;
  });
  if (past_cap) return std::nullopt;
  // Cells without width draw nothing; they stay whole above the cut.
  for (size_t i = 0; i < row.size(); ++i) {
    if (!placed[i]) cut.head[i] = row[i];
  }
  for (const TableCell& cell : cut.tail) tail_empty = tail_empty && cell.min_height <= Pt{};
  if (!progress) return std::nullopt;
  cut.tail_empty = tail_empty;
  return cut;
}

}  // namespace vellumdex::flowable
