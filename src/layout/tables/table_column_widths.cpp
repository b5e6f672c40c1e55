// Table column widths in whole milli-points: the automatic algorithm (minimum and maximum content widths of
// every cell, shared out in proportion) and the fixed algorithm (width hints and the first row only).
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "core/utf8.h"
#include "layout/boxes/container_layout.h"
#include "layout/perf_context.h"
#include "layout/tables/table_data.h"
#include "layout/tables/table_flowable.h"
#include "layout/table_debug.h"
#include "layout/tables/table_layout_cache.h"
#include "layout/text/text_measure.h"

namespace vellumdex::flowable {
namespace {

using Millis = std::vector<int64_t>;

int64_t div_round_half_away(int64_t a, int64_t d) {
  const __int128 q = static_cast<__int128>(a) / d;
  const __int128 r = static_cast<__int128>(a) % d;
  const __int128 twice = (r < 0 ? -r : r) * 2;
  const __int128 dd = d < 0 ? -static_cast<__int128>(d) : d;
  if (twice >= dd) return static_cast<int64_t>(q + ((a < 0) != (d < 0) ? -1 : 1));
  return static_cast<int64_t>(q);
}

int64_t saturate(__int128 v) {
  constexpr __int128 kMax = std::numeric_limits<int64_t>::max();
  constexpr __int128 kMin = std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v > kMax ? kMax : (v < kMin ? kMin : v));
}

int64_t sum_of(const Millis& l, size_t from, size_t to) {
  __int128 s = 0;
  for (size_t j = from; j < to; ++j) s += l[j];
  return saturate(s);
}

// Adds v > 0 over columns [cur, cur + span): one column takes the larger; a wider span grows by the excess over
// its current sum, in equal parts with the odd milli-points to the left.
void add_spanning(Millis& l, size_t cur, size_t span, int64_t v) {
  if (span == 1) {
    l[cur] = std::max(l[cur], v);
    return;
  }
  const __int128 x = static_cast<__int128>(v) - sum_of(l, cur, cur + span);
  if (x <= 0) return;
  const __int128 each = x / static_cast<__int128>(span);
  const size_t extra = static_cast<size_t>(x % static_cast<__int128>(span));
  for (size_t k = 0; k < span; ++k) l[cur + k] = saturate(l[cur + k] + each + (k < extra ? 1 : 0));
}

// What one cell contributes, measured apart from the others so that cells may be measured in any order.
struct CellMeasure {
  size_t cur = 0;
  size_t span = 1;
  int64_t approx_span = 0;
  int64_t pref = 0;  // 0 without a width
  bool pref_percent = false;  // the width is a percentage of the table's
  int64_t min = 0;
  int64_t max = 0;
  int64_t least = 0;  // the content's min-content width with the edges: at most min
};

class AutoWidths {
 public:
  // `intrinsic`: measured for the table's intrinsic widths, with nothing to resolve percentages against and
  // nested content at its own min-content and max-content widths.
  // `collapsed`: the table under the collapsing border model whose borders the cells take.
  AutoWidths(const TableFlowableData& data, Pt avail_width, size_t n, bool intrinsic = false,
             const TableFlowable* collapsed = nullptr)
      : data_(data), avail_(avail_width), n_(n), approx_(div_round_half_away(avail_width.to_millis(), saturate(n))),
        intrinsic_(intrinsic), min_(n, 0), max_(n, 0), pref_(n, 0), percent_(n, 0), length_pref_(n, 0),
        least_(n, 0), collapsed_(collapsed) {
    if (collapsed_) approx_widths_.assign(n, Pt::from_millis(approx_));
  }

