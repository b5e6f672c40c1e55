// Collapsed table borders: each edge of a cell takes one border, chosen among the cell, its row, its row group,
// its columns and column groups, its neighbouring cells and the table.
#include <cstddef>

#include "layout/tables/table_flowable.h"

namespace vellumdex::flowable {
namespace {

// Settles which single border each of a cell's four edges gets when borders collapse. The entry
// points all end in the overload that takes ready column sums. There a Resolver turns border specs
// into Candidates with resolved widths, and one SideHolder per edge starts from the cell's own
// side and keeps the winner of what is offered to it. An edge between two cells is settled once,
// by the upper cell or the one in the earlier column, so top has width 0 below the first draw row
// and left has width 0 past column 0.
enum Side : size_t { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };

// Higher wins.
int style_rank(OutlineLineStyle s) {
  switch (s) {
    case OutlineLineStyle::Double: return 8;
    case OutlineLineStyle::Solid: return 7;
    case OutlineLineStyle::Dashed: return 6;
    case OutlineLineStyle::Dotted: return 5;
    case OutlineLineStyle::Ridge: return 4;
    case OutlineLineStyle::Outset: return 3;
    case OutlineLineStyle::Groove: return 2;
    case OutlineLineStyle::Inset: return 1;
  }
  return 0;
}

// These numbers are compared directly when width and style are equal, so their order is the rule:
// a cell beats its row, and the table loses to everything else.
constexpr int kSourceCell = 5;
constexpr int kSourceRow = 4;
constexpr int kSourceRowGroup = 3;
constexpr int kSourceColumn = 2;
constexpr int kSourceColumnGroup = 1;
constexpr int kSourceTable = 0;

// Built by position in the Resolver's braced returns, so the order of the fields matters. Returns
// that stop at `hidden` leave `transparent` false.
struct Candidate {
  Pt width;
  Color color;
  OutlineLineStyle style = OutlineLineStyle::Solid;
  int source = kSourceCell;
  bool hidden = false;
  bool transparent = false;  // a cell side that keeps its width and paints nothing
};

// One side's current winner. Once hidden, the side stays hidden at width 0.
class SideHolder {
 public:
  SideHolder(const Candidate& own, bool right_side, bool rtl) : held_(own), right_side_(right_side), rtl_(rtl) {
    // A hidden own side must drop its width here, because it may receive no offer that would do
    // so.
    if (held_.hidden) held_.width = Pt{};
  }

  void offer(const Candidate& c) {
    // Hidden beats any width, from either side of the contest. Only the width is cleared; the
    // colour and style held so far stay.
    if (held_.hidden || c.hidden) {
      held_.hidden = true;
      held_.width = Pt{};
      return;
    }
    const int rank_c = style_rank(c.style), rank_h = style_rank(held_.style);
    // Width decides first: 2pt dotted beats 1pt double. At equal widths the style rank decides, so
    // 1pt solid (7) beats 1pt dashed (6), and after that the source.
    bool wins = c.width > held_.width;
    if (!wins && c.width == held_.width) {
      if (rank_c != rank_h) {
        wins = rank_c > rank_h;
      } else if (c.source != held_.source) {
        wins = c.source > held_.source;
      } else {
        // On a full tie the earlier candidate stays, except on the right side of an rtl table,
        // where the later one replaces it. With equal cell borders that hands the edge to the next
        // cell.
        wins = right_side_ && rtl_;
      }
    }
    if (wins) held_ = c;
  }

  const Candidate& held() const { return held_; }

 private:
  Candidate held_;
  bool right_side_;
  bool rtl_;
};

// Applied only to the finished winner. Mapping earlier would change the contest, since Outset
// ranks 3 but Groove ranks 2.
OutlineLineStyle collapsed_style(OutlineLineStyle s) {
  if (s == OutlineLineStyle::Inset) return OutlineLineStyle::Ridge;
  if (s == OutlineLineStyle::Outset) return OutlineLineStyle::Groove;
  return s;
}

class Resolver {
 public:
  // The count is at least 1 even when there are no widths. The table, widths and sums are held by
  // reference and must outlive the Resolver.
  Resolver(const TableFlowable& table, const std::vector<Pt>& widths, const ColumnSums& sums)
      : t_(table), widths_(widths), sums_(sums), n_(widths.size() > 0 ? widths.size() : 1) {}

