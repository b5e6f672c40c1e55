#include "layout/tables/table_fragment.h"

#include <algorithm>

#include "layout/text/text_measure.h"

namespace vellumdex::flowable {

FragmentRows::FragmentRows(const TableFlowable& table, const TableGeometry& geometry) : t_(table), g_(geometry) {
  const TableFlowableData& data = *table.data;
  const int64_t width_milli = geometry.content_width.to_millis();
  if (table.border_collapse == BorderCollapseMode::Separate) {
    auto cache = data.layout_cache.get_or_build(data, geometry.content_width, geometry.columns, table.layout_mode);
    if (cache->matches(width_milli, geometry.columns, table.layout_mode)) {
      cache_ = std::move(cache);
      return;
    }
  }
  memo_ = data.row_heights_memo.find(width_milli, geometry.columns, table.layout_mode, table.border_collapse);
  if (!memo_) {
    memo_ = build_body_row_heights(table, geometry.content_width, geometry.columns);
    data.row_heights_memo.insert(memo_);
  }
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
  auto base = [&](size_t r) { return cache_ ? cache_->body_row_heights[r] : memo_->heights[r]; };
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
    total = total - base(r) + actual;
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