  // `next`: the row drawn below this one (none for the last); `first`: the table's first row.
  std::vector<CellMeasure> measure_row(const TableRow& row, const TableRow* next = nullptr,
                                       bool first = false) const {
    // Under the collapsing model a cell's box holds the borders it wins (the table's on the outer edges, the
    // wider of two neighbours between them), not its own: its columns must hold them beside its content.
    std::optional<ColumnSums> sums;
    RowPosition position;
    if (collapsed_) {
      sums.emplace(approx_widths_);
      position.row = &row;
      position.first_draw_row = first;
      position.next_row = next;
    }
    std::vector<CellMeasure> out;
    size_t cur = 0;
    for (const TableCell& cell : row) {
      if (cur >= n_) break;
      CellMeasure m;
      m.cur = cur;
      m.span = std::max<size_t>(std::min(std::max<size_t>(cell.colspan, 1), n_ - cur), 1);
      m.approx_span = saturate(static_cast<__int128>(approx_) * static_cast<__int128>(m.span));
      const Pt approx_span = Pt::from_millis(m.approx_span);
      const Pt fs = cell.style.font_size, rfs = cell.root_font_size;
      auto res = [&](const LengthSpec& l) { return l.resolve_width(approx_span, fs, rfs); };
      Pt borders = res(cell.border_widths[3]) + res(cell.border_widths[1]);
      if (collapsed_) {
        const CollapsedBorders won = collapsed_->collapsed_border_at(position, cur, m.span, approx_widths_, *sums, cell);
        // Never less than the cell's own pair, as columns were always measured: tables whose cells' borders
        // fit keep their widths.
        borders = pt_max(borders, won.widths[1] + won.widths[3]);
      }
      const Pt extra = res(cell.padding[1]) + res(cell.padding[3]) + borders;
      Pt cmin, cmax;
      std::optional<Pt> cleast;  // below cmin when cmin is a wrapped width rather than the longest word
      if (cell.content && intrinsic_) {
        // Measured as a box measures its children: a percentage width counts as auto.
        const std::optional<IntrinsicWidths> w = cell.content->contribution_widths();
        cmin = w ? w->min_content : Pt{};
        cmax = w ? w->max_content : Pt{};
      } else if (cell.content) {
        // The intrinsic width is the content on one line. Text that wraps needs no more than the width it
        // takes at the column's fair share, so that is its minimum; taking the one-line width as the minimum
        // made a table with a long paragraph in a cell wider than the page, and the text ran off its edge.
        // The share is the cell's border box: its content is measured inside the padding and border, which are
        // added below, or each column would come out wider than its share by its own edges. The minimum never
        // falls below the content's longest unbreakable piece, which would be drawn over the next cell.
        const std::optional<IntrinsicWidths> w = cell.content->intrinsic_widths();
        const Pt one_line = w ? w->max_content : Pt{};
        // Content of a percentage width (a table of width 100%) still has words no column can make narrower.
        const std::optional<IntrinsicWidths> own = w ? w : cell.content->contribution_widths();
        const Pt least = own ? own->min_content : Pt{};
        const Pt inside = pt_max(approx_span - extra, Pt::new_pt(1));
        const Pt wrapped = cell.content->wrap(inside, kUnboundedHeight).width;
        cmin = pt_max(pt_min(one_line, wrapped), least);
        // A block fills the width it is laid out at, so its wrapped width says nothing of what its content asks:
        // the content's one-line width is the cell's widest. Only content that cannot tell its own widths (a
        // percentage of the cell) asks for the share it was laid out in.
        cmax = pt_max(w ? one_line : wrapped, cmin);
        cleast = least;
      } else {
        cmax = cell.max_line_width();
        cmin = cell.no_wrap ? cmax : cell.narrowest_text_width();
      }
      if (cell.width) {
        // A width given as a length is the content's: the padding and borders come on top of it. A percentage
        // is the column's share of the table.
        m.pref_percent = cell.width->kind() == LengthKind::Percent;
        const Pt given = cell.width->resolve_width(avail_, cell.width_font_size, cell.width_root_font_size);
        const bool holds_edges = m.pref_percent || cell.width_border_box;
        m.pref = given > Pt{} ? (holds_edges ? given : given + extra).to_millis() : 0;
      }
      m.min = saturate(static_cast<__int128>(cmin.to_millis()) + extra.to_millis());
      m.max = saturate(static_cast<__int128>(cmax.to_millis()) + extra.to_millis());
      m.least = cleast ? std::min(m.min, saturate(static_cast<__int128>(cleast->to_millis()) + extra.to_millis()))
                       : m.min;
      out.push_back(m);
      cur += m.span;
    }
    return out;
  }

