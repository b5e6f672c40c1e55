/*
 * Remembers flex measurements in a small set of tables, one per pair of size keys, each holding
 * lines, item sizes and tails by position. The public methods lock the one mutex, then readers
 * look a table up with find_table while writers go through table_for_store, which may add or
 * recycle one. Both helpers rely on the caller holding that lock, and what they return points into
 * tables_, so it must not outlive the lock.
 */
#include "layout/flex/flex_measure_memo.h"

#include <algorithm>
#include <utility>

namespace vellumdex::flowable {

// Widens the span just enough to cover pos. With entries for 5 to 7, at(3) puts two empty entries
// in front and moves base_ to 3, so position 5 is now found at index 2. Widening can move the
// entries, so references from earlier calls must not be kept.
template <typename T>
T& FlexMeasureMemo::Span<T>::at(size_t pos) {
  if (v_.empty()) {
    base_ = pos;
  } else if (pos < base_) {
    v_.insert(v_.begin(), base_ - pos, T{});
    base_ = pos;
  }
  if (pos - base_ >= v_.size()) v_.resize(pos - base_ + 1);
  return v_[pos - base_];
}

bool FlexMeasureMemo::bind(const std::shared_ptr<const void>& store) {
  std::lock_guard<std::mutex> lock(mu_);
  // Compares ownership rather than addresses, which still works once the old store is gone: a new
  // store allocated at the same address is not taken for it.
  const bool same = !store_.owner_before(store) && !store.owner_before(store_);
  if (same) return true;
  if (!store_.expired()) return false;
  tables_.clear();
  store_ = store;
  return true;
}

FlexMeasureMemo::Table* FlexMeasureMemo::find_table(int64_t kw, int64_t kh) const {
  for (Table& t : tables_) {
    if (t.kw == kw && t.kh == kh) {
      // Lookups count as use too, which is why a const method writes the clock and the table.
      t.last_use = ++clock_;
      return &t;
    }
  }
  return nullptr;
}

FlexMeasureMemo::Table& FlexMeasureMemo::table_for_store(int64_t kw, int64_t kh) {
  if (Table* t = find_table(kw, kh)) return *t;
  if (tables_.size() < kMaxSizes) {
    tables_.push_back(Table{kw, kh, ++clock_, {}, {}, {}});
    return tables_.back();
  }
  // Each stamp is a fresh clock value, so no two tables tie for oldest.
  Table& oldest = *std::min_element(tables_.begin(), tables_.end(),
                                    [](const Table& a, const Table& b) { return a.last_use < b.last_use; });
  oldest = Table{kw, kh, ++clock_, {}, {}, {}};
  return oldest;
}

std::vector<FlexMeasureMemo::LinePtr> FlexMeasureMemo::line_chain(int64_t kw, int64_t kh, size_t start, size_t limit,
                                                                  bool limit_inclusive, size_t max_count) const {
  std::vector<LinePtr> out;
  std::lock_guard<std::mutex> lock(mu_);
  const Table* t = find_table(kw, kh);
  if (!t) return out;
  size_t at = start;
  while (out.size() < max_count) {
    const LinePtr* line = t->lines.find(at);
    if (!line || !*line) break;
    const size_t end = (*line)->end;
    if (end > limit || (end == limit && !limit_inclusive) || end <= at) break;
    out.push_back(*line);
    at = end;
  }
  return out;
}

void FlexMeasureMemo::store_line(int64_t kw, int64_t kh, size_t start, LinePtr line) {
  std::lock_guard<std::mutex> lock(mu_);
  table_for_store(kw, kh).lines.at(start) = std::move(line);
}

void FlexMeasureMemo::item_sizes(int64_t kw, int64_t kh, size_t start, std::span<std::optional<Size>> out) const {
  std::lock_guard<std::mutex> lock(mu_);
  const Table* t = find_table(kw, kh);
  if (!t) return;
  for (size_t i = 0; i < out.size(); ++i) {
    if (const std::optional<Size>* s = t->sizes.find(start + i); s && *s) out[i] = *s;
  }
}

void FlexMeasureMemo::store_item_sizes(int64_t kw, int64_t kh, size_t start,
                                       std::span<const std::optional<Size>> sizes) {
  std::lock_guard<std::mutex> lock(mu_);
  Table& t = table_for_store(kw, kh);
  if (!sizes.empty()) {
    t.sizes.at(start);
    t.sizes.at(start + sizes.size() - 1);
  }
  for (size_t i = 0; i < sizes.size(); ++i) {
    // An unknown size is skipped so that it does not erase one stored earlier.
    if (sizes[i]) t.sizes.at(start + i) = sizes[i];
  }
}

std::optional<FlexMeasureMemo::Tail> FlexMeasureMemo::tail(int64_t kw, int64_t kh, size_t start) const {
  std::lock_guard<std::mutex> lock(mu_);
  const Table* t = find_table(kw, kh);
  if (!t) return std::nullopt;
  const std::optional<Tail>* found = t->tails.find(start);
  return found ? *found : std::nullopt;
}

void FlexMeasureMemo::store_tails(int64_t kw, int64_t kh, std::span<const std::pair<size_t, Tail>> tails) {
  std::lock_guard<std::mutex> lock(mu_);
  Table& t = table_for_store(kw, kh);
  if (tails.empty()) return;
  // Cover the whole span first, so that filling it in any order never shifts the entries.
  const auto [lo, hi] = std::minmax_element(tails.begin(), tails.end(),
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
  t.tails.at(lo->first);
  t.tails.at(hi->first);
  for (const auto& [pos, tail] : tails) t.tails.at(pos) = tail;
}

}  // namespace vellumdex::flowable
