// The table model: construction, the builders with copy-on-write of the shared data, the column count, the
// draw index and the spacing and column space shared by wrap, split and draw.
#include "layout/tables/table_flowable.h"

#include <algorithm>
#include <utility>

#include "layout/tables/table_fixed_widths.h"
#include "layout/text/text_measure.h"

namespace vellumdex::flowable {

// Holds the table's content in one record that clones and fragments share, each fragment reading a
// range of its body rows. Builders that change content go through data_for_change, which first
// gives this table a record of its own if another holds it. Row numbers in breaks, runs and row
// lists are checked against the body rows set at construction. Reading goes from a draw index to a
// body row, where the parts of a cut row take the place of the record's row.
size_t TableFlowableData::column_count() const { return column_count_memo.get([this] { return count_columns(); }); }

// Starts at 1, so a table without rows still has a column. A row counts the sum of its colspans, a
// colspan of 0 as 1: colspans 2, 0 and 3 make 6 columns.
size_t TableFlowableData::count_columns() const {
  size_t n = 1;
  auto widest = [&](const std::vector<TableRow>& rows) {
    for (const TableRow& row : rows) {
      size_t sum = 0;
      for (const TableCell& c : row) sum += std::max<size_t>(c.colspan, 1);
      n = std::max(n, sum);
    }
  };
  widest(header_rows);
  widest(body_rows);
  // A column list longer than the widest row raises the count: 8 width hints over rows of 6
  // columns give 8.
  n = std::max({n, column_width_hints.size(), column_borders.size(), column_group_borders.size(),
                collapsed_columns.size()});
  return n;
}

// The result is at least 1 even for a start past the last column, so start plus span can pass
// `ncols`. With 4 columns, colspan 5 at column 1 gives 3, and at column 6 it gives 1.
size_t table_cell_span(size_t colspan, size_t start, size_t ncols) {
  const size_t n = std::max<size_t>(ncols, 1);
  const size_t room = start < n ? n - start : 0;
  return std::min(std::max<size_t>(colspan, 1), std::max<size_t>(room, 1));
}

TableFlowable::TableFlowable(std::vector<TableRow> body_rows, TableIdCounter& ids)
    : data(std::make_shared<TableFlowableData>()) {
  // Both sizes are read before the move below takes the rows out of the parameter.
  row_end = body_rows.size();
  data->body_row_meta.resize(body_rows.size());
  data->body_rows = std::move(body_rows);
  table_id = ids.next();
}

TableFlowable::TableFlowable(std::vector<TableRow> body_rows)
    : TableFlowable(std::move(body_rows), process_table_id_counter()) {}

// Only owners are counted: a plain reference or pointer into the record doesn't prevent a change
// in place.
TableFlowableData& TableFlowable::data_for_change() {
  // The only holder changes the record in place; otherwise this table moves to a copy (whose caches start
  // empty) and the other holders keep the old record.
  if (data.use_count() != 1) data = std::make_shared<TableFlowableData>(*data);
  // Needed for the change in place too, as the cached results come from the old content. The
  // caller should finish its change before anything reads a cache, or the cache fills from the old
  // content again.
  data->clear_caches();
  return *data;
}

TableFlowable TableFlowable::with_header(std::vector<TableRow> rows) && {
  data_for_change().header_rows = std::move(rows);
  // `*this` is an lvalue even here. Returned without the move it would be copied, both tables
  // would hold the record, and the next builder in a chain would copy all the content.
  return std::move(*this);
}

TableFlowable TableFlowable::with_body_row_meta(std::vector<RowMeta> meta) && {
  TableFlowableData& d = data_for_change();
  // Keeps the entries parallel to the body rows, which with_header_as_body_rows counts on when it
  // inserts entries at the front.
  meta.resize(d.body_rows.size());
  d.body_row_meta = std::move(meta);
  return std::move(*this);
}

TableFlowable TableFlowable::with_column_width_hints(std::vector<std::optional<ColumnWidthHint>> hints) && {
  data_for_change().column_width_hints = std::move(hints);
  return std::move(*this);
}

TableFlowable TableFlowable::with_column_borders(std::vector<std::optional<ColumnBorderSpec>> borders) && {
  data_for_change().column_borders = std::move(borders);
  return std::move(*this);
}

TableFlowable TableFlowable::with_column_group_borders(std::vector<std::optional<ColumnGroupBorderSpec>> borders) && {
  data_for_change().column_group_borders = std::move(borders);
  return std::move(*this);
}

TableFlowable TableFlowable::with_collapsed_columns(std::vector<bool> collapsed) && {
  data_for_change().collapsed_columns = std::move(collapsed);
  return std::move(*this);
}

TableFlowable TableFlowable::with_width_given(bool given) && {
  data_for_change().width_given = given;
  return std::move(*this);
}

TableFlowable TableFlowable::with_row_breaks(std::vector<RowBreak> breaks) && {
  TableFlowableData& d = data_for_change();
  std::erase_if(breaks, [&](const RowBreak& b) { return b.row >= d.body_rows.size(); });
  // Stable, so breaks before the same row keep the order they were given in.
  std::stable_sort(breaks.begin(), breaks.end(), [](const RowBreak& a, const RowBreak& b) { return a.row < b.row; });
  d.row_breaks = std::move(breaks);
  return std::move(*this);
}

TableFlowable TableFlowable::with_avoid_break_rows(std::vector<size_t> rows) && {
  TableFlowableData& d = data_for_change();
  std::erase_if(rows, [&](size_t r) { return r >= d.body_rows.size(); });
  // std::unique drops only neighbouring duplicates, so the sort has to come first.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  d.avoid_break_rows = std::move(rows);
  return std::move(*this);
}

TableFlowable TableFlowable::with_height_rows(std::vector<size_t> footer, std::vector<size_t> percent) && {
  TableFlowableData& d = data_for_change();
  for (std::vector<size_t>* rows : {&footer, &percent}) {
    std::erase_if(*rows, [&](size_t r) { return r >= d.body_rows.size(); });
    std::sort(rows->begin(), rows->end());
  }
  d.footer_rows = std::move(footer);
  d.percent_rows = std::move(percent);
  return std::move(*this);
}

TableFlowable TableFlowable::with_kept_row_runs(std::vector<KeptRowRun> runs) && {
  TableFlowableData& d = data_for_change();
  // Runs are cut before they are filtered, since the cut can leave one too short. With 5 body
  // rows, a run from 3 to 9 becomes 3 to 5 and stays, while one from 4 to 9 becomes 4 to 5 and
  // goes.
  for (KeptRowRun& run : runs) run.end = std::min(run.end, d.body_rows.size());
  std::erase_if(runs, [](const KeptRowRun& run) { return run.end < run.first + 2; });
  std::sort(runs.begin(), runs.end(), [](const KeptRowRun& a, const KeptRowRun& b) { return a.first < b.first; });
  d.kept_row_runs = std::move(runs);
  return std::move(*this);
}

// Builds a separate record because other fragments may still read the old one. Each stored body
// row number moves up by the header's row count: with 2 header rows, a break before row 0 becomes
// one before row 2.
TableFlowable TableFlowable::with_header_as_body_rows() const {
  const TableFlowableData& d = *data;
  const size_t nh = d.header_rows.size();
  auto moved = std::make_shared<TableFlowableData>(d);
  moved->body_rows.clear();
  moved->body_rows.reserve(nh + d.body_rows.size());
  moved->body_rows.insert(moved->body_rows.end(), d.header_rows.begin(), d.header_rows.end());
  moved->body_rows.insert(moved->body_rows.end(), d.body_rows.begin(), d.body_rows.end());
  moved->header_rows.clear();
  // The former header rows get empty entries, so that each body row's entry keeps its row's index.
  moved->body_row_meta.insert(moved->body_row_meta.begin(), nh, RowMeta{});
  // The break between the header and the body becomes one before the first body row, as every other break moves.
  for (RowBreak& b : moved->row_breaks) b.row += nh;
  for (std::vector<size_t>* rows : {&moved->avoid_break_rows, &moved->footer_rows, &moved->percent_rows}) {
    for (size_t& r : *rows) r += nh;
  }
  for (KeptRowRun& run : moved->kept_row_runs) {
    run.first += nh;
    run.end += nh;
  }
  TableFlowable out(*this);
  out.data = std::move(moved);
  out.row_start = 0;  // the header rows open the piece
  // Moves along with the rows, so last_row_part, found through row_end, still replaces the same
  // row.
  out.row_end = row_end + nh;
  // The header rows are now body rows. Clearing these flags also makes header_for_rest false, so
  // later pieces don't draw a header.
  out.include_header = false;
  out.header_held_back = false;
  out.repeat_header = false;
  return out;
}

TableFlowable TableFlowable::with_tag_role(std::string_view role) && {
  tag_role = make_shared_string(std::string(role));
  return std::move(*this);
}

// Spacing stands on both sides of each visible column: 3 columns with one collapsed and 2pt
// spacing take 3 gaps, 6pt, which leaves 94pt of 100pt. With no visible column there is no
// spacing. The column space stops at 0 when the spacing exceeds the available width.
TableGeometry TableFlowable::geometry(Pt avail_w) const {
  TableGeometry g;
  g.columns = data->column_count();
  if (border_collapse == BorderCollapseMode::Separate) {
    g.spacing_h = pt_max(border_spacing_h.resolve_height(avail_w, font_size, root_font_size), Pt{});
    g.spacing_v = pt_max(border_spacing_v.resolve_height(avail_w, font_size, root_font_size), Pt{});
  }
  size_t visible = 0;
  for (size_t j = 0; j < g.columns; ++j) visible += !data->column_collapsed(j);
  g.spacing_total = visible > 0 ? pt_times_count(g.spacing_h, visible + 1) : Pt{};
  g.content_width = pt_max(avail_w - g.spacing_total, Pt{});
  return g;
}

std::optional<IntrinsicWidths> TableFlowable::intrinsic_widths() const {
  IntrinsicWidths w = data->intrinsic_column_widths(border_collapse == BorderCollapseMode::Collapse ? this : nullptr,
                                                    measuring_preferred_width());
  if (layout_mode == TableLayoutMode::Fixed) {
    // A table of fixed layout needs no more than the widths given to its columns: its content widens none of them,
    // so a table of 100% of fixed layout in a cell takes the cell's width. Its widest is still what its content
    // takes on one line, so a box sized by its content (absolute, inline-block) holds its words where a width of
    // nothing would leave them no room.
    const IntrinsicWidths given = fixed_intrinsic_widths(*data, data->column_count());
    // Given widths of 200pt over content of 250pt to 300pt come out as 200pt and 300pt. The two
    // given widths are equal, so the widest never falls below the least.
    w = IntrinsicWidths{given.min_content, pt_max(given.max_content, w.max_content)};
  }
  // Spacing given as a percentage has nothing to refer to here.
  const Pt spacing = geometry(Pt{}).spacing_total;
  w.min_content += spacing;
  w.max_content += spacing;
  return w;
}

std::optional<Pt> TableFlowable::intrinsic_width() const { return max_content_of(intrinsic_widths()); }

size_t TableFlowable::body_end() const { return std::min(row_end, data->body_rows.size()); }

// `r` must not be below row_start, or the unsigned subtraction wraps. In a fragment starting at
// row 10 with 2 header rows drawn, body row 12 has draw index 4.
size_t TableFlowable::draw_index_of_body_row(size_t r) const {
  return (include_header ? data->header_rows.size() : 0) + (r - row_start);
}

const TableRow* TableFlowable::row_at_draw_index(size_t draw_index) const {
  size_t i = draw_index;
  if (include_header) {
    const size_t nh = data->header_rows.size();
    if (i < nh) return &data->header_rows[i];
    i -= nh;
  }
  const size_t end = body_end();
  // The first test keeps `end - row_start` from wrapping when the fragment has no body rows.
  // position_of relies on the null result past the last row.
  if (row_start >= end || i >= end - row_start) return nullptr;
  return &body_row(row_start + i);
}

// A part is found by row_end as stored, not by body_end. Any other row is indexed unchecked, so
// `r` must be below the number of body rows.
const TableRow& TableFlowable::body_row(size_t r) const {
  if (last_row_part && r + 1 == row_end) return *last_row_part;
  if (first_row_part && r == row_start) return *first_row_part;
  return data->body_rows[r];
}

// Tests in the same order as body_row, so that the reading belongs to the cells that body_row
// returns.
const RowPartReading* TableFlowable::part_reading(size_t r) const {
  if (last_row_part && r + 1 == row_end) return &last_part_reading;
  if (first_row_part && r == row_start) return &first_part_reading;
  return nullptr;
}

// What was already shown comes off first, then the cap applies. A least height of 100pt with 60pt
// shown leaves 40pt, or 30pt under a cap of 30pt; with 120pt shown it leaves 0.
Pt part_least_height(const TableCell&, Pt least, const RowPartReading* part) {
  if (!part) return least;
  const Pt left = pt_max(least - part->shown, Pt{});
  return part->cap ? pt_min(left, *part->cap) : left;
}

const LaidOutLines& empty_cell_lines() {
  // Built once and shared by every caller, so the returned reference stays valid after the call.
  static const LaidOutLines lines = std::make_shared<const std::vector<LineLayout>>(1);
  return lines;
}

bool TableFlowable::body_row_is_part(size_t r) const {
  return (last_row_part && r + 1 == row_end) || (first_row_part && r == row_start);
}

RowPosition TableFlowable::position_of(size_t draw_index) const {
  RowPosition p;
  p.row = row_at_draw_index(draw_index);
  p.first_draw_row = draw_index == 0;
  p.next_row = row_at_draw_index(draw_index + 1);
  const size_t nh = include_header ? data->header_rows.size() : 0;
  // Header rows are never parts, and for them the subtraction would wrap. With 2 header rows and
  // row_start 10, draw index 3 looks up body row 11.
  if (draw_index >= nh) p.part = part_reading(row_start + (draw_index - nh));
  return p;
}

}  // namespace vellumdex::flowable