  void apply(const CellMeasure& m) {
    if (m.pref > 0) add_spanning(pref_, m.cur, m.span, m.pref);
    if (m.pref > 0 && m.pref_percent) add_spanning(percent_, m.cur, m.span, m.pref);
    if (m.pref > 0 && !m.pref_percent && m.span == 1) add_spanning(length_pref_, m.cur, m.span, m.pref);
    if (m.least > 0) add_spanning(least_, m.cur, m.span, m.least);
    if (m.min > 0) add_spanning(min_, m.cur, m.span, m.min);
    if (m.max > 0) add_spanning(max_, m.cur, m.span, m.max);
  }

  // Every row measured and applied in order, with the debug lines of each cell and row.
  void run_with_debug(const void* data_ptr) {
    auto rows = [&](const std::vector<TableRow>& set, const char* kind) {
      for (size_t ri = 0; ri < set.size(); ++ri) {
        const TableRow* next = ri + 1 < set.size() ? &set[ri + 1]
                               : &set == &data_.header_rows && !data_.body_rows.empty() ? &data_.body_rows.front()
                                                                                         : nullptr;
        const bool first = ri == 0 && (&set == &data_.header_rows || data_.header_rows.empty());
        const std::vector<CellMeasure> cells = measure_row(set[ri], next, first);
        for (size_t ci = 0; ci < cells.size(); ++ci) {
          apply(cells[ci]);
          debug_cell(data_ptr, kind, ri, ci, set[ri][ci], cells[ci]);
        }
        table_debug_write("[table.debug.widths.row] data_ptr=" + table_debug_ptr(data_ptr) + " row=" + kind + "#" +
                          std::to_string(ri) + " min=" + list_text(min_) + " max=" + list_text(max_) +
                          " pref=" + list_text(pref_) + "\n");
      }
    };
    rows(data_.header_rows, "header");
    rows(data_.body_rows, "body");
  }

  // Cells measured (in parallel for long tables), then applied row by row in document order, so the result
  // never depends on how the rows were divided among threads.
  void run() {
    const size_t nh = data_.header_rows.size();
    const size_t total = nh + data_.body_rows.size();
    auto row_at = [&](size_t i) -> const TableRow& {
      return i < nh ? data_.header_rows[i] : data_.body_rows[i - nh];
    };
    auto measure_at = [&](size_t i) {
      if (!collapsed_) return measure_row(row_at(i));
      return measure_row(row_at(i), i + 1 < total ? &row_at(i + 1) : nullptr, i == 0);
    };
    if (total < kParallelColumnMeasureThreshold) {
      for (size_t i = 0; i < total; ++i) {
        for (const CellMeasure& m : measure_at(i)) apply(m);
      }
      return;
    }
    std::vector<std::vector<CellMeasure>> measured(total);
    tbb::this_task_arena::isolate([&] {
      tbb::parallel_for(tbb::blocked_range<size_t>(0, total), [&](const tbb::blocked_range<size_t>& r) {
        // Perf records belong to the thread that runs the layout, not to whichever thread measures.
        const ScopedPerfContext no_perf(std::nullopt);
        for (size_t i = r.begin(); i != r.end(); ++i) measured[i] = measure_at(i);
      });
    });
    for (const auto& row : measured) {
      for (const CellMeasure& m : row) apply(m);
    }
  }

