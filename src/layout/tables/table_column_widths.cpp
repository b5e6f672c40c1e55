// Table column widths in whole milli-points. The automatic algorithm asks each column what it needs (what its
// content cannot give up, what it wraps to, what it takes on one line, and the widths given to it) and then shares
// the table's width out in named steps; the fixed algorithm (table_fixed_widths.cpp) reads given widths only.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "core/utf8.h"
#include "layout/boxes/container_layout.h"
#include "layout/perf_context.h"
#include "layout/table_debug.h"
#include "layout/tables/table_data.h"
#include "layout/tables/table_fixed_widths.h"
#include "layout/tables/table_flowable.h"
#include "layout/tables/table_kept_widths.h"
#include "layout/tables/table_layout_cache.h"
#include "layout/tables/table_width_shares.h"
#include "layout/text/text_measure.h"

namespace vellumdex::flowable {
namespace {

using table_widths::div_round_half_away;
using table_widths::Millis;
using table_widths::saturate;

// What one column asks for, gathered from its cells and its column element.
struct ColumnAsk {
  int64_t least = 0;         // what its content cannot give up: its longest words, pictures and fixed widths
  int64_t hard = 0;          // what its content asks at least, the widths given to boxes and tables inside content
                             // of a percentage width counted: between `least` and `low`
  int64_t low = 0;           // what it asks at least: `hard`, raised to the widths given
  int64_t high = 0;          // its widest: its content on one line, raised to the widths given
  int64_t content_high = 0;  // `high` before a length given to the column held it: what its content asks for
  int64_t given = 0;         // the widest width its cells give it, length or percentage
  int64_t cell_length = 0;   // the widest length a cell one column wide gives it
  int64_t hint_length = 0;   // the length its column element gives it
  int64_t percent = 0;       // the share of the table given to it, cut to what the columns before it leave
  bool has_percent = false;  // a cell or its column element gives it a percentage (perhaps cut to nothing)
  bool percent_asked = false;  // a percentage is asked of it, perhaps 0%, known with nothing to resolve it against
  float fraction = 0;        // the largest percentage a cell one column wide or its column element gives it, or its
                             // part of a spanning cell's, as a fraction

