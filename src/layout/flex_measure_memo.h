#pragma once
// The measurements of one sequence of flex items at a few available sizes: the lines of a wrapping row and the
// item sizes of a column. A container, its copies and the parts split from it share one memo, so that when a
// long container is split page after page its remainder is not measured again from scratch on every page.
//
// Everything stored is a pure function of the items (wrap is free of visible effects), the available size and
// the container's settings, which the parts of a split share. Entries are keyed by the available size in whole
// milli-points and by sequence position; the container maps its own item indices onto the sequence.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "core/types.h"
#include "layout/flex_records.h"

namespace vellumdex::flowable {

class FlexMeasureMemo {
 public:
  // A line of a wrapping row that starts at some sequence position.
  struct Line {
    size_t end = 0;  // sequence position one past the line's last item
    FlexLineLayout layout;
  };
  using LinePtr = std::shared_ptr<const Line>;

  // Pagination asks for a handful of sizes per container: the unbounded height, the room on the first page and
  // on a full page, and the height each drawn part is drawn at. Eight keeps the sizes in use on every page while
  // the one-off sizes of drawn parts come and go; each size holds at most one entry per item.
  static constexpr size_t kMaxSizes = 8;

  // The stored lines at (kw, kh) that follow one another from `start`: the first starts at `start`, each next
  // one where the previous ended. The chain stops at the first missing line and before a line that would end
  // past `limit` (or at `limit`, unless `limit_inclusive`).
  std::vector<LinePtr> line_chain(int64_t kw, int64_t kh, size_t start, size_t limit, bool limit_inclusive) const;
  void store_line(int64_t kw, int64_t kh, size_t start, LinePtr line);

  // Column item sizes at (kw, kh) for positions start .. start + out.size() - 1; unknown ones are left alone.
  void item_sizes(int64_t kw, int64_t kh, size_t start, std::span<std::optional<Size>> out) const;
  void store_item_sizes(int64_t kw, int64_t kh, size_t start, std::span<const std::optional<Size>> sizes);

 private:
  struct Table {
    int64_t kw = 0;
    int64_t kh = 0;
    uint64_t last_use = 0;
    std::vector<LinePtr> lines;          // by start position; null when unknown
    std::vector<std::optional<Size>> sizes;  // by position
  };
  Table* find_table(int64_t kw, int64_t kh) const;
  Table& table_for_store(int64_t kw, int64_t kh);

  mutable std::mutex mu_;
  mutable uint64_t clock_ = 0;
  mutable std::vector<Table> tables_;  // at most kMaxSizes; the least recently used one is replaced
};

}  // namespace vellumdex::flowable