  std::vector<Pt> finish(int64_t a, const void* data_ptr, bool debug) {
    raise_to_given_widths();
    const int64_t tmin = sum_of(min_, 0, n_);
    const int64_t tmax = sum_of(max_, 0, n_);
    Millis out(n_, 0);
    if (a >= tmax && tmax <= 0) {
      share_evenly(out, a);
    } else if (a >= tmax) {
      // The room left goes to the columns without a width of their own, in proportion to their content, so a
      // column given 100 pt stays 100 pt. When every column has one, it goes to the columns given lengths, in
      // proportion to their widths, then to those given percentages, in proportion to these (two columns of 33%
      // share a line equally however long the lines of one); only when none can take it do all grow. A table of
      // auto width would be no wider than its columns; as it takes the line, its columns of given length whose
      // content asks for more (a long text under a header cell of given width) take the room before the others.
      std::vector<int64_t> weight(n_);
      __int128 total_weight = 0;
      for (int pass = 0; pass < 5 && total_weight <= 0; ++pass) {
        total_weight = 0;
        for (size_t i = 0; i < n_; ++i) {
          const bool length = pref_[i] > 0 && !percent_column(i);
          const bool takes = pass == 0   ? pref_[i] <= 0
                             : pass == 1 ? length && !data_.width_given && wanted_[i] > max_[i]
                             : pass == 2 ? length
                             : pass == 3 ? percent_column(i)
                                         : true;
          weight[i] = !takes ? 0 : pass == 3 ? percent_[i] : max_[i];
          total_weight += weight[i];
        }
      }
      const __int128 e = static_cast<__int128>(a) - tmax;
      __int128 given = 0;
      for (size_t i = 0; i < n_; ++i) {
        out[i] = max_[i];
        if (weight[i] <= 0) continue;
        const __int128 share = static_cast<__int128>(weight[i]) * e / total_weight;
        out[i] = saturate(max_[i] + share);
        given += share;
      }
      __int128 leftover = e - given;
      for (size_t i = 0; i < n_ && leftover > 0; ++i) {
        if (weight[i] <= 0) continue;
        out[i] = saturate(static_cast<__int128>(out[i]) + 1);
        --leftover;
      }
    } else if (a <= tmin) {
      give_way_to_the_line(out, a, tmin);
    } else {
      share_between(out, min_, max_, static_cast<__int128>(a) - tmin, static_cast<__int128>(tmax) - tmin);
    }
    if (debug) {
      table_debug_write("[table.debug.widths.end] data_ptr=" + table_debug_ptr(data_ptr) +
                        " mode=Auto avail_milli=" + std::to_string(a) + " total_min=" + std::to_string(tmin) +
                        " total_max=" + std::to_string(tmax) + " min=" + list_text(min_) + " max=" +
                        list_text(max_) + " pref=" + list_text(pref_) + " out=" + list_text(out) + "\n");
    }
    return to_points(out);
  }

  // Width hints raise all three lists; the cells' own widths raise the minimum and maximum of their columns. A
  // column given a length is as wide as that length asks and no wider, unless a word in it is wider: the one-line
  // widths of its other cells no longer count. A column given a percentage is that share of the table (or its
  // longest word), whatever lengths its cells ask and however long their lines.
  void raise_to_given_widths() {
    floor_ = least_;
    wanted_ = max_;
    hint_length_.assign(n_, 0);
    for (size_t i = 0; i < n_; ++i) {
      if (length_pref_[i] > 0) max_[i] = std::max(min_[i], length_pref_[i]);
    }
    for (size_t i = 0; i < n_ && i < data_.column_width_hints.size(); ++i) {
      const auto& hint = data_.column_width_hints[i];
      if (!hint) continue;
      const int64_t w =
          pt_max(hint->width.resolve_width(avail_, hint->font_size, hint->root_font_size), Pt{}).to_millis();
      if (w > 0) {
        min_[i] = std::max(min_[i], w);
        max_[i] = std::max(max_[i], w);
        pref_[i] = std::max(pref_[i], w);
        if (hint->width.kind() == LengthKind::Percent) {
          percent_[i] = std::max(percent_[i], w);
        } else {
          hint_length_[i] = std::max(hint_length_[i], w);
        }
      }
    }
    // Percentages past the whole table are cut, left to right: a column takes what those before it leave.
    int64_t whole = std::max<int64_t>(avail_.to_millis(), 0);
    percent_given_.assign(n_, false);
    for (size_t i = 0; i < n_; ++i) {
      if (pref_[i] > 0) {
        min_[i] = std::max(min_[i], pref_[i]);
        max_[i] = std::max(max_[i], pref_[i]);
      }
      floor_[i] = std::min(floor_[i], min_[i]);
      percent_given_[i] = percent_[i] > 0;
      if (percent_given_[i]) {
        percent_[i] = std::min(percent_[i], whole);
        whole -= percent_[i];
        min_[i] = max_[i] = std::max(floor_[i], percent_[i]);
        // A column cut to no share still counts as given one, so it takes no spare room as a column of auto width.
        pref_[i] = std::max<int64_t>(percent_[i], 1);
      }
    }
  }