  bool auto_width() const { return !has_percent && given <= 0; }
  bool length_given() const { return !has_percent && given > 0; }
};
using Columns = std::vector<ColumnAsk>;

// The preferred width of a table whose percentages take the whole while other columns hold content: all the width
// there is, which a box sized by its content cuts to the room it has. Wider than any page, and a thousand of them
// side by side still within Pt's range.
constexpr double kAllTheWidthThereIs = 1e6;

using Field = int64_t ColumnAsk::*;

Millis list_of(const Columns& cols, Field field) {
  Millis out(cols.size());
  for (size_t i = 0; i < cols.size(); ++i) out[i] = cols[i].*field;
  return out;
}

int64_t sum_of(const Columns& cols, Field field) {
  __int128 s = 0;
  for (const ColumnAsk& c : cols) s += c.*field;
  return saturate(s);
}

// Adds v > 0 to a field over columns [cur, cur + span): one column takes the larger; a wider span grows by the
// excess over its current sum, in equal parts with the odd milli-points to the left.
void add_spanning(Columns& cols, Field field, size_t cur, size_t span, int64_t v) {
  if (span == 1) {
    cols[cur].*field = std::max(cols[cur].*field, v);
    return;
  }
  __int128 sum = 0;
  for (size_t k = 0; k < span; ++k) sum += cols[cur + k].*field;
  const __int128 x = static_cast<__int128>(v) - saturate(sum);
  if (x <= 0) return;
  const __int128 each = x / static_cast<__int128>(span);
  const auto extra = static_cast<size_t>(x % static_cast<__int128>(span));
  for (size_t k = 0; k < span; ++k) {
    int64_t& at = cols[cur + k].*field;
    at = saturate(at + each + (k < extra ? 1 : 0));
  }
}

// Each column gets its `low` and its part of `room` in proportion to how far its `high` lies above it (the whole
// span over all columns being `span`); the milli-points lost to truncation go one each to the leftmost columns.
void share_between(Millis& out, const Millis& low, const Millis& high, __int128 room, __int128 span) {
  __int128 given = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const __int128 share = (static_cast<__int128>(high[i]) - low[i]) * room / span;
    out[i] = saturate(low[i] + share);
    given += share;
  }
  __int128 leftover = room - given;
  for (size_t i = 0; i < out.size() && leftover > 0; ++i, --leftover) {
    out[i] = saturate(static_cast<__int128>(out[i]) + 1);
  }
}

// What one cell contributes, measured apart from the others so that cells may be measured in any order.
struct CellMeasure {
  size_t cur = 0;
  size_t span = 1;
  int64_t approx_span = 0;
  int64_t given = 0;            // 0 without a width
  bool given_percent = false;   // the width is a percentage of the table's
  float fraction = 0;           // that percentage as a fraction (known with nothing to resolve it against)
  int64_t low = 0;
  int64_t high = 0;
  int64_t least = 0;  // the content's min-content width with the edges: at most low
  int64_t hard = 0;   // the same with the widths given inside content of a percentage width: between least and low
};

// Who takes the room a table's columns leave when each has its widest, and by what weight: the first rule that
// finds a taker decides.
using RoomRule = int64_t (*)(const ColumnAsk&, bool table_width_given);

// Columns without a width of their own, in proportion to their content, so that a column given 100pt stays 100pt.
int64_t room_to_auto_columns(const ColumnAsk& c, bool) { return c.auto_width() ? c.high : 0; }
// A table of auto width would be no wider than its columns; as it takes the line, its columns of given length
// whose content asks for more (a long text under a header cell of given width) take the room before the others.
int64_t room_to_lengths_asking_more(const ColumnAsk& c, bool table_width_given) {
  return c.length_given() && !table_width_given && c.content_high > c.high ? c.high : 0;
}
// Columns given lengths, in proportion to their widths.
int64_t room_to_lengths(const ColumnAsk& c, bool) { return c.length_given() ? c.high : 0; }
// Columns given percentages, in proportion to these: two columns of 33% share a line equally however long the
// lines of one.
int64_t room_to_percentages(const ColumnAsk& c, bool) { return c.has_percent ? c.percent : 0; }
// Only when none of the above can take it does every column grow.
int64_t room_to_every_column(const ColumnAsk& c, bool) { return c.high; }

constexpr RoomRule kRoomRules[] = {room_to_auto_columns, room_to_lengths_asking_more, room_to_lengths,
                                   room_to_percentages, room_to_every_column};

class AutoWidths {
 public:
  // `intrinsic`: measured for the table's intrinsic widths, with nothing to resolve percentages against and
  // nested content at its own min-content and max-content widths.
  // `collapsed`: the table under the collapsing border model whose borders the cells take.
  AutoWidths(const TableFlowableData& data, Pt avail_width, size_t n, bool intrinsic = false,
             const TableFlowable* collapsed = nullptr)
      : data_(data), avail_(avail_width), n_(n), approx_(div_round_half_away(avail_width.to_millis(), saturate(n))),
        intrinsic_(intrinsic), cols_(n), collapsed_(collapsed) {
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
    // A cell's content is measured as a part of this table's, which shares out percentages itself.
    const PreferredWidthScope in_a_cell(false);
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
      if (cell.width) {
        // A width given as a length is the content's: the padding and borders come on top of it. A percentage
        // is the column's share of the table.
        m.given_percent = cell.width->kind() == LengthKind::Percent;
        if (m.given_percent) m.fraction = std::max(cell.width->factor(), 0.0f);
        const Pt given = cell.width->resolve_width(avail_, cell.width_font_size, cell.width_root_font_size);
        const bool holds_edges = m.given_percent || cell.width_border_box;
        m.given = given > Pt{} ? (holds_edges ? given : given + extra).to_millis() : 0;
      }
      Pt cmin, cmax;
      std::optional<Pt> cleast;  // below cmin when cmin counts the widths given inside content of a percentage width
      std::optional<Pt> chard;   // between them: what the content asks at least with the widths given inside it
      if (cell.content && intrinsic_) {
        // Measured as a box measures its children: a percentage width counts as auto. Content of a percentage
        // width gives way to the cell down to what it keeps.
        const std::optional<IntrinsicWidths> w = cell.content->contribution_widths();
        cmin = w ? w->min_content : Pt{};
        cmax = w ? w->max_content : Pt{};
        if (!cell.content->intrinsic_widths()) cleast = pt_min(kept_width(*cell.content), cmin);
        chard = cmin;
      } else if (cell.content) {
        // The intrinsic width is the content on one line, its widest; its least is what it cannot give up (its
        // longest word, a picture, a box of given width), as for words set straight in a cell. A paragraph or a
        // nested table that fits half the line keeps no more than that: beside a long paragraph its column grows
        // from its least as far as its content asks past it, as browsers share the line, instead of holding its
        // one-line width while the long text takes what is left.
        const std::optional<IntrinsicWidths> w = cell.content->intrinsic_widths();
        const Pt one_line = w ? w->max_content : Pt{};
        // Content of a percentage width (a table of width 100%) still has words no column can make narrower, though
        // the widths given inside it give way with it.
        const Pt least = w ? w->min_content : kept_width(*cell.content);
        // Such content asks, while the line has room, for the widths given inside it too (a table of 250pt in a
        // cell of a table of 100% keeps its column at least that wide beside a percentage).
        Pt hard = least;
        std::optional<IntrinsicWidths> asked;
        if (!w) {
          asked = cell.content->contribution_widths();
          if (asked) hard = pt_max(hard, asked->min_content);
        }
        // In a cell given a length too (a picture wider than the length holds; the room left goes to the columns
        // of auto width).
        cmin = hard;
        // A block fills the width it is laid out at, so its wrapped width says nothing of what its content asks:
        // the content's one-line width is the cell's widest. Content of a percentage width asks for its widest as
        // if its width were auto (a table of 100% holding two words asks for those words, and the columns share
        // the line in proportion to what they hold, as browsers share it); only content that tells no widths even
        // so, or stands in a cell given a length (whose widest is that length, not what its content holds on one
        // line), asks for the share it was laid out in.
        const bool length_given = m.given > 0 && !m.given_percent;
        Pt widest = one_line;
        if (!w) {
          const Pt inside = pt_max(approx_span - extra, Pt::new_pt(1));
          widest = asked && !length_given ? asked->max_content : cell.content->wrap(inside, kUnboundedHeight).width;
        }
        cmax = pt_max(widest, cmin);
        cleast = least;
        chard = hard;
      } else {
        cmax = cell.max_line_width();
        cmin = cell.no_wrap ? cmax : cell.narrowest_text_width();
      }
      m.low = saturate(static_cast<__int128>(cmin.to_millis()) + extra.to_millis());
      m.high = saturate(static_cast<__int128>(cmax.to_millis()) + extra.to_millis());
      m.least = cleast ? std::min(m.low, saturate(static_cast<__int128>(cleast->to_millis()) + extra.to_millis()))
                       : m.low;
      m.hard = chard ? std::clamp(saturate(static_cast<__int128>(chard->to_millis()) + extra.to_millis()), m.least,
                                  m.low)
                     : m.low;
      out.push_back(m);
      cur += m.span;
    }
    return out;
  }

