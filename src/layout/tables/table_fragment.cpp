#include "layout/tables/table_fragment.h"

#include <algorithm>

#include "layout/text/text_measure.h"

namespace vellumdex::flowable {

namespace {

// A row takes a share of the room left below the rows when no height is given it, by itself or by one of its
// cells; when every row has one, they all take shares.
bool row_height_is_auto(const TableRow& row) {
  return std::all_of(row.begin(), row.end(),
                     [](const TableCell& cell) { return cell.min_height <= Pt{} && cell.given_height <= Pt{}; });
}

}  // namespace

FragmentRows::FragmentRows(const TableFlowable& table, const TableGeometry& geometry) : t_(table), g_(geometry) {
  const TableFlowableData& data = *table.data;
  const int64_t width_milli = geometry.content_width.to_millis();
  if (table.border_collapse == BorderCollapseMode::Separate) {
    auto cache = data.layout_cache.get_or_build(data, geometry.content_width, geometry.columns, table.layout_mode);
    if (cache->matches(width_milli, geometry.columns, table.layout_mode)) cache_ = std::move(cache);
  }
  if (!cache_) {
    memo_ = data.row_heights_memo.find(width_milli, geometry.columns, table.layout_mode, table.border_collapse);
    if (!memo_) {
      memo_ = build_body_row_heights(table, geometry.content_width, geometry.columns);
      data.row_heights_memo.insert(memo_);
    }
  }
  const bool whole = table.row_start == 0 && table.row_end >= data.body_rows.size() && !table.first_row_part &&
                     !table.last_row_part && !table.is_continuation &&
                     (table.include_header || data.header_rows.empty());
  if (whole && table.fill_height) shares_ = share_fill_height();
}

Pt FragmentRows::height_with_share(size_t r) const {
  if (shared_extra(r) == Pt{}) return Pt{};
  // Where it stands in the whole table: with collapsed borders the first and last rows take the table's edges.
  const size_t n = t_.data->body_rows.size();
  return body_height(r, r + 1, n);
}

namespace {

// Spreads `total` milli-points over `rows` in proportion to `weight(r)` (alike when every weight is 0) into
// `extra`; the last row takes what rounding left, so the sum is exact.
template <typename Weight>
void spread(int64_t total, const std::vector<size_t>& rows, Weight&& weight, std::vector<Pt>& extra) {
  __int128 weights = 0;
  for (size_t r : rows) weights += weight(r);
  int64_t given = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    int64_t share = 0;
    if (i + 1 == rows.size()) {
      share = total - given;
    } else if (weights > 0) {
      share = static_cast<int64_t>(static_cast<__int128>(total) * weight(rows[i]) / weights);
    } else {
      share = total / static_cast<int64_t>(rows.size());
    }
    extra[rows[i]] = Pt::from_millis(share);
    given += share;
  }
}

}  // namespace

// The leftover goes to the rows of no given height in proportion to their heights (all alike when none has any),
// as browsers share it. Rows at percentages that add up past the height give back what they hold above their
// content's height, in proportion to it, so that the table keeps its height where they can.
std::shared_ptr<const FillShares> FragmentRows::share_fill_height() const {
  const TableFlowableData& d = *t_.data;
  const size_t n = d.body_rows.size();
  const Pt left = *t_.fill_height - piece_height(n);
  if (left == Pt{} || n == 0) return nullptr;
  const auto base = [&](size_t r) { return pt_max(held_height(r), Pt{}); };
  const auto listed = [](const std::vector<size_t>& rows, size_t r) {
    return std::binary_search(rows.begin(), rows.end(), r);
  };
  auto shares = std::make_shared<FillShares>();
  std::vector<Pt>& extra = shares->extra;
  extra.assign(n, Pt{});
  std::vector<size_t> rows;
  if (left > Pt{}) {
    // Rows of no given height first, else every row; footer rows keep their content's height, as header rows do,
    // unless the table has no other rows. A row without cells has no box to hold a share.
    for (const auto& [any_height, footer_too] : {std::pair{false, false}, {true, false}, {true, true}}) {
      for (size_t r = 0; r < n; ++r) {
        const TableRow& row = d.body_rows[r];
        if (row.empty() || !table_row_visible(row) || (!footer_too && listed(d.footer_rows, r))) continue;
        if (any_height || row_height_is_auto(row)) rows.push_back(r);
      }
      if (!rows.empty()) break;
    }
    if (rows.empty()) return nullptr;
    spread(left.to_millis(), rows, [&](size_t r) { return base(r).to_millis(); }, extra);
  } else {
    // What each percentage row holds above its content: its height where it stands less its height measured there
    // without the row's given height.
    std::vector<int64_t> slack(n, 0);
    int64_t held = 0;
    for (size_t r : d.percent_rows) {
      if (r >= n || !table_row_visible(d.body_rows[r])) continue;
      TableRow content = d.body_rows[r];
      for (TableCell& cell : content) cell.min_height = Pt{};
      const Pt own = t_.measure_row(content, position_in_piece(t_.draw_index_of_body_row(r), n), widths()).height;
      slack[r] = pt_max(body_height(r, r + 1, n) - own, Pt{}).to_millis();
      if (slack[r] > 0) rows.push_back(r);
      held += slack[r];
    }
    if (rows.empty()) return nullptr;
    const int64_t back = std::min(held, -left.to_millis());
    spread(-back, rows, [&](size_t r) { return slack[r]; }, extra);
  }
  shares->prefix.reserve(n + 1);
  Pt sum;
  shares->prefix.push_back(sum);
  for (const Pt e : extra) {
    sum = sum + e;
    shares->prefix.push_back(sum);
  }
  return shares;
}