  // The columns' least widths do not fit. They may hold more than their content's min-content widths: a width
  // given as a length, a block in a cell at the width it wraps to in the column's fair share, a percentage of the
  // table. Such a column gives up as much of that as the others need, in proportion to what it holds above its
  // content's longest word and never below that word, so a table whose words fit the line is not pushed past it
  // (three cells of 300px each share a line of 523pt). Widths given as lengths give way first, while the others
  // still fit (a 150 pt cell beside one of 90% takes what the 90% leaves); then all columns give way together.
  void give_way_to_the_line(Millis& out, int64_t a, int64_t tmin) const {
    Millis mid = min_;
    for (size_t i = 0; i < n_; ++i) {
      const int64_t length = std::max(length_pref_[i], hint_length_[i]);
      if (!percent_column(i) && length > 0 && length >= pref_[i]) mid[i] = floor_[i];
    }
    const int64_t tmid = sum_of(mid, 0, n_);
    if (tmid < a && tmid < tmin) {
      share_between(out, mid, min_, static_cast<__int128>(a) - tmid, static_cast<__int128>(tmin) - tmid);
      return;
    }
    const int64_t tfloor = sum_of(floor_, 0, n_);
    if (tfloor >= a || tfloor >= tmid) {
      out = tfloor >= tmid ? mid : floor_;
      return;
    }
    share_between(out, floor_, mid, static_cast<__int128>(a) - tfloor, static_cast<__int128>(tmid) - tfloor);
  }

  // Each column gets its low width and its part of `room` in proportion to how far its high width lies above
  // it (the whole span over all columns being `span`); what rounding leaves is handed out after.
  void share_between(Millis& out, const Millis& low, const Millis& high, __int128 room, __int128 span) const {
    __int128 given = 0;
    for (size_t i = 0; i < n_; ++i) {
      const __int128 share = (static_cast<__int128>(high[i]) - low[i]) * room / span;
      out[i] = saturate(low[i] + share);
      given += share;
    }
    hand_out_leftover(out, room - given);
  }

  // The sums of the columns' least and maximum widths, collapsed columns left out. The least are what the columns
  // give way to when the line is short, not the widths their cells are given: a box sized by its content, or the
  // cell of an outer table, is as narrow as the table can be laid out.
  IntrinsicWidths totals() {
    raise_to_given_widths();
    IntrinsicWidths out;
    for (size_t i = 0; i < n_; ++i) {
      if (data_.column_collapsed(i)) continue;
      out.min_content += Pt::from_millis(floor_[i]);
      out.max_content += Pt::from_millis(max_[i]);
    }
    return out;
  }

  static void share_evenly(Millis& out, int64_t a) {
    const int64_t n = static_cast<int64_t>(out.size());
    for (int64_t i = 0; i < n; ++i) out[i] = a / n + (i < a % n ? 1 : 0);
  }

  static std::string list_text(const Millis& l) {
    std::string s = "[";
    for (size_t i = 0; i < l.size(); ++i) {
      if (i) s += ", ";
      s += std::to_string(l[i]);
    }
    return s + "]";
  }

  std::vector<Pt> to_points(const Millis& out) const {
    std::vector<Pt> widths(out.size());
    for (size_t i = 0; i < out.size(); ++i) widths[i] = data_.column_collapsed(i) ? Pt{} : Pt::from_millis(out[i]);
    return widths;
  }

  int64_t approx() const { return approx_; }

  // A cell or column hint gave the column a percentage (after raise_to_given_widths: perhaps cut to nothing).
  bool percent_column(size_t i) const { return percent_given_[i]; }

 private:
  // The milli-points lost to truncation, one each to the leftmost columns.
  void hand_out_leftover(Millis& out, __int128 leftover) const {
    for (size_t i = 0; i < n_ && leftover > 0; ++i, --leftover) out[i] = saturate(static_cast<__int128>(out[i]) + 1);
  }