  // A cell of one column raises its column at once. A cell spanning several waits until every cell of one column
  // is in (spread_spanning_cells): what it needs beyond its columns is known only then, whatever the rows' order.
  void add(const CellMeasure& m) {
    if (m.span > 1) {
      spanning_.push_back(m);
      return;
    }
    ColumnAsk& c = cols_[m.cur];
    if (m.given > 0) c.given = std::max(c.given, m.given);
    if (m.given > 0 && m.given_percent) c.percent = std::max(c.percent, m.given);
    if (m.given > 0 && !m.given_percent) c.cell_length = std::max(c.cell_length, m.given);
    c.fraction = std::max(c.fraction, m.fraction);
    c.percent_asked = c.percent_asked || m.given_percent;
    c.least = std::max(c.least, m.least);
    c.hard = std::max(c.hard, m.hard);
    c.low = std::max(c.low, m.low);
    c.high = std::max(c.high, m.high);
  }

  // The spanning cells, narrowest span first (rows in order within one span), each first sharing its percentage
  // among its columns, then widening them by what it needs past them.
  void spread_spanning_cells() {
    std::stable_sort(spanning_.begin(), spanning_.end(),
                     [](const CellMeasure& a, const CellMeasure& b) { return a.span < b.span; });
    if (!spanning_.empty()) take_column_percentages();
    for (const CellMeasure& m : spanning_) {
      if (m.given_percent) share_span_percentage(m);
      spread_content_least(m.cur, m.span, m.least);
      spread_least(&ColumnAsk::hard, m.cur, m.span, m.hard);
      spread_least(&ColumnAsk::low, m.cur, m.span, m.low);
      spread_widest(m.cur, m.span, m.high);
      if (m.given > 0 && !m.given_percent) add_spanning(cols_, &ColumnAsk::given, m.cur, m.span, m.given);
    }
    spanning_.clear();
  }

