#pragma once
// The content of a table, shared by the table, its clones and every fragment that splitting makes: header and
// body rows, per-row metadata, per-column width hints, borders and collapse flags, and the row-layout cache.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/types.h"
#include "layout/flowable.h"
#include "layout/intrinsic_widths_memo.h"
#include "layout/length_spec.h"
#include "layout/tables/table_cell.h"
#include "layout/table_modes.h"

namespace vellumdex::flowable {


// A specified column width; font_size and root_font_size are the em and rem bases of `width`.
struct ColumnWidthHint {
  LengthSpec width;
  Pt font_size = Pt::new_pt(12);
  Pt root_font_size = Pt::new_pt(12);
};

// The border of a column element.
struct ColumnBorderSpec {
  EdgeLengths border_widths = zero_edge_lengths();
  EdgeColors border_colors{Color::black(), Color::black(), Color::black(), Color::black()};
  Pt font_size = Pt::new_pt(12);
  Pt root_font_size = Pt::new_pt(12);
  EdgeFlags border_hidden{};
  EdgeStyles border_styles{OutlineLineStyle::Solid, OutlineLineStyle::Solid, OutlineLineStyle::Solid,
                           OutlineLineStyle::Solid};
};

// The border of a column-group element, stored once for every column the group covers.
struct ColumnGroupBorderSpec : ColumnBorderSpec {
  bool starts_group = false;  // this column is the group's first
  bool ends_group = false;    // this column is the group's last
};

using RowMeta = std::vector<std::pair<std::string, std::string>>;

// A forced page break before a body row. The break before row 0 is the one between the header rows and the body.
struct RowBreak {
  size_t row = 0;
  BreakAfter value = BreakAfter::Page;
  bool operator==(const RowBreak&) const = default;
};

// Body rows [first, end) that go to the next page together rather than be parted, when they fit one.
struct KeptRowRun {
  size_t first = 0;
  size_t end = 0;
  bool operator==(const KeptRowRun&) const = default;
};

struct TableLayoutCache;
struct BodyRowHeights;
class TableFlowable;
struct TableFlowableData;

// The once-filled slot of the row-layout cache. Copies start empty.
class TableLayoutSlot {
 public:
  TableLayoutSlot();
  ~TableLayoutSlot();
  TableLayoutSlot(const TableLayoutSlot&) : TableLayoutSlot() {}
  TableLayoutSlot& operator=(const TableLayoutSlot&);
  TableLayoutSlot(TableLayoutSlot&&) noexcept;
  TableLayoutSlot& operator=(TableLayoutSlot&&) noexcept;

  // The cache, built for (avail_width, columns, mode) by the first caller; threads asking meanwhile wait for it
  // (and help with its parallel work). The result may have been built for another key: check `matches`.
  std::shared_ptr<const TableLayoutCache> get_or_build(const TableFlowableData& data, Pt avail_width,
                                                       size_t columns, TableLayoutMode mode) const;
  // The cache when it has been filled, else none; never builds.
  std::shared_ptr<const TableLayoutCache> peek() const;
  // Back to empty (for the builders, which hold the data alone).
  void clear();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Body-row heights measured once per column space, for the wraps and splits that the row-layout cache does
// not serve (collapsed borders, or a fragment laid out at another width than the one the cache holds). A few
// entries, oldest dropped first; copies start empty.
class BodyRowHeightsMemo {
 public:
  static constexpr size_t kCapacity = 4;

  BodyRowHeightsMemo();
  ~BodyRowHeightsMemo();
  BodyRowHeightsMemo(const BodyRowHeightsMemo&) : BodyRowHeightsMemo() {}
  BodyRowHeightsMemo& operator=(const BodyRowHeightsMemo&);
  BodyRowHeightsMemo(BodyRowHeightsMemo&&) noexcept;
  BodyRowHeightsMemo& operator=(BodyRowHeightsMemo&&) noexcept;

  std::shared_ptr<const BodyRowHeights> find(int64_t width_milli, size_t columns, TableLayoutMode mode,
                                             BorderCollapseMode collapse) const;
  void insert(std::shared_ptr<const BodyRowHeights> entry) const;
  void clear();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A count computed once from the rows; copies start without it.
class CountMemo {
 public:
  CountMemo() = default;
  CountMemo(const CountMemo&) {}
  CountMemo& operator=(const CountMemo&) {
    clear();
    return *this;
  }
  template <typename Compute>
  size_t get(Compute&& compute) const {
    size_t n = value_.load(std::memory_order_acquire);
    if (n == 0) {
      n = compute();
      value_.store(n, std::memory_order_release);
    }
    return n;
  }
  void clear() { value_.store(0, std::memory_order_release); }