  void debug_cell(const void* data_ptr, const char* kind, size_t ri, size_t ci, const TableCell& cell,
                  const CellMeasure& m) const {
    std::string preview;
    size_t taken = 0;
    std::string_view t = cell.text;
    for_each_char(t, [&](char32_t c, size_t start, size_t end) {
      if (taken++ >= 24) return;
      if (c == U'\n') {
        preview += "\\n";
      } else {
        preview.append(t.substr(start, end - start));
      }
    });
    table_debug_write("[table.debug.widths.cell] data_ptr=" + table_debug_ptr(data_ptr) + " row=" + kind + "#" +
                      std::to_string(ri) + " cell=" + std::to_string(ci) + " col_start=" + std::to_string(m.cur) +
                      " span=" + std::to_string(m.span) + " pref_milli=" + std::to_string(m.pref) +
                      " has_content=" + (cell.content ? "true" : "false") +
                      " text_len=" + std::to_string(char_count(cell.text)) + " text_preview=\"" + preview +
                      "\" min_milli=" + std::to_string(m.min) + " max_milli=" + std::to_string(m.max) +
                      " span_width_pt=" + table_debug_pt(Pt::from_millis(m.approx_span)) + "\n");
  }

  const TableFlowableData& data_;
  Pt avail_;
  size_t n_;
  int64_t approx_;
  bool intrinsic_;
  Millis min_, max_, pref_;
  Millis percent_;      // widths given as percentages, by cells and column hints (cut to the whole table)
  std::vector<bool> percent_given_;
  Millis length_pref_;  // widths given as lengths by cells one column wide
  Millis least_;        // the cells' min-content widths with their edges
  Millis wanted_;       // max_ before widths given as lengths held it: what the columns' content asks for
  Millis hint_length_;  // column hints' widths given as lengths
  Millis floor_;        // each column's least width: its cells' min-content widths, at most min_
  const TableFlowable* collapsed_;
  std::vector<Pt> approx_widths_;  // every column at its fair share, for the collapsed borders' percentages
};

std::vector<Pt> fixed_widths(const TableFlowableData& data, Pt avail_width, size_t n, int64_t a, bool debug) {
  Millis widths(n, 0);
  std::vector<bool> hinted(n, false);
  for (size_t i = 0; i < n && i < data.column_width_hints.size(); ++i) {
    const auto& hint = data.column_width_hints[i];
    if (!hint) continue;
    hinted[i] = true;
    widths[i] = std::max(
        widths[i], pt_max(hint->width.resolve_width(avail_width, hint->font_size, hint->root_font_size), Pt{})
                       .to_millis());
  }
  const TableRow* first = !data.header_rows.empty() ? &data.header_rows.front()
                          : !data.body_rows.empty() ? &data.body_rows.front()
                                                    : nullptr;
  if (first) {
    size_t cur = 0;
    for (const TableCell& cell : *first) {
      if (cur >= n) break;
      const size_t span = std::max<size_t>(std::min(std::max<size_t>(cell.colspan, 1), n - cur), 1);
      if (cell.width) {
        Pt given = cell.width->resolve_width(avail_width, cell.width_font_size, cell.width_root_font_size);
        // A length is the content's width: the cell's padding and borders come on top of it.
        if (given > Pt{} && cell.width->kind() != LengthKind::Percent && !cell.width_border_box) {
          const Pt fs = cell.style.font_size, rfs = cell.root_font_size;
          for (size_t side : {size_t{1}, size_t{3}}) {
            given = given + cell.padding[side].resolve_width(avail_width, fs, rfs) +
                    cell.border_widths[side].resolve_width(avail_width, fs, rfs);
          }
        }
        const int64_t p = pt_max(given, Pt{}).to_millis();
        __int128 h = 0;
        std::vector<size_t> unhinted;
        for (size_t j = cur; j < cur + span; ++j) {
          if (hinted[j]) {
            h += widths[j];
          } else {
            unhinted.push_back(j);
          }
        }
        if (!unhinted.empty()) {
          const __int128 rest = std::max<__int128>(static_cast<__int128>(p) - h, 0);
          const __int128 count = static_cast<__int128>(unhinted.size());
          for (size_t k = 0; k < unhinted.size(); ++k) {
            const size_t j = unhinted[k];
            const int64_t share = saturate(rest / count + (static_cast<__int128>(k) < rest % count ? 1 : 0));
            hinted[j] = true;
            widths[j] = std::max(widths[j], share);
          }
        }
      }
      cur += span;
    }
  }

  Millis out(n, 0);
  size_t hinted_count = 0;
  for (bool b : hinted) hinted_count += b;
  if (hinted_count == 0) {
    AutoWidths::share_evenly(out, a);
  } else {
    __int128 th = 0;
    for (size_t i = 0; i < n; ++i) {
      if (hinted[i]) {
        out[i] = widths[i];
        th += widths[i];
      }
    }
    if (th < a) {
      const __int128 r = a - th;
      const bool all = hinted_count == n;
      const __int128 count = static_cast<__int128>(all ? n : n - hinted_count);
      __int128 k = 0;
      for (size_t i = 0; i < n; ++i) {
        if (hinted[i] != all) continue;
        out[i] = saturate(static_cast<__int128>(out[i]) + r / count + (k < r % count ? 1 : 0));
        ++k;
      }
    }
  }
  if (debug) {
    std::string flags = "[";
    for (size_t i = 0; i < n; ++i) flags += std::string(i ? ", " : "") + (hinted[i] ? "true" : "false");
    flags += "]";
    table_debug_write("[table.debug.widths.fixed.end] data_ptr=" + table_debug_ptr(&data) +
                      " avail_milli=" + std::to_string(a) + " hinted=" + AutoWidths::list_text(widths) +
                      " hinted_cols=" + flags + " total_milli=" + std::to_string(sum_of(out, 0, n)) +
                      " out=" + AutoWidths::list_text(out) + "\n");
  }
  std::vector<Pt> result(n);
  for (size_t i = 0; i < n; ++i) result[i] = data.column_collapsed(i) ? Pt{} : Pt::from_millis(out[i]);
  return result;
}

}  // namespace