  // A column element's percentage makes its column one of percentage before the spanning cells share theirs.
  void take_column_percentages() {
    for (size_t i = 0; i < n_ && i < data_.column_width_hints.size(); ++i) {
      const auto& hint = data_.column_width_hints[i];
      if (hint && hint->width.kind() == LengthKind::Percent) {
        cols_[i].fraction = std::max(cols_[i].fraction, std::max(hint->width.factor(), 0.0f));
        cols_[i].percent_asked = true;
      }
    }
  }

  // A spanning cell's percentage, past what its columns of percentage ask, is shared among its other columns in
  // proportion to their widest (evenly when these are nothing), each then a column of percentage: a span of 30%
  // over an auto column and one of 25% gives the first 5%. Over columns that all hold percentages it asks nothing.
  // A column given a length is as wide as that length at its widest, unless its words ask more.
  void share_span_percentage(const CellMeasure& m) {
    auto widest_of = [](const ColumnAsk& c) { return c.cell_length > 0 ? std::max(c.low, c.cell_length) : c.high; };
    double asked = 0;
    __int128 widest = 0;
    size_t without = 0;
    for (size_t k = m.cur; k < m.cur + m.span; ++k) {
      const ColumnAsk& c = cols_[k];
      if (c.percent_asked) {
        asked += c.fraction;
      } else {
        widest += widest_of(c);
        ++without;
      }
    }
    const double surplus = static_cast<double>(m.fraction) - asked;
    if (surplus <= 0 || without == 0) return;
    const double whole = static_cast<double>(std::max<int64_t>(avail_.to_millis(), 0));
    for (size_t k = m.cur; k < m.cur + m.span; ++k) {
      ColumnAsk& c = cols_[k];
      if (c.percent_asked) continue;
      const double part = widest > 0 ? surplus * static_cast<double>(widest_of(c)) / static_cast<double>(widest)
                                     : surplus / static_cast<double>(without);
      c.fraction = static_cast<float>(part);
      c.percent_asked = true;
      c.percent = saturate(static_cast<__int128>(std::llround(part * whole)));
      c.given = std::max(c.given, c.percent);
    }
  }

  // Every row measured and added in order, with the debug lines of each cell and row.
  void run_with_debug(const void* data_ptr) {
    auto rows = [&](const std::vector<TableRow>& set, const char* kind) {
      for (size_t ri = 0; ri < set.size(); ++ri) {
        const TableRow* next = ri + 1 < set.size() ? &set[ri + 1]
                               : &set == &data_.header_rows && !data_.body_rows.empty() ? &data_.body_rows.front()
                                                                                         : nullptr;
        const bool first = ri == 0 && (&set == &data_.header_rows || data_.header_rows.empty());
        const std::vector<CellMeasure> cells = measure_row(set[ri], next, first);
        for (size_t ci = 0; ci < cells.size(); ++ci) {
          add(cells[ci]);
          debug_cell(data_ptr, kind, ri, ci, set[ri][ci], cells[ci]);
        }
        table_debug_write("[table.debug.widths.row] data_ptr=" + table_debug_ptr(data_ptr) + " row=" + kind + "#" +
                          std::to_string(ri) + " min=" + list_text(&ColumnAsk::low) + " max=" + list_text(&ColumnAsk::high) +
                          " pref=" + list_text(&ColumnAsk::given) + "\n");
      }
    };
    rows(data_.header_rows, "header");
    rows(data_.body_rows, "body");
    spread_spanning_cells();
  }