  size_t columns() const { return n_; }
  Pt width_of(size_t j) const { return j < widths_.size() ? widths_[j] : Pt{}; }
  Pt span_width(size_t start, size_t span) const { return sums_.span(start, span); }

  // A cell's own side, against the cell's width.
  Candidate cell_side(const TableCell& c, Pt cell_width, size_t s) const {
    return {resolve(c.border_widths[s], cell_width, c.style.font_size, c.root_font_size), c.border_colors[s],
            c.border_styles[s], kSourceCell, c.border_hidden[s], c.border_transparent[s]};
  }
  // Needs `row_borders` to be set on the cell. The row's widths are resolved with this cell's
  // width and font sizes, so one row border given in relative units can differ from cell to cell.
  Candidate row_side(const TableCell& c, Pt cell_width, size_t s) const {
    const RowBorderSides& r = c.row_borders->row;
    return {resolve(r.widths[s], cell_width, c.style.font_size, c.root_font_size), r.colors[s], r.styles[s],
            kSourceRow, r.hidden[s]};
  }
  Candidate row_group_side(const TableCell& c, Pt cell_width, size_t s) const {
    const RowBorderSides& g = c.row_borders->group;
    return {resolve(g.widths[s], cell_width, c.style.font_size, c.root_font_size), g.colors[s], g.styles[s],
            kSourceRowGroup, g.hidden[s]};
  }
  // Null both for a column past the end of the list and for an entry that holds nothing, so
  // callers need a single test.
  const ColumnBorderSpec* column(size_t j) const {
    const auto& list = t_.data->column_borders;
    return j < list.size() && list[j] ? &*list[j] : nullptr;
  }
  const ColumnGroupBorderSpec* column_group(size_t j) const {
    const auto& list = t_.data->column_group_borders;
    return j < list.size() && list[j] ? &*list[j] : nullptr;
  }
  // Serves columns and column groups alike, hence the `source` argument. A group's percentage is
  // resolved against column j alone, not the whole group.
  Candidate column_side(const ColumnBorderSpec& rec, size_t j, size_t s, int source) const {
    return {resolve(rec.border_widths[s], width_of(j), rec.font_size, rec.root_font_size), rec.border_colors[s],
            rec.border_styles[s], source, rec.border_hidden[s]};
  }
  Candidate table_side(size_t s) const {
    return {resolve(t_.border_widths[s], sums_.total(), t_.font_size, t_.root_font_size), t_.border_colors[s],
            t_.border_styles[s], kSourceTable, t_.border_hidden[s]};
  }

  // The top or bottom sides of the columns [start, end) and their groups: a column's top and bottom edges are
  // those of its first and last cells, so they compete there (a hidden column group hides them).
  void offer_columns(SideHolder& side, size_t start, size_t end, size_t s) const {
    for (size_t j = start; j < end; ++j) {
      if (const ColumnBorderSpec* c = column(j)) side.offer(column_side(*c, j, s, kSourceColumn));
      if (const ColumnGroupBorderSpec* g = column_group(j)) side.offer(column_side(*g, j, s, kSourceColumnGroup));
    }
  }

  // Calls f(cell, width) for each cell of the row covering some column of [start, end), left to right.
  template <typename F>
  void for_each_cell_over(const TableRow& row, size_t start, size_t end, F&& f) const {
    size_t k = 0;
    for (const TableCell& c : row) {
      if (k >= end) return;
      const size_t span = table_cell_span(c.colspan, k, n_);
      // `k` is the cell's first column. With start 2 and end 3, a cell over columns 0 and 1 gives
      // 0 + 2 > 2, false, and is skipped; the next, at k = 2, overlaps and is passed on.
      if (k + span > start) f(c, span_width(k, span));
      k += span;
    }
  }

