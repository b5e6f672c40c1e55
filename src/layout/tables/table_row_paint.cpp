// Painting one table row: per cell its structure tag, its box (background, inset shadow, border sides) and its
// content (a nested flowable or its own text lines), left to right.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "core/canvas.h"
#include "core/utf8.h"
#include "layout/form_id.h"
#include "layout/paint/border_painter.h"
#include "layout/paint/box_shadow_painter.h"
#include "layout/tables/table_cell_boxes.h"
#include "layout/tables/table_flowable.h"
#include "layout/text/text_decoration.h"
#include "layout/text/text_measure.h"
#include "layout/text/text_runs.h"

namespace vellumdex::flowable {
namespace {

struct CellBox {
  Pt x, y, width, height;
};

void paint_inset_shadow(canvas::Canvas& canvas, const TableCell& cell, const CellBox& box) {
  const auto& sh = cell.inset_shadow;
  if (!sh || !sh->inset || !(sh->alpha > 0)) return;
  const Pt fs = cell.style.font_size, rfs = cell.root_font_size;
  const Pt blur = pt_max(sh->blur.resolve_height(box.width, fs, rfs), Pt{});
  const Pt offset_x = sh->offset_x.resolve_height(box.width, fs, rfs);
  const Pt offset_y = sh->offset_y.resolve_height(box.height, fs, rfs);
  const Pt spread = pt_max(sh->spread.resolve_height(box.width, fs, rfs), Pt{});
  draw_clipped_inset_shadow(canvas, box.x, box.y, box.width, box.height, Pt{}, offset_x,
                            sh->alpha < 1 ? sh->alpha : 1.0f, offset_y, spread, blur, sh->color);
}

// The top of a block of height h placed in the content box.
Pt placed_top(uint8_t vertical_align, const CellBox& box, Pt top_inset, Pt bottom_inset, Pt content_height, Pt h) {
  if (vertical_align == kCellVAlignTop) return box.y + top_inset;
  if (vertical_align == kCellVAlignMiddle) return box.y + top_inset + (content_height - h) / 2;
  return box.y + box.height - bottom_inset - h;
}

}  // namespace

void TableFlowable::draw_row_at(canvas::Canvas& canvas, Pt x, Pt y, const std::vector<Pt>& widths, Pt spacing,
                                const TableRow& cells, Pt row_height, size_t draw_index, const RowLines* lines,
                                bool tagged, std::optional<size_t> row_index, bool continued_part) const {
  const TableFlowableData& d = *data;
  const size_t ncols = widths.size();
  const size_t n = ncols > 0 ? ncols : 1;
  auto width_of = [&](size_t j) { return j < ncols ? widths[j] : Pt{}; };

  const size_t row = row_index.value_or(draw_index);
  const std::optional<uint32_t> tag_row =
      row < UINT32_MAX ? std::optional<uint32_t>(static_cast<uint32_t>(row)) : std::nullopt;
  const bool row_tagged = tagged && tag_role;
  if (row_tagged) {
    canvas::cmd::BeginTag tr;
    tr.role = "TR";
    tr.table_id = table_id;
    tr.row_index = tag_row;
    tr.group_only = true;
    canvas.begin_tag(std::move(tr));
  }

  bool any_visible_column = false;
  for (size_t j = 0; j < n && !any_visible_column; ++j) any_visible_column = !d.column_collapsed(j);
  if (any_visible_column) x = x + spacing;

  const RowPosition position = [&] {
    RowPosition p = position_of(draw_index);
    p.row = &cells;
    return p;
  }();

  std::optional<ColumnSums> sums;
  if (border_collapse != BorderCollapseMode::Separate) sums.emplace(widths);

  // A part below a cut that shares the row's cells draws them as shells: their boxes, no text or content.
  const bool shells = part_holds_shells(position.part);
  auto content_of = [&](const TableCell& c) { return shells ? nullptr : c.content.get(); };
  auto text_of = [&](const TableCell& c) -> std::string_view { return shells ? std::string_view() : c.text; };

  // The continued part of a cut row draws only boxes from the first cell after which no cell holds anything more,
  // the same on every page the row goes on over (also beside a first cell whose text goes on over the pages): the
  // canvas keeps that run once rather than per page. When no cell holds anything the run takes in the row's
  // background too.
  size_t quiet_from = cells.size();
  if (continued_part) {
    while (quiet_from > 0 && !content_of(cells[quiet_from - 1]) && text_of(cells[quiet_from - 1]).empty()) {
      --quiet_from;
    }
  }
  const bool boxes_only = continued_part && quiet_from == 0;
  size_t run_start = canvas.begin_repeatable_run();
  bool in_run = boxes_only;

  // The row's (or row group's) background is a layer below every cell: painted for the whole row first, so that
  // no cell's background covers the border its neighbour drew. It shows behind a cell that paints none of its
  // own (also a hidden one); colours are opaque once read, so a cell's own covers it whole.
  const auto shows_row_background = [&](const TableCell& c) {
    // Most rows have no background of their own: asked first, before the cell's text is looked at.
    if (!c.row_background || (c.visible && c.background)) return false;
    const bool empty = !content_of(c) && utf8::trim_ascii_whitespace(text_of(c)).empty();
    return !(border_collapse == BorderCollapseMode::Separate && c.empty_cells_hide && empty);
  };
  // A cell's box is as wide as the columns it spans and the spacing between the visible ones; none when every
  // column it spans is collapsed.
  const auto spanned_width = [&](size_t start, size_t e) -> std::optional<Pt> {
    size_t v = 0;
    Pt box_width;
    for (size_t j = start; j < e; ++j) {
      box_width = box_width + width_of(j);
      if (j < n && !d.column_collapsed(j)) ++v;
    }
    if (v >= 2) box_width = box_width + pt_times_count(spacing, v - 1);
    if (v == 0 || box_width <= Pt{}) return std::nullopt;
    return box_width;
  };
  const auto any_visible_in = [&](size_t start, size_t e) {
    for (size_t j = start; j < e && j < n; ++j) {
      if (!d.column_collapsed(j)) return true;
    }
    return false;
  };
  if (std::any_of(cells.begin(), cells.end(), shows_row_background)) {
    const size_t decoration = canvas.begin_decoration();
    Pt cx = x;
    size_t col = 0;
    for (const TableCell& cell : cells) {
      const size_t start = col;
      const size_t e = start + table_cell_span(cell.colspan, start, ncols);
      col = e;
      const std::optional<Pt> spanned = spanned_width(start, e);
      if (!spanned) continue;
      const Pt box_width = *spanned;
      if (shows_row_background(cell)) {
        canvas.set_fill_color(*cell.row_background);
        canvas.draw_rect(cx, y, box_width, row_height);
      }
      cx = cx + box_width;
      for (size_t j = e; j < n; ++j) {
        if (!d.column_collapsed(j)) {
          cx = cx + spacing;
          break;
        }
      }
    }
    canvas.end_decoration(decoration);
  }

  size_t k = 0;
  for (size_t ci = 0; ci < cells.size(); ++ci) {
    if (!in_run && continued_part && ci == quiet_from) {
      run_start = canvas.begin_repeatable_run();
      in_run = true;
    }
    const TableCell& cell = cells[ci];
    const size_t start = k;
    const size_t span = table_cell_span(cell.colspan, start, ncols);
    const size_t e = start + span;
    k = e;

    std::optional<Pt> spanned = spanned_width(start, e);
    // A column nothing in flow widens (a cell holding only a positioned box) is no room, but what the cell holds
    // is still drawn from there: a positioned box stands where its offsets put it, and words (of columns a fixed
    // layout's given widths left no room) stand whole, one to a line, running on past the cell's place.
    const bool zero_width = !spanned && any_visible_in(start, e) &&
                            (content_of(cell) != nullptr ||
                             (!shells && cell_shows_words_without_width(cell, start, span, ncols, d.collapsed_columns)));
    if (zero_width) spanned = Pt{};
    if (!spanned) continue;
    const Pt box_width = *spanned;

    const Pt fs = cell.style.font_size, rfs = cell.root_font_size;
    auto res = [&](const LengthSpec& l) { return l.resolve_height(box_width, fs, rfs); };
    std::array<Pt, 4> bw;
    EdgeColors colors;
    EdgeStyles styles;
    EdgeFlags unpainted;  // transparent sides: their width counts, nothing is drawn
    if (border_collapse == BorderCollapseMode::Separate) {
      for (size_t s = 0; s < 4; ++s) bw[s] = res(cell.border_widths[s]);
      colors = cell.border_colors;
      styles = cell.border_styles;
      unpainted = cell.border_transparent;
    } else {
      const CollapsedBorders cb = collapsed_border_at(position, start, span, widths, *sums, cell);
      bw = cb.widths;
      colors = cb.colors;
      styles = cb.styles;
      unpainted = cb.transparent;
    }
    const Pt left_inset = res(cell.padding[3]) + bw[3];
    const Pt right_inset = res(cell.padding[1]) + bw[1];
    const Pt top_inset = res(cell.padding[0]) + bw[0];
    const Pt bottom_inset = res(cell.padding[2]) + bw[2];

    const Flowable* content = content_of(cell);
    const bool suppressed = border_collapse == BorderCollapseMode::Separate && cell.empty_cells_hide && !content &&
                            utf8::trim_ascii_whitespace(text_of(cell)).empty();
    const CellBox box{x, y, box_width, row_height};
    // The cell's box is decoration, painted before its structure element opens: tagged output marks it as an
    // artifact and keeps the cell's marked content for what the cell holds.
    if (!suppressed && cell.visible && !zero_width) {
      const size_t decoration = canvas.begin_decoration();
      if (cell.background) {
        canvas.set_fill_color(*cell.background);
        canvas.draw_rect(box.x, box.y, box.width, box.height);
      }
      paint_inset_shadow(canvas, cell, box);
      if (bw[0] > Pt{} || bw[1] > Pt{} || bw[2] > Pt{} || bw[3] > Pt{}) {
        const Edges edges{bw[0], bw[1], bw[2], bw[3]};
        for (const BoxSide side : {BoxSide::Top, BoxSide::Bottom, BoxSide::Left, BoxSide::Right}) {
          const size_t s = static_cast<size_t>(side);
          if (unpainted[s]) continue;
          draw_border_side(canvas, side, box.x, box.y, box.width, box.height, edges, colors[s], styles[s]);
        }
      }
      canvas.end_decoration(decoration);
    }

    // The continued part of a cut cell that holds nothing more marks nothing: a row cut over thousands of pages
    // would otherwise record every cell's empty structure element on every page.
    const bool holds_nothing = continued_part && !content && text_of(cell).empty();
    const bool cell_tagged = tagged && cell.tag_role && !holds_nothing;
    if (cell_tagged) {
      const auto span_of = [](size_t n) { return static_cast<uint32_t>(std::min<size_t>(n, UINT32_MAX)); };
      canvas::cmd::BeginTag tag;
      tag.role = *cell.tag_role;
      tag.scope = cell.scope;
      tag.table_id = table_id;
      tag.col_index = start < 65536 ? std::optional<uint16_t>(static_cast<uint16_t>(start)) : std::nullopt;
      tag.row_index = tag_row;
      // A cell holding block content groups the structure elements of that content (their own marked content and
      // artifacts) rather than wrapping them in marked content of its own; its own text set in columns is no such
      // content.
      tag.group_only = content != nullptr && !cell.content_is_text;
      tag.col_span = span_of(std::max(span, cell.tag_colspan));
      tag.row_span = span_of(cell.rowspan);
      canvas.begin_tag(std::move(tag));
    }

    if (!suppressed) {
      const Pt content_x = x + left_inset;
      const Pt content_w = pt_max(box_width - left_inset - right_inset, Pt{});
      const Pt content_h = pt_max(row_height - top_inset - bottom_inset, Pt{});
      // Shells stand at the top, as the rest of a cut cell does.
      const uint8_t vertical_align = shells ? kCellVAlignTop : cell.vertical_align;
      if (content) {
        const Size s = content->wrap(content_w, content_h);
        const Pt h = pt_max(pt_min(s.height, content_h), Pt{});
        const Pt top = placed_top(vertical_align, box, top_inset, bottom_inset, content_h, h);
        content->draw(canvas, content_x, top, content_w, h);
      } else {
        LaidOutLines cell_lines;
        if (lines && ci < lines->size() && (*lines)[ci]) {
          cell_lines = (*lines)[ci];
        } else {
          cell_lines = shells ? empty_cell_lines() : cell.layout_lines(content_w);
        }
        const Pt text_h = pt_times_count(cell.line_height, cell_lines->size());
        Pt line_top = pt_max(placed_top(vertical_align, box, top_inset, bottom_inset, content_h, text_h),
                             y + top_inset);
        if (cell.visible) {
          canvas.set_fill_color(cell.style.color);
          canvas.set_font_size(cell.style.font_size);
          LinesPulledLeft pulled_left;
          for (const LineLayout& line : *cell_lines) {
            const Pt w = pt_min(line.width, content_w);
            Pt offset;
            if (cell.text_align == kCellAlignCenter) {
              offset = (content_w - w) / 2;
            } else if (cell.text_align == kCellAlignRight) {
              offset = content_w - w;
            }
            offset = pt_max(offset, Pt{});
            cell.draw_text_line(canvas, content_x + offset, line_top, line.text);
            draw_text_decorations(canvas, cell.style, cell.registry(), content_x + offset, line_top, w);
            pulled_left.note(canvas, cell.text_style_context(), line.text, content_x + offset, line_top,
                             cell.line_height);
            line_top = line_top + cell.line_height;
          }
          pulled_left.report();
        }
      }
    }

    if (cell_tagged) canvas.end_tag();

    x = x + box_width;
    for (size_t j = e; j < n; ++j) {
      if (!d.column_collapsed(j)) {
        x = x + spacing;
        break;
      }
    }
  }

  if (in_run) {
    canvas.end_repeatable_run(run_start, [&](const std::vector<canvas::Command>& run) {
      return content_form_id("cut-row-boxes", canvas.page_size(), run);
    });
  }
  if (row_tagged) canvas.end_tag();
}

}  // namespace vellumdex::flowable