 private:
  mutable std::atomic<size_t> value_{0};  // 0: not computed (a real count is at least 1)
};

struct TableFlowableData {
  std::vector<TableRow> header_rows;
  std::vector<TableRow> body_rows;  // document order
  std::vector<RowMeta> body_row_meta;  // one per body row, recorded as Meta commands when the row is drawn
  std::vector<RowBreak> row_breaks;     // ascending by row
  std::vector<size_t> avoid_break_rows;  // body rows that avoid breaks inside, ascending
  std::vector<KeptRowRun> kept_row_runs;  // runs of body rows kept on one page (a row group), ascending
  std::vector<size_t> footer_rows;        // body rows standing in a footer group, ascending
  std::vector<size_t> percent_rows;       // body rows whose height is a percentage of the table's, ascending
  std::vector<std::optional<ColumnWidthHint>> column_width_hints;
  std::vector<std::optional<ColumnBorderSpec>> column_borders;
  std::vector<std::optional<ColumnGroupBorderSpec>> column_group_borders;
  std::vector<bool> collapsed_columns;  // the column's width is forced to 0
  // The table's own width is given. One of auto width takes the line all the same, so room its columns leave goes
  // first to those whose content asks for more than the width they are given (see compute_column_widths).
  bool width_given = false;
  TableLayoutSlot layout_cache;         // filled on first use; emptied by the table builders
  BodyRowHeightsMemo row_heights_memo;  // same lifecycle as the layout cache
  CountMemo column_count_memo;          // same lifecycle as the layout cache
  IntrinsicWidthsMemo intrinsic_memo;   // same lifecycle as the layout cache
  IntrinsicWidthsMemo preferred_memo;   // the same with the preferred width (measuring_preferred_width)
  IntrinsicWidthsMemo kept_memo;        // what the table keeps as content of a percentage width (kept_width)

  // The column count every table computation uses: at least 1, the widest row (sum of colspans over header and
  // body rows), and the lengths of the four per-column lists. Counted once: the rows are read-only once the
  // table is built.
  size_t column_count() const;
  size_t count_columns() const;  // the same, counted afresh
  // Body row r avoids breaks inside.
  bool row_avoids_breaks(size_t r) const {
    return std::binary_search(avoid_break_rows.begin(), avoid_break_rows.end(), r);
  }
  // The kept run that a break before body row r would cut (r strictly inside it), if any.
  std::optional<KeptRowRun> kept_run_cut_at(size_t r) const {
    auto it = std::upper_bound(kept_row_runs.begin(), kept_row_runs.end(), r,
                               [](size_t row, const KeptRowRun& run) { return row < run.end; });
    if (it != kept_row_runs.end() && it->first < r && r < it->end) return *it;
    return std::nullopt;
  }
  // Whether body row r stands in a kept run (a row group that avoids breaks inside), one row alone included.
  bool row_in_kept_run(size_t r) const {
    auto it = std::upper_bound(kept_row_runs.begin(), kept_row_runs.end(), r,
                               [](size_t row, const KeptRowRun& run) { return row < run.end; });
    return it != kept_row_runs.end() && it->first <= r;
  }
  // Column index j is collapsed (indices past the list are not).
  bool column_collapsed(size_t j) const { return j < collapsed_columns.size() && collapsed_columns[j]; }

  // One width per column (max(columns, 1) entries, whole milli-points, never negative) for the width left for
  // the columns, by the automatic or the fixed algorithm. Reads the data only, and with `collapsed` (a table
  // under the collapsing border model) the borders that table gives each cell, which the cell's columns hold.
  std::vector<Pt> compute_column_widths(Pt avail_width, size_t columns, TableLayoutMode mode,
                                        const TableFlowable* collapsed = nullptr) const;
  // The columns' minimum and maximum widths summed (collapsed columns left out), as the automatic algorithm
  // finds them with nothing to resolve percentages against; with `preferred`, the maximum at least the width its
  // percentage columns need to hold their content at their shares. Measured once each.
  IntrinsicWidths intrinsic_column_widths(const TableFlowable* collapsed = nullptr, bool preferred = false) const;

  // Empties the row-layout cache and the measured heights.
  void clear_caches() {
    layout_cache.clear();
    row_heights_memo.clear();
    column_count_memo.clear();
    intrinsic_memo.clear();
    preferred_memo.clear();
    kept_memo.clear();
  }
};

}  // namespace vellumdex::flowable