std::vector<Pt> TableFlowableData::compute_column_widths(Pt avail_width, size_t columns, TableLayoutMode mode,
                                                         const TableFlowable* collapsed) const {
  const size_t n = std::max<size_t>(columns, 1);
  const int64_t a = std::max<int64_t>(avail_width.to_millis(), 1);
  // The verbose switch is read only once the main switch is on.
  const bool debug = table_debug_enabled() && table_debug_verbose_enabled();
  const std::string ptr = debug ? table_debug_ptr(this) : std::string();
  if (mode == TableLayoutMode::Fixed) {
    if (debug) {
      const int64_t approx = div_round_half_away(avail_width.to_millis(), saturate(n));
      table_debug_write("[table.debug.widths.fixed.begin] data_ptr=" + ptr + " columns=" + std::to_string(n) +
                        " avail_width_pt=" + table_debug_pt(avail_width) +
                        " approx_col_pt=" + table_debug_pt(Pt::from_millis(approx)) +
                        " header_rows=" + std::to_string(header_rows.size()) +
                        " body_rows=" + std::to_string(body_rows.size()) + "\n");
    }
    return fixed_widths(*this, avail_width, n, a, debug);
  }

  AutoWidths widths(*this, avail_width, n, false, collapsed);
  if (debug) {
    table_debug_write("[table.debug.widths.begin] data_ptr=" + ptr + " mode=Auto columns=" + std::to_string(n) +
                      " avail_width_pt=" + table_debug_pt(avail_width) +
                      " approx_col_pt=" + table_debug_pt(Pt::from_millis(widths.approx())) +
                      " header_rows=" + std::to_string(header_rows.size()) +
                      " body_rows=" + std::to_string(body_rows.size()) + "\n");
    widths.run_with_debug(this);
  } else {
    widths.run();
  }
  return widths.finish(a, this, debug);
}

IntrinsicWidths TableFlowableData::intrinsic_column_widths(const TableFlowable* collapsed) const {
  return intrinsic_memo.get([&]() -> std::optional<IntrinsicWidths> {
    AutoWidths widths(*this, Pt{}, std::max<size_t>(column_count(), 1), true, collapsed);
    widths.run();
    return widths.totals();
  }).value_or(IntrinsicWidths{});
}

}  // namespace vellumdex::flowable
