// The table's wrap (the height of a fragment at an available width) and split (between body rows, repeating the
// header rows in the rest when the table asks for it).
#include <algorithm>
#include <string>

#include "layout/boxes/container_layout.h"
#include "layout/pagination/frame.h"
#include "layout/perf_context.h"
#include "layout/table_debug.h"
#include "layout/tables/table_flowable.h"
#include "layout/tables/table_fragment.h"
#include "layout/text/text_measure.h"

namespace vellumdex::flowable {

namespace {

std::vector<RowBreak>::const_iterator breaks_from(const std::vector<RowBreak>& breaks, size_t row) {
  return std::lower_bound(breaks.begin(), breaks.end(), row, [](const RowBreak& b, size_t r) { return b.row < r; });
}

}  // namespace

std::vector<RowBreak>::const_iterator TableFlowable::first_row_break() const {
  const bool opens_table = row_start == 0 && !is_continuation && include_header && !data->header_rows.empty();
  return breaks_from(data->row_breaks, opens_table ? 0 : row_start + 1);
}

std::vector<RowBreak>::const_iterator TableFlowable::row_breaks_end() const {
  return breaks_from(data->row_breaks, body_end());
}

Size TableFlowable::wrap(Pt avail_w, Pt avail_h) const {
  const PerfSpan span;
  const TableGeometry g = geometry(avail_w);
  const FragmentRows rows(*this, g);
  Pt height = rows.piece_height(body_end());
  // Each forced break inside charges one page, as in a block box: the table is then split, at the break.
  if (const auto first = first_row_break(), last = row_breaks_end(); first < last) {
    const Pt page = avail_h >= kUnboundedHeight ? kForcedBreakPageHeight : pt_max(avail_h, kMinForcedBreakPageHeight);
    for (auto b = first; b != last; ++b) height += page;
  }

  const uint64_t body_rows = row_end > row_start ? row_end - row_start : 0;
  if (const PerfContext* perf = span.context()) {
    perf->logger.log_counts("layout.table.counts", perf->doc_index,
                            {{"cols", g.columns}, {"header_rows", data->header_rows.size()}, {"body_rows", body_rows}});
  }
  if (table_debug_enabled()) {
    table_debug_write("[table.debug.wrap] id=" + std::to_string(table_id) + " data_ptr=" + table_debug_ptr(data.get()) +
                      " cols=" + std::to_string(g.columns) + " avail_width_pt=" + table_debug_pt(avail_w) +
                      " body_rows=" + std::to_string(body_rows) +
                      " include_header=" + (include_header ? "true" : "false") +
                      " height_pt=" + table_debug_pt(height) + "\n");
  }
  span.log("layout.table.wrap");
  return Size{avail_w, height};
}

std::optional<SplitParts> TableFlowable::split(Pt avail_w, Pt avail_h) const {
  const TableGeometry g = geometry(avail_w);
  const FragmentRows rows(*this, g);
  // The pieces keep the heights the whole table gave its rows, as their least heights.
  if (rows.shares_fill()) return with_shares_as_least_heights(rows).split(avail_w, avail_h);
  const Pt sv = g.spacing_v;
  const size_t end = body_end();

  const uint32_t vh = rows.visible_header_rows();
  const bool any_body = rows.visible_body_rows(row_start, end) > 0;
  Pt header_h;
  if (include_header) {
    header_h = rows.header_height(end);
    if (vh >= 2) header_h = header_h + pt_times_count(sv, vh - 1);
    if (vh >= 1 && any_body) header_h = header_h + sv;
  }
  const Pt edge = (vh >= 1 || any_body) ? sv + sv : Pt{};
  const Pt left = avail_h - header_h - edge;
  const Pt frame_h = frame::splitting_frame_height().value_or(Pt::zero());
  // A header that leaves no room under it on a page is drawn once, as the table's first rows, cut where it must
  // be, and not repeated: repeated, it would push every row off every page.
  if (include_header && vh >= 1 && frame_h > Pt{} && !(frame_h - header_h - edge > Pt{})) {
    if (row_start == 0 && !is_continuation && !first_row_part) {
      return with_header_as_body_rows().split(avail_w, avail_h);
    }
    TableFlowable without(*this);
    without.include_header = false;
    return without.split(avail_w, avail_h);
  }
  // On an empty frame's last resort the piece may hold one row that does not fit, so that the rows after it are
  // not drawn past the page edge with it.
  const bool oversized_ok = frame::oversized_first_part_allowed();
  if (!(left > Pt{}) && !oversized_ok) return std::nullopt;
  if (row_start >= end) return std::nullopt;

  // The longest run of body rows from row_start that fits; heights never shrink as rows are added.
  auto run_height = [&](size_t k) {
    const uint32_t v = rows.visible_body_rows(row_start, k);
    Pt h = rows.body_height(row_start, k, end);
    if (v >= 2) h = h + pt_times_count(sv, v - 1);
    return h;
  };
  size_t lo = row_start, hi = end;
  while (lo < hi) {
    const size_t candidate = lo + (hi - lo + 1) / 2;
    if (run_height(candidate) <= left) {
      lo = candidate;
    } else {
      hi = candidate - 1;
    }
  }
  size_t g_row = lo;
  // The first piece is measured as a piece: with collapsed borders its last row then takes the table's bottom
  // border, which may be wider than the edge it shared with the next row. Keep the piece within the height.
  while (g_row > row_start && g_row < end && rows.piece_height(g_row) > avail_h) --g_row;
  // A row group that avoids breaks inside and fits a page under the header is not parted: the piece ends before
  // it, or, when the group opens the piece, the piece goes whole to the next page. (Not on the last resort of an
  // empty frame, which must place something, nor where no content stands above the table: the move would leave
  // the page blank.)
  if (frame_h > Pt{} && !oversized_ok && g_row < end) {
    if (const std::optional<KeptRowRun> run = data->kept_run_cut_at(g_row); run && run->first >= row_start) {
      const uint32_t v = rows.visible_body_rows(run->first, run->end);
      Pt group = rows.body_height(run->first, run->end, end);
      if (v >= 2) group = group + pt_times_count(sv, v - 1);
      if (header_h + edge + group <= frame_h) {
        if (run->first > row_start) {
          g_row = run->first;
        } else if (frame::content_above()) {
          return std::nullopt;
        }
      }
    }
  }
  // A row that avoids breaks inside and fits a page, but not under the repeated header, goes whole to the next
  // page, which leaves the header out (the pages after it repeat it again). Opening the piece, it leaves the
  // header alone on this page.
  const size_t next = rows.first_visible_body_row(g_row, end);
  bool hold_back_header = false;
  if (frame_h > Pt{} && next < end && data->row_avoids_breaks(next) && header_for_rest()) {
    TableFlowable headed(*this);
    headed.include_header = true;
    const FragmentRows headed_rows(headed, g);
    if (const uint32_t hv = headed_rows.visible_header_rows(); hv >= 1) {
      const Pt header = headed_rows.header_height(end) + pt_times_count(sv, hv);
      const Pt alone = sv + sv + rows.body_height(next, next + 1, next + 1);
      hold_back_header = alone <= frame_h && header + alone > frame_h;
    }
  }
  if (hold_back_header && rows.visible_body_rows(row_start, g_row) == 0) {
    if (!include_header) return std::nullopt;
    auto first = std::make_unique<TableFlowable>(*this);
    first->row_end = row_start;
    first->last_row_part = nullptr;
    first->pagination_record.break_before = BreakAfter::Auto;
    first->pagination_record.break_after = BreakAfter::Auto;
    auto rest = std::make_unique<TableFlowable>(*this);
    rest->include_header = false;
    rest->header_held_back = true;
    rest->is_continuation = true;
    rest->pagination_record.break_before = BreakAfter::Auto;
    return SplitParts{std::move(first), std::move(rest)};
  }
  // A forced break among the rows that fit ends the piece there (the header alone, for the break after it).
  if (const auto forced = first_row_break(); forced < row_breaks_end() && forced->row <= g_row) {
    auto first = std::make_unique<TableFlowable>(*this);
    first->row_end = forced->row;
    first->last_row_part = nullptr;
    first->pagination_record.break_before = BreakAfter::Auto;
    first->pagination_record.break_after = forced->value;
    auto rest = std::make_unique<TableFlowable>(*this);
    rest->row_start = forced->row;
    rest->first_row_part = nullptr;
    rest->include_header = header_for_rest();
    rest->header_held_back = false;
    rest->is_continuation = true;
    rest->pagination_record.break_before = BreakAfter::Auto;
    return SplitParts{std::move(first), std::move(rest)};
  }
  // A row that would not fit the asking frame even at its top (under the header) is cut here, below the rows
  // that fit, instead of opening the next page.
  if (frame_h > Pt{} && g_row < end && left > Pt{} && !hold_back_header) {
    const size_t v = rows.first_visible_body_row(g_row, end);
    if (v < end && header_h + edge + rows.body_height(v, v + 1, v + 1) > frame_h) {
      const uint32_t before = rows.visible_body_rows(row_start, v);
      const Pt height = left - run_height(v) - (before > 0 ? sv : Pt{});
      if (height > Pt{}) {
        if (auto parts = split_inside_row(v, rows.widths(), height, frame_h - header_h - edge)) return parts;
      }
    }
  }
  // Inside a box whose parts are clipped by its size, a row that does not fit what is left is cut where it stands
  // (see inside_box_clipped_by_parts), unless it or a row group around it avoids breaks inside, or nothing of its
  // cells' content would stand above the cut (a line or box taller than the room moves on with the row).
  if (frame::inside_box_clipped_by_parts() && frame_h > Pt{} && !oversized_ok && g_row < end && left > Pt{} &&
      !hold_back_header) {
    const size_t v = rows.first_visible_body_row(g_row, end);
    if (v < end && !data->row_avoids_breaks(v) && !data->row_in_kept_run(v)) {
      const uint32_t before = rows.visible_body_rows(row_start, v);
      const Pt height = left - run_height(v) - (before > 0 ? sv : Pt{});
      if (height > Pt{}) {
        // The rows above stand on this page: a cell's line or box is cut only where it could never fit one.
        const frame::ContentAboveScope above(frame::content_above() || before > 0);
        if (auto parts = split_inside_row(v, rows.widths(), height, frame_h - header_h - edge, true)) return parts;
      }
    }
  }
  // No body row fits and no content stands above the table on this page: moving the table on would leave the page
  // blank, so its first row is cut here, as one taller than a page is.
  if (frame_h > Pt{} && !oversized_ok && !frame::content_above() && left > Pt{} && !hold_back_header &&
      rows.visible_body_rows(row_start, g_row) == 0) {
    const size_t v = rows.first_visible_body_row(row_start, end);
    if (v < end) {
      if (auto parts = split_inside_row(v, rows.widths(), left, frame_h - header_h - edge)) return parts;
    }
  }
  if (oversized_ok && rows.visible_body_rows(row_start, g_row) == 0) {
    const size_t v = rows.first_visible_body_row(row_start, end);
    // On an empty frame a first row taller than the height left is cut across its cells.
    if (v < end && left > Pt{}) {
      if (auto parts = split_inside_row(v, rows.widths(), left,
                                        frame_h > Pt{} ? std::optional<Pt>(frame_h - header_h - edge) : std::nullopt)) {
        return parts;
      }
    }
    if (v < end) {
      g_row = v + 1;
      while (g_row < end && rows.visible_body_rows(g_row, g_row + 1) == 0) ++g_row;
    }
  }
  if (!(row_start < g_row && g_row < end)) return std::nullopt;

  auto first = std::make_unique<TableFlowable>(*this);
  first->row_end = g_row;
  first->last_row_part = nullptr;
  first->pagination_record.break_before = BreakAfter::Auto;
  first->pagination_record.break_after = BreakAfter::Auto;
  auto rest = std::make_unique<TableFlowable>(*this);
  rest->row_start = g_row;
  rest->first_row_part = nullptr;
  // A header that leaves no room on an empty frame is not repeated (and stays dropped): repeated, it would take
  // every page again and let one body row through per page (pages times header rows drawn past the page edge).
  rest->include_header = header_for_rest() && left > Pt{} && !hold_back_header;
  rest->header_held_back = hold_back_header;
  rest->is_continuation = true;
  rest->pagination_record.break_before = BreakAfter::Auto;
  return SplitParts{std::move(first), std::move(rest)};
}

TableFlowable TableFlowable::with_shares_as_least_heights(const FragmentRows& rows) const {
  TableFlowable out(*this);
  out.fill_height.reset();
  TableFlowableData& d = out.data_for_change();
  for (size_t r = 0; r < d.body_rows.size(); ++r) {
    const Pt least = rows.height_with_share(r);
    if (!(least > Pt{})) continue;
    // A row at a percentage that gave some back is as tall as it kept.
    const bool gave_back = rows.shared_extra(r) < Pt{};
    for (TableCell& cell : d.body_rows[r]) cell.min_height = gave_back ? least : pt_max(cell.min_height, least);
  }
  return out;
}

std::optional<SplitParts> TableFlowable::split_inside_row(size_t r, const std::vector<Pt>& widths, Pt height,
                                                          std::optional<Pt> page_room,
                                                          bool content_above_only) const {
  // The row stands last in the first piece: with collapsed borders it takes the table's bottom border there.
  RowPosition position;
  position.row = &body_row(r);
  position.first_draw_row = draw_index_of_body_row(r) == 0;
  position.part = part_reading(r);
  std::optional<RowCut> cut = cut_table_row(*this, body_row(r), position, widths, height, page_room);
  if (!cut || (content_above_only && !cut->content_above)) return std::nullopt;
  const bool rest_left = !cut->tail_empty || r + 1 < body_end();
  if (!rest_left) return std::nullopt;

  // The cells the parts share when every cell's content fits above the cut: the row's own, or those of the part
  // being cut, with what that part's reading says of them.
  std::shared_ptr<const TableRow> source;
  RowPartReading read;
  if (cut->shared) {
    if (last_row_part && r + 1 == row_end) {
      source = last_row_part;
      read = last_part_reading;
    } else if (first_row_part && r == row_start) {
      source = first_row_part;
      read = first_part_reading;
    } else {
      source = std::shared_ptr<const TableRow>(data, &data->body_rows[r]);
    }
  }

  auto first = std::make_unique<TableFlowable>(*this);
  first->row_end = r + 1;
  if (cut->shared) {
    first->last_row_part = source;
    first->last_part_reading = RowPartReading{read.shown, height, read.shells};
  } else {
    first->last_row_part = std::make_shared<const TableRow>(std::move(cut->head));
    first->last_part_reading = RowPartReading{};
  }
  first->pagination_record.break_before = BreakAfter::Auto;
  first->pagination_record.break_after = BreakAfter::Auto;
  auto rest = std::make_unique<TableFlowable>(*this);
  if (cut->tail_empty) {
    rest->row_start = r + 1;
    rest->first_row_part = nullptr;
  } else {
    rest->row_start = r;
    if (cut->shared) {
      rest->first_row_part = source;
      rest->first_part_reading = RowPartReading{read.shown + height, std::nullopt, true};
    } else {
      rest->first_row_part = std::make_shared<const TableRow>(std::move(cut->tail));
      rest->first_part_reading = RowPartReading{};
    }
    // The part this fragment ended with has been cut: the rest of it is the new first part.
    if (r + 1 == row_end) rest->last_row_part = nullptr;
  }
  rest->include_header = header_for_rest();
  rest->header_held_back = false;
  rest->is_continuation = true;
  rest->pagination_record.break_before = BreakAfter::Auto;
  if (table_debug_enabled()) {
    table_debug_write("[table.debug.split_row] id=" + std::to_string(table_id) + " row=" + std::to_string(r) +
                      " height_pt=" + table_debug_pt(height) + "\n");
  }
  return SplitParts{std::move(first), std::move(rest)};
}

}  // namespace vellumdex::flowable
