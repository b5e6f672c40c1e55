// Cutting a table row taller than the page across its cells: every cell is cut at the same height, a text cell
// after its last whole line, a cell with content through the content's own split, and what is below the cut
// continues in the row's next part, top-aligned. Where only the row's height runs on past the cut, the parts
// read the row's own cells instead of copies: a row of many cells cut over many pages is held once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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
                                    const std::vector<Pt>& widths, Pt height, std::optional<Pt> page_room) {
  if (!(height > Pt{}) || !table_row_visible(row)) return std::nullopt;
  // A part sharing its cells reads them through its reading: least heights shifted and capped, shells without
  // text or content.
  const RowPartReading* part = position.part;
  const bool shells = part_holds_shells(part);
  auto content_of = [&](const TableCell& c) { return shells ? nullptr : c.content.get(); };
  auto text_of = [&](const TableCell& c) -> const std::string& {
    static const std::string kNone;
    return shells ? kNone : c.text;
  };

  RowCut cut;
  bool progress = false;
  bool tail_empty = true;
  // The column sums are made once per cut: asking each cell's collapsed borders through the widths alone
  // would cost the column count per cell.
  const ColumnSums sums(widths);
  auto borders = [&](const TableCell& cell, size_t start, size_t span, Pt width) {
    return table.cell_border_widths(cell, position, start, span, widths, sums, width);
  };
  bool past_cap = false;
  // First whether every cell's content fits above the cut: then the parts share the row's cells, read up to the
  // cut and as shells below it, and no cell is copied (a part with a cap of its own is copied, as its reading
  // below the cap would need another).
  bool whole = !(part && part->cap);
  for_each_cell_box(row, widths, borders, [&](const CellBoxMetrics& m) {
    const TableCell& cell = row[m.index];
    const Pt least = part_least_height(cell, cell_least_height(cell, m), part);
    if (least > height) progress = true;
    if (!doc_template::given_height_within_page_cap(pt_max(least - height, Pt{}), nullptr, "a table cell")) {
      past_cap = true;
    }
    if (past_cap || !whole) return;
    const Pt room = height - m.top - m.bottom;
    if (const Flowable* content = content_of(cell)) {
      if (content->wrap(m.inner, kUnboundedHeight).height <= room) {
        progress = true;
        cut.content_above = true;
      } else {
        whole = false;
      }
      return;
    }
    const LaidOutLines lines = shells ? empty_cell_lines() : cell.layout_lines(m.inner);
    size_t fit = lines_fitting(room, cell.line_height, lines->size());
    if (fit == 0 && room > Pt{} && frame::oversized_first_part_allowed()) fit = 1;
    if (fit < lines->size()) whole = false;
    progress = progress || !text_of(cell).empty();
    cut.content_above = cut.content_above || !text_of(cell).empty();
  });
  if (past_cap) return std::nullopt;
  if (whole) {
    if (!progress) return std::nullopt;
    std::vector<bool> placed(row.size(), false);
    for_each_cell_box(row, widths, borders, [&](const CellBoxMetrics& m) {
      const TableCell& cell = row[m.index];
      placed[m.index] = true;
      tail_empty = tail_empty && part_least_height(cell, cell_least_height(cell, m), part) <= height;
    });
    for (size_t i = 0; i < row.size(); ++i) {
      if (!placed[i]) tail_empty = tail_empty && part_least_height(row[i], row[i].min_height, part) <= height;
    }
    cut.shared = true;
    cut.tail_empty = tail_empty;
    return cut;
  }

  // Cut as browsers cut a row that fits a page (the caller holds orphans and widows): a cell that shows content
  // but would keep none of it above the cut (too few lines for its orphans, a box kept together, a nested table
  // whose first row does not fit) moves on whole and takes the row with it. Browsers leave a cut cell's bottom
  // padding and border to its last part, so they judge that by the room down to the cut (a cell whose content
  // ends there while its edges do not fit moves the row on whole, as no break stands between content and its
  // bottom edges): where the cell keeps something there, the row is cut, as far as its own edges leave room here.
  const bool held =
      frame::orphans_and_widows_held() && frame::content_above() && !frame::oversized_first_part_allowed();
  bool row_moves = false;
  progress = false;
  tail_empty = true;
  cut.content_above = false;
  cut.head.reserve(row.size());
  cut.tail.reserve(row.size());
  for (const TableCell& cell : row) {
    TableCell head = cell.shell();
    TableCell tail = cell.shell();
    const Pt least = part_least_height(cell, cell.min_height, part);
    head.min_height = pt_min(least, height);
    tail.min_height = pt_max(least - height, Pt{});
    // The parts share out the cell's own height through their least heights (set below).
    head.given_height = Pt{};
    tail.given_height = Pt{};
    tail.vertical_align = kCellVAlignTop;
    if (shells) head.vertical_align = kCellVAlignTop;
    cut.head.push_back(std::move(head));
    cut.tail.push_back(std::move(tail));
  }

  std::vector<bool> placed(row.size(), false);
  for_each_cell_box(row, widths, borders, [&](const CellBoxMetrics& m) {
    const TableCell& cell = row[m.index];
    placed[m.index] = true;
    if (row_moves) return;
    TableCell& head = cut.head[m.index];
    TableCell& tail = cut.tail[m.index];
    // A height set on the row or the cell is shared out too.
    const Pt least = part_least_height(cell, cell_least_height(cell, m), part);
    head.min_height = pt_min(least, height);
    tail.min_height = pt_max(least - height, Pt{});
    if (least > height) progress = true;
    const Pt room = height - m.top - m.bottom;
    const Pt sliced_room = height - m.top;
    if (const Flowable* content = content_of(cell)) {
      const Pt full = content->wrap(m.inner, kUnboundedHeight).height;
      if (full <= room) {
        head.content = content->clone_box();
        progress = true;
        cut.content_above = true;
        return;
      }
      // No break stands between a box's last content and its bottom edges: content ending above the cut whose edges
      // do not fit there takes the row on whole, whatever its orphans.
      if (held && full <= sliced_room && content->shows_content()) {
        row_moves = true;
        return;
      }
      // The content goes on in this cell on the next page, under the cell's edges: that is the page it may move
      // whole to. Content that would not fit it whole is cut here, never moved and then cut all the same.
      std::optional<frame::FrameHeightScope> cell_page;
      if (page_room) cell_page.emplace(pt_max(*page_room - m.top - m.bottom, Pt{}));
      auto keeps_some = [&](const std::optional<SplitParts>& parts, Pt within) {
        return parts && parts->first && parts->rest && parts->first->wrap(m.inner, within).height > Pt{};
      };
      std::optional<SplitParts> parts;
      if (room > Pt{}) parts = content->split(m.inner, room);
      bool browser_cuts = false;
      if (held && !keeps_some(parts, room) && m.bottom > Pt{} && sliced_room > Pt{}) {
        browser_cuts = keeps_some(content->split(m.inner, sliced_room), sliced_room);
        if (browser_cuts && room > Pt{}) {
          const frame::OrphansAndWidowsHeldScope loose(false);
          parts = content->split(m.inner, room);
        }
      }
      if (keeps_some(parts, room)) {
        head.content = std::move(parts->first);
        tail.content = std::move(parts->rest);
        progress = true;
        cut.content_above = true;
        tail_empty = false;
        return;
      }
      if (held && !browser_cuts && content->shows_content()) {
        row_moves = true;
        return;
      }
      // Content that cannot be cut moves whole below the cut.
      tail.content = content->clone_box();
      tail_empty = false;
      return;
    }
    const LaidOutLines lines = shells ? empty_cell_lines() : cell.layout_lines(m.inner);
    size_t fit = lines_fitting(room, cell.line_height, lines->size());
    // A line taller than the room, on an empty frame's last resort: the line goes above the cut alone, past the
    // page edge, and the lines after it continue below the cut.
    if (fit == 0 && room > Pt{} && frame::oversized_first_part_allowed()) fit = 1;
    if (fit >= lines->size()) {
      if (!shells) {
        head.text = cell.text;
        head.layout_cache = cell.layout_cache;
      }
      progress = progress || !text_of(cell).empty();
      cut.content_above = cut.content_above || !text_of(cell).empty();
      return;
    }
    if (held && !text_of(cell).empty()) {
      const size_t total = lines->size();
      const size_t browser_fit = lines_fitting(sliced_room, cell.line_height, total);
      if (browser_fit == total) {
        row_moves = true;  // its lines end above the cut, its bottom edges do not (as for content above)
        return;
      }
      const std::optional<uint64_t> kept =
          frame::lines_kept_holding_orphans(browser_fit, total, cell.orphans, cell.widows);
      if (!kept) {
        row_moves = true;
        return;
      }
      fit = std::min(fit, static_cast<size_t>(*kept));
    }
    if (fit > 0) {
      head.text = join_lines(*lines, 0, fit);
      seed_lines(head, *lines, 0, fit, m.inner);
      progress = true;
      cut.content_above = true;
    }
    tail.text = join_lines(*lines, fit, lines->size());
    seed_lines(tail, *lines, fit, lines->size(), m.inner);
    tail_empty = false;
  });
  // Cells past the table's columns draw nothing; they stay whole above the cut (as their part reads them).
  for (size_t i = 0; i < row.size(); ++i) {
    if (!placed[i] && !shells) cut.head[i] = row[i];
  }
  if (row_moves) return std::nullopt;
  for (const TableCell& cell : cut.tail) tail_empty = tail_empty && cell.min_height <= Pt{};
  if (!progress) return std::nullopt;
  cut.tail_empty = tail_empty;
  return cut;
}

}  // namespace vellumdex::flowable
