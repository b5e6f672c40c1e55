// Drawing a table piece: the structure tags of the table and its sections, the header and body rows with the
// vertical spacing between them, each body row's metadata and the optional row shading.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "core/canvas.h"
#include "layout/pagination/wide_content.h"
#include "layout/perf_context.h"
#include "layout/table_debug.h"
#include "layout/tables/table_flowable.h"
#include "layout/tables/table_fragment.h"

namespace vellumdex::flowable {
namespace {

constexpr Color kHeaderShade{0.9f, 0.9f, 0.9f};
constexpr Color kBodyShade{0.95f, 0.95f, 0.95f};

// A row of no height takes no room, but a cell's content may still draw from it: a box placed by its offsets,
// alone in the cell.
bool row_places_content(const TableRow& cells) {
  return table_row_visible(cells) &&
         std::any_of(cells.begin(), cells.end(), [](const TableCell& cell) { return cell.content != nullptr; });
}

// Whether any cell of the table shows (a hidden table's cells are all hidden).
bool any_cell_visible(const TableFlowableData& d) {
  for (const std::vector<TableRow>* rows : {&d.header_rows, &d.body_rows}) {
    for (const TableRow& row : *rows) {
      if (std::any_of(row.begin(), row.end(), [](const TableCell& cell) { return cell.visible; })) return true;
    }
  }
  return false;
}

}  // namespace

void TableFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt) const {
  const PerfSpan span;
  // The table id names the table's parts on every page its pieces reach, so they make one structure element.
  if (tag_role) canvas.begin_tag(*tag_role, std::nullopt, std::nullopt, table_id, std::nullopt, true);

  const TableGeometry g = geometry(avail_w);
  const FragmentRows rows(*this, g);
  const TableLayoutCache* cache = rows.cache();
  const std::vector<Pt>& widths = rows.widths();
  const Pt sv = g.spacing_v;
  const TableFlowableData& d = *data;
  const size_t end = body_end();
  const size_t nh = d.header_rows.size();
  const bool any_body = rows.visible_body_rows(row_start, end) > 0;

  if (table_debug_enabled()) {
    std::string list;
    for (size_t i = 0; i < widths.size(); ++i) {
      if (i) list += ",";
      list += table_debug_pt(widths[i]);
    }
    table_debug_write("[table.debug.draw] id=" + std::to_string(table_id) + " data_ptr=" + table_debug_ptr(data.get()) +
                      " cols=" + std::to_string(g.columns) + " avail_width_pt=" + table_debug_pt(avail_w) +
                      " col_widths_pt=[" + list + "] body_rows=" +
                      std::to_string(row_end > row_start ? row_end - row_start : 0) +
                      " include_header=" + (include_header ? "true" : "false") + " x_pt=" + table_debug_pt(x) +
                      " y_pt=" + table_debug_pt(y) + "\n");
  }

  // Columns held at their content's least widths may reach past the page: drawn so, but never silently. Summed
  // wide, as widths each as large as a milli-point count holds would overflow together.
  __int128 reach = static_cast<__int128>(x.to_millis()) + g.spacing_total.to_millis();
  for (const Pt w : widths) reach += w.to_millis();
  constexpr __int128 kMax = std::numeric_limits<int64_t>::max();
  constexpr __int128 kMin = std::numeric_limits<int64_t>::min();
  const Pt drawn_right = Pt::from_millis(static_cast<int64_t>(std::clamp(reach, kMin, kMax)));
  // Its rows are not measured yet: its top edge stands for it (exact unless a box around it turns it). A table whose
  // cells are all hidden draws nothing to note (what a hidden cell holds and shows notes itself).
  if (const Pt right = right_on_page(canvas, Rect{x, y, drawn_right - x, Pt{}});
      past_right_edge(right) && any_cell_visible(d)) {
    char what[64];
    std::snprintf(what, sizeof what, "a table %.1fpt wide", static_cast<double>((drawn_right - x).to_f32()));
    // Wide by its cells' content, which may name a box inside it that is too wide by itself.
    note_drawn_right_edge(right, what, false);
  }

  if ((include_header && rows.visible_header_rows() > 0) || any_body) y = y + sv;

  // A row's height and lines: from the cache when it serves this piece, else measured at the draw index.
  struct RowRef {
    Pt height;
    const RowLines* cached_lines = nullptr;
    RowLayout measured;
    const RowLines* lines() const { return cached_lines ? cached_lines : &measured.lines; }
  };
  auto row_ref = [&](size_t draw_index, const TableRow& cells, const Pt* cached_height,
                     const RowLines* cached_lines) {
    RowRef ref;
    if (cached_height) {
      ref.height = *cached_height;
      ref.cached_lines = cached_lines;
    } else {
      ref.measured = row_height_and_lines_for_draw_index(draw_index, cells, widths);
      ref.height = ref.measured.height;
    }
    return ref;
  };

  if (include_header && nh > 0) {
    // The header rows repeated on a later piece say again what the first piece's header says: an artifact, so
    // the table's structure holds its header cells once.
    const bool repeated = is_continuation && tag_role;
    std::optional<size_t> repeat_artifact;
    if (repeated) repeat_artifact = canvas.begin_decoration();
    if (tag_role && !repeated) canvas.begin_tag("THead", std::nullopt, std::nullopt, table_id, std::nullopt, true);
    size_t last_visible = nh;
    for (size_t i = 0; i < nh; ++i) {
      if (table_row_visible(d.header_rows[i])) last_visible = i;
    }
    for (size_t i = 0; i < nh; ++i) {
      const TableRow& cells = d.header_rows[i];
      const RowRef r = cache ? row_ref(i, cells, &cache->header_row_heights[i], &cache->header_row_lines[i])
                             : row_ref(i, cells, nullptr, nullptr);
      const bool later_header = last_visible != nh && i < last_visible;
      if (r.height <= Pt{}) {
        if (row_places_content(cells)) draw_row_at(canvas, x, y, widths, g.spacing_h, cells, r.height, i, r.lines(), !repeated);
        // A visible row of no height still has the spacing after it, as the table's height counts it.
        if (table_row_visible(cells) && (later_header || any_body)) y = y + sv;
        continue;
      }
      if (shade_rows) {
        canvas.set_fill_color(kHeaderShade);
        canvas.draw_rect(x, y, avail_w, r.height);
      }
      draw_row_at(canvas, x, y, widths, g.spacing_h, cells, r.height, i, r.lines(), !repeated);
      y = y + r.height;
      if (later_header || any_body) y = y + sv;
    }
    if (tag_role && !repeated) canvas.end_tag();
    if (repeat_artifact) canvas.end_decoration(*repeat_artifact);
  }

  // The piece that holds only the header (ended by a forced break after it) has no body to tag.
  const bool body_tagged = tag_role && !(include_header && nh > 0 && row_start >= end);
  if (body_tagged) canvas.begin_tag("TBody", std::nullopt, std::nullopt, table_id, std::nullopt, true);
  size_t last_visible = end;
  for (size_t r = row_start; r < end; ++r) {
    if (table_row_visible(body_row(r))) last_visible = r;
  }
  size_t draw_index = include_header ? nh : 0;
  for (size_t r = row_start; r < end; ++r, ++draw_index) {
    const TableRow& cells = body_row(r);
    const bool part = body_row_is_part(r);
    RowRef row = cache && !part ? row_ref(draw_index, cells, &cache->body_row_heights[r], &cache->body_row_lines[r])
                                : row_ref(draw_index, cells, nullptr, nullptr);
    if (!part) row.height += rows.shared_extra(r);
    // A row's metadata goes with its first part only.
    const bool continued = first_row_part && r == row_start;
    if (row.height <= Pt{}) {
      if (row_places_content(cells)) {
        draw_row_at(canvas, x, y, widths, g.spacing_h, cells, row.height, draw_index, row.lines(), true, nh + r,
                    continued);
      }
      if (table_row_visible(cells) && last_visible != end && r < last_visible) y = y + sv;
      continue;
    }
    if (r < d.body_row_meta.size() && !continued) {
      for (const auto& [key, value] : d.body_row_meta[r]) canvas.meta(key, value);
    }
    if (shade_rows && draw_index % 2 == 0) {
      canvas.set_fill_color(kBodyShade);
      canvas.draw_rect(x, y, avail_w, row.height);
    }
    draw_row_at(canvas, x, y, widths, g.spacing_h, cells, row.height, draw_index, row.lines(), true, nh + r,
                continued);
    y = y + row.height;
    if (last_visible != end && r < last_visible) y = y + sv;
  }
  if (body_tagged) canvas.end_tag();
  if (tag_role) canvas.end_tag();
  span.log("layout.table.draw");
}

}  // namespace vellumdex::flowable