uint32_t FragmentRows::visible_header_rows() const {
  if (!t_.include_header) return 0;
  uint32_t n = 0;
  for (const TableRow& row : t_.data->header_rows) n += table_row_visible(row) ? 1 : 0;
  return n;
}

uint32_t FragmentRows::visible_body_rows(size_t from, size_t to) const {
  if (from >= to) return 0;
  const auto& p = visible_prefix();
  return p[to] - p[from];
}

size_t FragmentRows::first_visible_body_row(size_t from, size_t to) const {
  if (from >= to) return to;
  const auto& p = visible_prefix();
  if (p[to] == p[from]) return to;
  // The first k with p[k + 1] > p[from].
  const auto it = std::upper_bound(p.begin() + static_cast<ptrdiff_t>(from), p.begin() + static_cast<ptrdiff_t>(to) + 1,
                                   p[from]);
  return static_cast<size_t>(it - p.begin()) - 1;
}

RowPosition FragmentRows::position_in_piece(size_t draw_index, size_t end) const {
  const TableFlowableData& d = *t_.data;
  const size_t nh = t_.include_header ? d.header_rows.size() : 0;
  auto row_at = [&](size_t di) -> const TableRow* {
    if (di < nh) return &d.header_rows[di];
    const size_t r = t_.row_start + (di - nh);
    return r < end ? &t_.body_row(r) : nullptr;
  };
  RowPosition p;
  p.row = row_at(draw_index);
  p.first_draw_row = draw_index == 0;
  p.next_row = row_at(draw_index + 1);
  if (draw_index >= nh && t_.row_start + (draw_index - nh) < end) p.part = t_.part_reading(t_.row_start + (draw_index - nh));
  return p;
}

Pt FragmentRows::header_height(size_t end) const {
  if (!t_.include_header) return Pt{};
  if (cache_) return cache_->header_height;
  Pt sum;
  const auto& rows = t_.data->header_rows;
  for (size_t i = 0; i < rows.size(); ++i) {
    sum = sum + t_.measure_row(rows[i], position_in_piece(i, end), widths()).height;
  }
  return sum;
}

Pt FragmentRows::body_height(size_t from, size_t to, size_t end) const {
  if (from >= to) return Pt{};
  Pt total = cache_ ? cache_->body_row_offsets[to] - cache_->body_row_offsets[from] : memo_->offsets[to] - memo_->offsets[from];
  if (shares_) total += shares_->prefix[to] - shares_->prefix[from];
  // Rows measured where they stand, each once: the parts of a cut row (which the cache and the memo do not
  // hold), and with collapsed borders the piece's first draw row and its last row, which take other borders
  // than the memo's rows between two draw rows.
  size_t measured[4];
  size_t count = 0;
  auto measure_at = [&](size_t r) {
    if (r < from || r >= to) return;
    for (size_t i = 0; i < count; ++i) {
      if (measured[i] == r) return;
    }
    measured[count++] = r;
    const size_t di = t_.draw_index_of_body_row(r);
    const Pt actual = t_.measure_row(t_.body_row(r), position_in_piece(di, end), widths()).height;
    total = total - held_height(r) + actual;
  };
  if (t_.first_row_part) measure_at(t_.row_start);
  if (t_.last_row_part && t_.row_end > 0) measure_at(t_.row_end - 1);
  if (!cache_ && t_.border_collapse != BorderCollapseMode::Separate) {
    const size_t first = t_.row_start;
    const size_t last = end - 1;
    if (t_.draw_index_of_body_row(first) == 0 && first != last) measure_at(first);
    measure_at(last);
  }
  return total;
}

Pt FragmentRows::piece_height(size_t end) const {
  const Pt sv = g_.spacing_v;
  const uint32_t vh = visible_header_rows();
  const uint32_t vb = visible_body_rows(t_.row_start, end);
  Pt h = (vh > 0 || vb > 0) ? sv + sv : Pt{};
  if (t_.include_header) {
    h = h + header_height(end);
    if (vh > 0 && vb > 0) h = h + sv;
    if (vh > 1) h = h + pt_times_count(sv, vh - 1);
  }
  if (t_.row_start < end) {
    h = h + body_height(t_.row_start, end, end);
    if (vb > 1) h = h + pt_times_count(sv, vb - 1);
  }
  return h;
}

}  // namespace vellumdex::flowable
