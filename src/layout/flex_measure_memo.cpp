/*
 * Lookup and storage of measurements in a small set of tables, one per pair of size keys. The
 * public methods take the mutex and then go through the two private table helpers, which do not
 * lock and so need the caller to hold it. Results are copied out under that lock, so a later store
 * can replace or resize a table without touching what a reader got.
 */
#include "layout/flex_measure_memo.h"

#include <algorithm>
#include <utility>

namespace vellumdex::flowable {

FlexMeasureMemo::Table* FlexMeasureMemo::find_table(int64_t kw, int64_t kh) const {
  for (Table& t : tables_) {
    if (t.kw == kw && t.kh == kh) {
      // Reads stamp the table too, so a size that is only looked up still counts as in use when
      // one must be replaced.
      t.last_use = ++clock_;
      return &t;
    }
  }
  return nullptr;
}

FlexMeasureMemo::Table& FlexMeasureMemo::table_for_store(int64_t kw, int64_t kh) {
  if (Table* t = find_table(kw, kh)) return *t;
  if (tables_.size() < kMaxSizes) {
    tables_.push_back(Table{kw, kh, ++clock_, {}, {}});
    return tables_.back();
  }
  // Each stamp comes from a fresh clock step, so the smallest is the least recently used table.
  // Its lines and item sizes go together.
  Table& oldest = *std::min_element(tables_.begin(), tables_.end(),
                                    [](const Table& a, const Table& b) { return a.last_use < b.last_use; });
  oldest = Table{kw, kh, ++clock_, {}, {}};
  return oldest;
}

std::vector<FlexMeasureMemo::LinePtr> FlexMeasureMemo::line_chain(int64_t kw, int64_t kh, size_t start, size_t limit,
                                                                  bool limit_inclusive) const {
  std::vector<LinePtr> out;
  std::lock_guard<std::mutex> lock(mu_);
  const Table* t = find_table(kw, kh);
  if (!t) return out;
  size_t at = start;
  while (at < t->lines.size() && t->lines[at]) {
    const LinePtr& line = t->lines[at];
    if (line->end > limit || (line->end == limit && !limit_inclusive) || line->end <= at) break;
    out.push_back(line);
    at = line->end;
  }
  return out;
}

void FlexMeasureMemo::store_line(int64_t kw, int64_t kh, size_t start, LinePtr line) {
  std::lock_guard<std::mutex> lock(mu_);
  Table& t = table_for_store(kw, kh);
  // Positions skipped by the resize hold null, where line_chain stops.
  if (t.lines.size() <= start) t.lines.resize(start + 1);
  t.lines[start] = std::move(line);
}

void FlexMeasureMemo::item_sizes(int64_t kw, int64_t kh, size_t start, std::span<std::optional<Size>> out) const {
  std::lock_guard<std::mutex> lock(mu_);
  const Table* t = find_table(kw, kh);
  if (!t || start >= t->sizes.size()) return;
  const size_t n = std::min(out.size(), t->sizes.size() - start);
  for (size_t i = 0; i < n; ++i) {
    if (t->sizes[start + i]) out[i] = t->sizes[start + i];
  }
}

void FlexMeasureMemo::store_item_sizes(int64_t kw, int64_t kh, size_t start,
                                       std::span<const std::optional<Size>> sizes) {
  std::lock_guard<std::mutex> lock(mu_);
  Table& t = table_for_store(kw, kh);
  if (t.sizes.size() < start + sizes.size()) t.sizes.resize(start + sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    // An absent size never erases one stored earlier.
    if (sizes[i]) t.sizes[start + i] = sizes[i];
  }
}

}  // namespace vellumdex::flowable