  // Cells measured (in parallel for long tables), then added row by row in document order, so the result never
  // depends on how the rows were divided among threads.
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
        for (const CellMeasure& m : measure_at(i)) add(m);
      }
      spread_spanning_cells();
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
      for (const CellMeasure& m : row) add(m);
    }
    spread_spanning_cells();
  }

  // The table's width `a` shared out among the columns, once every row is measured.
  std::vector<Pt> share_out(int64_t a, const void* data_ptr, bool debug) {
    hold_given_widths();
    const int64_t tmin = sum_of(cols_, &ColumnAsk::low);
    const int64_t tmax = sum_of(cols_, &ColumnAsk::high);
    Millis out(n_, 0);
    if (a >= tmax && tmax <= 0) {
      table_widths::share_evenly(out, a);
    } else if (a >= tmax) {
      hand_out_room_past_the_widest(out, a - tmax);
    } else if (a <= tmin) {
      give_way_to_the_line(out, a, tmin);
    } else {
      grow_from_low_to_high(out, a, tmin, tmax);
    }
    if (debug) {
      table_debug_write("[table.debug.widths.end] data_ptr=" + table_debug_ptr(data_ptr) +
                        " mode=Auto avail_milli=" + std::to_string(a) + " total_min=" + std::to_string(tmin) +
                        " total_max=" + std::to_string(tmax) + " min=" + list_text(&ColumnAsk::low) +
                        " max=" + list_text(&ColumnAsk::high) + " pref=" + list_text(&ColumnAsk::given) +
                        " out=" + table_widths::list_text(out) + "\n");
    }
    return to_points(out);
  }

  // The sums of the columns' least and widest widths, collapsed columns left out. The least are what the columns'
  // content asks at least, not the widths their cells are given: a box sized by its content, or the cell of an
  // outer table, is as narrow as the table can be laid out. The widths given inside content of a percentage width
  // count (a table of 147pt in a table of 100% keeps that width in a cell of a table given 172pt, which grows to
  // hold it as browsers grow it); only the line this table itself is laid out in makes them give way.
  // `preferred`: the widest is at least the width at which every column given a percentage holds its widest at its
  // share, and the others theirs in what the percentages leave (preferred_width).
  IntrinsicWidths totals(bool preferred) {
    hold_given_widths();
    IntrinsicWidths out;
    for (size_t i = 0; i < n_; ++i) {
      if (data_.column_collapsed(i)) continue;
      out.min_content += Pt::from_millis(cols_[i].hard);
      out.max_content += Pt::from_millis(cols_[i].high);
    }
    if (preferred) out.max_content = pt_max(out.max_content, preferred_width());
    return out;
  }

  int64_t approx() const { return approx_; }

 private:
  // The width a table of percentage columns prefers: wide enough that each such column holds its widest at its
  // share (50% holding 100pt asks for 200pt) and that the other columns hold theirs in what the percentages leave
  // (beside 80%, 30pt of other columns ask for 150pt). Percentages past the whole are cut left to right; when they
  // take the whole and other columns hold content, the table asks for all the width there is.
  Pt preferred_width() const {
    double taken = 0;
    double widest = 0;  // points
    __int128 rest = 0;  // milli-points of the columns without a percentage
    for (size_t i = 0; i < n_; ++i) {
      if (data_.column_collapsed(i)) continue;
      double fraction = cols_[i].fraction;
      if (i < data_.column_width_hints.size() && data_.column_width_hints[i] &&
          data_.column_width_hints[i]->width.kind() == LengthKind::Percent) {
        fraction = std::max(fraction, static_cast<double>(data_.column_width_hints[i]->width.factor()));
      }
      fraction = std::min(fraction, 1 - taken);
      if (fraction > 0) {
        widest = std::max(widest, static_cast<double>(cols_[i].high) / 1000 / fraction);
        taken += fraction;
      } else {
        rest += cols_[i].high;
      }
    }
    if (taken <= 0) return Pt{};
    if (rest > 0) {
      widest = taken < 1 ? std::max(widest, static_cast<double>(rest) / 1000 / (1 - taken)) : kAllTheWidthThereIs;
    }
    return Pt::from_f64(std::min(widest, kAllTheWidthThereIs));
  }

  // The widths given to the columns hold them. A column element's width raises all of the column's widths; a
  // cell's raises its column's low and high. A column given a length is as wide as that length asks and no wider,
  // unless a word in it is wider: the one-line widths of its other cells no longer count. A column given a
  // percentage is that share of the table (or its longest word), whatever lengths its cells ask and however long
  // their lines; percentages past the whole table are cut, left to right, a column taking what those before it
  // leave.
  void hold_given_widths() {
    for (ColumnAsk& c : cols_) {
      c.content_high = c.high;
      c.hint_length = 0;
      if (c.cell_length > 0) c.high = std::max(c.low, c.cell_length);
    }
    for (size_t i = 0; i < n_ && i < data_.column_width_hints.size(); ++i) {
      const auto& hint = data_.column_width_hints[i];
      if (!hint) continue;
      const int64_t w =
          pt_max(hint->width.resolve_width(avail_, hint->font_size, hint->root_font_size), Pt{}).to_millis();
      if (w <= 0) continue;
      ColumnAsk& c = cols_[i];
      c.low = std::max(c.low, w);
      c.high = std::max(c.high, w);
      c.given = std::max(c.given, w);
      if (hint->width.kind() == LengthKind::Percent) {
        c.percent = std::max(c.percent, w);
      } else {
        c.hint_length = std::max(c.hint_length, w);
      }
    }
    int64_t whole = std::max<int64_t>(avail_.to_millis(), 0);
    for (ColumnAsk& c : cols_) {
      if (c.given > 0) {
        c.low = std::max(c.low, c.given);
        c.high = std::max(c.high, c.given);
      }
      c.least = std::min(c.least, c.low);
      c.hard = std::clamp(c.hard, c.least, c.low);
      // A column asked for 0% (`width: 0%`, or an empty column a spanning cell's percentage gives nothing of) is
      // one of percentage too: it holds its least and takes none of the room a column of auto width would.
      c.has_percent = c.percent > 0 || (c.percent_asked && !intrinsic_);
      if (c.has_percent) {
        c.percent = std::min(c.percent, whole);
        whole -= c.percent;
        c.low = c.high = std::max(c.hard, c.percent);
      }
    }
  }

  // Every column has its widest and room is left: it goes to the takers the first of the room rules finds, in
  // proportion to their weights, the milli-points lost to truncation one each to the leftmost takers.
  void hand_out_room_past_the_widest(Millis& out, int64_t room) const {
    Millis weight(n_, 0);
    __int128 total = 0;
    for (const RoomRule rule : kRoomRules) {
      total = 0;
      for (size_t i = 0; i < n_; ++i) {
        weight[i] = rule(cols_[i], data_.width_given);
        total += weight[i];
      }
      if (total > 0) break;
    }
    __int128 given = 0;
    for (size_t i = 0; i < n_; ++i) {
      out[i] = cols_[i].high;
      if (weight[i] <= 0) continue;
      const __int128 share = static_cast<__int128>(weight[i]) * room / total;
      out[i] = saturate(cols_[i].high + share);
      given += share;
    }
    __int128 leftover = static_cast<__int128>(room) - given;
    for (size_t i = 0; i < n_ && leftover > 0; ++i) {
      if (weight[i] <= 0) continue;
      out[i] = saturate(static_cast<__int128>(out[i]) + 1);
      --leftover;
    }
  }

  // The line lies between the columns' low and high sums: each grows from its low in proportion to how far its
  // high lies above it.
  void grow_from_low_to_high(Millis& out, int64_t a, int64_t tmin, int64_t tmax) const {
    share_between(out, list(&ColumnAsk::low), list(&ColumnAsk::high), static_cast<__int128>(a) - tmin,
                  static_cast<__int128>(tmax) - tmin);
  }

  // The columns' low widths do not fit. They may hold more than their content's least widths: a width given as a
  // length, a block in a cell at the width it wraps to in the column's fair share, a percentage of the table. Such
  // a column gives up as much of that as the others need, in proportion to what it holds above what its content
  // asks and never below that, so a table whose words fit the line is not pushed past it (three cells of 300px
  // each share a line of 523pt). Widths given as lengths give way first, while the others still fit (a 150pt cell
  // beside one of 90% takes what the 90% leaves); then all columns give way together down to what their content
  // asks (a percentage beside a table of 250pt nested in one of 100% takes what that table leaves); last, the
  // widths given inside content of a percentage width give way too, down to its words.
  void give_way_to_the_line(Millis& out, int64_t a, int64_t tmin) const {
    const Millis low = list(&ColumnAsk::low);
    const Millis hard = list(&ColumnAsk::hard);
    const Millis least = list(&ColumnAsk::least);
    Millis lengths_given_up = low;
    for (size_t i = 0; i < n_; ++i) {
      const ColumnAsk& c = cols_[i];
      const int64_t length = std::max(c.cell_length, c.hint_length);
      if (!c.has_percent && length > 0 && length >= c.given) lengths_given_up[i] = c.hard;
    }
    // Each step from the widest of these to the narrowest; the line lies between two of them or below the last.
    const Millis* steps[] = {&low, &lengths_given_up, &hard, &least};
    int64_t above = tmin;
    for (size_t k = 1; k < std::size(steps); ++k) {
      const int64_t total = table_widths::sum_of(*steps[k]);
      if (total >= above) continue;  // no narrower than the step before: nothing to give way to here
      if (total < a) {
        share_between(out, *steps[k], *steps[k - 1], static_cast<__int128>(a) - total,
                      static_cast<__int128>(above) - total);
        return;
      }
      above = total;
    }
    out = least;
  }

  // A column's kind while cells are still being added, for who takes what a spanning cell needs past it.
  static table_widths::SpanTaker taker_of(const ColumnAsk& c) {
    if (c.percent_asked) return table_widths::SpanTaker::Percent;
    return c.given > 0 ? table_widths::SpanTaker::Length : table_widths::SpanTaker::Auto;
  }

  // The columns [cur, cur + span) under a spanning cell: what each holds of `field` (one given a length at least
  // that length), how far each grows before it holds more than its content asks, and which take.
  void span_columns(Field field, size_t cur, size_t span, Millis& own, Millis& widest, std::vector<bool>& takes) const {
    std::vector<table_widths::SpanTaker> kinds(span);
    own.assign(span, 0);
    widest.assign(span, 0);
    for (size_t k = 0; k < span; ++k) {
      const ColumnAsk& c = cols_[cur + k];
      kinds[k] = taker_of(c);
      const int64_t length = kinds[k] == table_widths::SpanTaker::Length ? c.cell_length : 0;
      own[k] = std::max(c.*field, length);
      widest[k] = std::max(own[k], length > 0 ? length : c.high);
    }
    takes = table_widths::span_takers(kinds);
  }

  // What a spanning cell's content cannot give up, spread over its columns' least when they add up to less: as a
  // column given a length gives way down to its content's least, it counts at that and grows towards its length
  // first (table_widths::spread_least_over_span).
  void spread_content_least(size_t cur, size_t span, int64_t need) {
    Millis own(span), widest(span);
    std::vector<table_widths::SpanTaker> kinds(span);
    std::vector<float> fractions(span, 0);
    for (size_t k = 0; k < span; ++k) {
      const ColumnAsk& c = cols_[cur + k];
      kinds[k] = taker_of(c);
      own[k] = c.least;
      widest[k] = kinds[k] == table_widths::SpanTaker::Length ? c.cell_length
                  : kinds[k] == table_widths::SpanTaker::Auto ? c.high
                                                               : c.least;
      if (kinds[k] == table_widths::SpanTaker::Percent) fractions[k] = c.fraction;
    }
    const Millis before = own;
    table_widths::spread_least_over_span(own, widest, kinds, fractions, need);
    for (size_t k = 0; k < span; ++k) {
      if (own[k] > before[k]) cols_[cur + k].least = own[k];
    }
  }

  // Over columns that all hold percentages, a spanning cell's need gives each its percentage of it first, then the
  // rest in proportion to the percentages (table_widths::spread_least_over_span). False for other spans.
  bool spread_over_percentages(Millis& own, size_t cur, size_t span, int64_t need) const {
    std::vector<float> fractions(span, 0);
    for (size_t k = 0; k < span; ++k) {
      const ColumnAsk& c = cols_[cur + k];
      if (!c.percent_asked) return false;
      fractions[k] = c.fraction;
    }
    const std::vector<table_widths::SpanTaker> kinds(span, table_widths::SpanTaker::Percent);
    table_widths::spread_least_over_span(own, own, kinds, fractions, need);
    return true;
  }

  // What a spanning cell cannot be narrower than at its narrowest fair width (`field`), spread over its columns
  // when theirs add up to less (table_widths::spread_over_span).
  void spread_least(Field field, size_t cur, size_t span, int64_t need) {
    Millis own, widest;
    std::vector<bool> takes;
    span_columns(field, cur, span, own, widest, takes);
    const Millis before = own;
    if (!spread_over_percentages(own, cur, span, need)) table_widths::spread_over_span(own, widest, takes, need);
    for (size_t k = 0; k < span; ++k) {
      if (own[k] > before[k]) cols_[cur + k].*field = own[k];
    }
  }

  // A spanning cell's widest, past what its columns take on one line, widens the takers in proportion to theirs.
  void spread_widest(size_t cur, size_t span, int64_t need) {
    Millis own, widest;
    std::vector<bool> takes;
    span_columns(&ColumnAsk::high, cur, span, own, widest, takes);
    const Millis before = own;
    if (!spread_over_percentages(own, cur, span, need)) table_widths::spread_over_span(own, own, takes, need);
    for (size_t k = 0; k < span; ++k) {
      ColumnAsk& c = cols_[cur + k];
      if (own[k] > before[k]) c.high = own[k];
      c.high = std::max(c.high, c.low);
    }
  }

  Millis list(Field field) const { return list_of(cols_, field); }
  std::string list_text(Field field) const { return table_widths::list_text(list(field)); }

  std::vector<Pt> to_points(const Millis& out) const {
    std::vector<Pt> widths(out.size());
    for (size_t i = 0; i < out.size(); ++i) widths[i] = data_.column_collapsed(i) ? Pt{} : Pt::from_millis(out[i]);
    return widths;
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
                      " span=" + std::to_string(m.span) + " pref_milli=" + std::to_string(m.given) +
                      " has_content=" + (cell.content ? "true" : "false") +
                      " text_len=" + std::to_string(char_count(cell.text)) + " text_preview=\"" + preview +
                      "\" min_milli=" + std::to_string(m.low) + " max_milli=" + std::to_string(m.high) +
                      " span_width_pt=" + table_debug_pt(Pt::from_millis(m.approx_span)) + "\n");
  }

  const TableFlowableData& data_;
  Pt avail_;
  size_t n_;
  int64_t approx_;
  bool intrinsic_;
  Columns cols_;
  const TableFlowable* collapsed_;
  std::vector<Pt> approx_widths_;  // every column at its fair share, for the collapsed borders' percentages
  std::vector<CellMeasure> spanning_;  // cells of several columns, added once the others are in
};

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
    return fixed_column_widths(*this, avail_width, n, a, debug);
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
  return widths.share_out(a, this, debug);
}

IntrinsicWidths TableFlowableData::intrinsic_column_widths(const TableFlowable* collapsed, bool preferred) const {
  const IntrinsicWidthsMemo& memo = preferred ? preferred_memo : intrinsic_memo;
  return memo.get([&]() -> std::optional<IntrinsicWidths> {
    AutoWidths widths(*this, Pt{}, std::max<size_t>(column_count(), 1), true, collapsed);
    widths.run();
    return widths.totals(preferred);
  }).value_or(IntrinsicWidths{});
}

}  // namespace vellumdex::flowable