  // The cell of `row` starting at column j, just after `cell` when `cell` is one of the row's cells.
  const TableCell* cell_at(const TableRow& row, const TableCell& cell, size_t j) const {
    // A cell stored in the row gives its index by its address, which saves walking the row. `j` is
    // then not read, so it must be the column right after the cell. A cell held elsewhere is
    // looked up by column.
    if (!row.empty() && &cell >= row.data() && &cell < row.data() + row.size()) {
      const size_t next = static_cast<size_t>(&cell - row.data()) + 1;
      return next < row.size() ? &row[next] : nullptr;
    }
    const TableCell* found = nullptr;
    for_each_cell_over(row, j, j + 1, [&](const TableCell& c, Pt) {
      if (!found) found = &c;
    });
    return found;
  }

 private:
  static Pt resolve(const LengthSpec& l, Pt reference, Pt font_size, Pt root_font_size) {
    return l.resolve_height(reference, font_size, root_font_size);
  }

  const TableFlowable& t_;
  const std::vector<Pt>& widths_;
  const ColumnSums& sums_;
  size_t n_;
};

}  // namespace

CollapsedBorders TableFlowable::collapsed_border_for_cell(size_t draw_index, size_t start_col, size_t colspan,
                                                          const std::vector<Pt>& widths,
                                                          const TableCell& cell) const {
  return collapsed_border_at(position_of(draw_index), start_col, colspan, widths, cell);
}

ColumnSums::ColumnSums(const std::vector<Pt>& widths) : widths_(widths) {
  // Up to this many columns `sums_` stays empty, which is how span() knows to add the widths
  // directly.
  if (widths.size() <= kDirectColumns) {
    for (const Pt w : widths) total_ = total_ + w;
    return;
  }
  sums_.resize(widths.size() + 1);
  // Entry j is the total of the columns before j: widths 10, 20, 30 give 0, 10, 30, 60. The extra
  // last entry is the whole.
  for (size_t j = 0; j < widths.size(); ++j) sums_[j + 1] = sums_[j] + widths[j];
  total_ = sums_.back();
}

Pt ColumnSums::span(size_t start, size_t count) const {
  const size_t last = widths_.size();
  const size_t a = start < last ? start : last;
  // Compares with what is left rather than adding first, so a huge count cannot overflow. With 5
  // columns, start 3 and count 4, only 2 are left and b is 5.
  const size_t b = count < last - a ? a + count : last;
  if (sums_.empty()) {
    Pt w;
    for (size_t j = a; j < b; ++j) w = w + widths_[j];
    return w;
  }
  return sums_[b] - sums_[a];
}

CollapsedBorders TableFlowable::collapsed_border_at(const RowPosition& pos, size_t start, size_t colspan,
                                                    const std::vector<Pt>& widths, const TableCell& cell) const {
  // Builds the sums anew on each call; a caller with many cells over the same widths can build
  // them once and use the overload below.
  return collapsed_border_at(pos, start, colspan, widths, ColumnSums(widths), cell);
}

// `sums` must be built from the same `widths`. Since ties are broken by source, the order of the
// offers decides a winner only when width, style and source are all equal.
CollapsedBorders TableFlowable::collapsed_border_at(const RowPosition& pos, size_t start, size_t colspan,
                                                    const std::vector<Pt>& widths, const ColumnSums& sums,
                                                    const TableCell& cell) const {
  const Resolver r(*this, widths, sums);
  const size_t n = r.columns();
  const size_t span = table_cell_span(colspan, start, widths.size());
  const size_t e = start + span;
  const Pt cell_width = r.span_width(start, span);

  SideHolder top(r.cell_side(cell, cell_width, kTop), false, rtl);
  SideHolder right(r.cell_side(cell, cell_width, kRight), true, rtl);
  SideHolder bottom(r.cell_side(cell, cell_width, kBottom), false, rtl);
  SideHolder left(r.cell_side(cell, cell_width, kLeft), false, rtl);

  // Top: only the first draw row has one; below it the upper cell's bottom is the shared edge.
  bool top_zero = !pos.first_draw_row;
  if (!top_zero) {
    top.offer(r.row_side(cell, cell_width, kTop));
    if (cell.first_in_row_group) top.offer(r.row_group_side(cell, cell_width, kTop));
    r.offer_columns(top, start, e, kTop);
    top.offer(r.table_side(kTop));
  }

  bottom.offer(r.row_side(cell, cell_width, kBottom));
  // The group's edge lies only under its last row; inside the group it must not compete.
  if (cell.last_in_row_group) bottom.offer(r.row_group_side(cell, cell_width, kBottom));
  if (pos.next_row) {
    // Each cell below is offered once, however many of this cell's columns it covers: offering the same
    // candidate again never changes the winner.
    r.for_each_cell_over(*pos.next_row, start, e, [&](const TableCell& below, Pt width) {
      bottom.offer(r.cell_side(below, width, kTop));
      bottom.offer(r.row_side(below, width, kTop));
      if (below.first_in_row_group) bottom.offer(r.row_group_side(below, width, kTop));
    });
  } else {
    r.offer_columns(bottom, start, e, kBottom);
    bottom.offer(r.table_side(kBottom));
  }

  // Left: only column 0 has one; elsewhere the cell to the left draws the shared edge as its right.
  bool left_zero = start != 0;
  if (!left_zero) {
    left.offer(r.row_group_side(cell, cell_width, kLeft));
    if (const auto* g = r.column_group(0); g && g->starts_group) left.offer(r.column_side(*g, 0, kLeft, kSourceColumnGroup));
    if (const auto* c = r.column(0)) left.offer(r.column_side(*c, 0, kLeft, kSourceColumn));
    left.offer(r.table_side(kLeft));
  }

  if (e >= n) right.offer(r.row_group_side(cell, cell_width, kRight));
  // Here e - 1 is the cell's last column. A group's right edge counts only where the group ends,
  // so borders do not appear between its inner columns.
  if (const auto* g = r.column_group(e - 1); g && g->ends_group) {
    right.offer(r.column_side(*g, e - 1, kRight, kSourceColumnGroup));
  }
  if (const auto* c = r.column(e - 1)) right.offer(r.column_side(*c, e - 1, kRight, kSourceColumn));
  // An inner edge has two sides: for a cell over columns 0 and 1 of three, column 1's right
  // competes with column 2's left and with the next cell's left.
  if (e < n) {
    if (pos.row) {
      if (const TableCell* next = r.cell_at(*pos.row, cell, e)) {
        // The neighbour's percentages are resolved against its own width, not this cell's.
        right.offer(r.cell_side(*next, r.span_width(e, table_cell_span(next->colspan, e, widths.size())), kLeft));
      }
    }
    if (const auto* c = r.column(e)) right.offer(r.column_side(*c, e, kLeft, kSourceColumn));
    if (const auto* g = r.column_group(e); g && g->starts_group) {
      right.offer(r.column_side(*g, e, kLeft, kSourceColumnGroup));
    }
  } else {
    right.offer(r.table_side(kRight));
  }

  CollapsedBorders out;
  // Must follow the order of the Side values, since the same index fills the output arrays.
  const SideHolder* sides[4] = {&top, &right, &bottom, &left};
  for (size_t s = 0; s < 4; ++s) {
    const Candidate& c = sides[s]->held();
    out.widths[s] = c.width;
    out.colors[s] = c.color;
    out.styles[s] = collapsed_style(c.style);
    out.transparent[s] = c.transparent;
  }
  // Comes after the loop, which has just written the cell's own width here. That top border was
  // not lost: it competed as a cell below when the row above settled its bottom.
  if (top_zero) out.widths[kTop] = Pt{};
  if (left_zero) out.widths[kLeft] = Pt{};
  return out;
}

}  // namespace vellumdex::flowable
