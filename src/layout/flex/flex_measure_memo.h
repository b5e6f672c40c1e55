#pragma once
// The measurements of one store of flex items (the sequence that a container and its split parts slice) at a few
// available sizes: the lines of a wrapping row, the item sizes of a column, and the total height from a position
// to the end of the sequence. A container, its copies and the parts split from it share one memo, so that when a
// long container is split page after page its remainder is neither measured nor summed again on every page.
//
// Everything stored is a pure function of the items (wrap is free of visible effects), the available size and
// the container's settings, which the parts of a split share. Entries are keyed by the available size in whole
// milli-points and by position in the item store that the container and its parts slice.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/types.h"
#include "layout/flex/flex_records.h"

namespace vellumdex::flowable {

class FlexMeasureMemo {
 public:
  // A line of a wrapping row that starts at some sequence position.
  struct Line {
    size_t end = 0;  // sequence position one past the line's last item
    FlexLineLayout layout;
  };
  using LinePtr = std::shared_ptr<const Line>;

  // What lies from a position to the end of the sequence: the stacked height of the lines starting there (a
  // wrapping row) or of the items with the gaps between them (a column), and the number of lines.
  struct Tail {
    Pt height;
    size_t lines = 0;
  };

  // Pagination asks for a handful of sizes per container: the unbounded height, the room on the first page and
  // on a full page, and the height each drawn part is drawn at. Eight keeps the sizes in use on every page while
  // the one-off sizes of drawn parts come and go; each size holds at most one entry per item.
  static constexpr size_t kMaxSizes = 8;

  // Ties the memo to the item store whose positions it is keyed by. True when it already describes `store`, or
  // when the store it described is gone (the memo then starts empty for this one); false for any other store,
  // as for a copy of a container whose items were replaced, which must not read another sequence's entries.
  bool bind(const std::shared_ptr<const void>& store);

  // Up to `max_count` stored lines at (kw, kh) that follow one another from `start`: the first starts at
  // `start`, each next one where the previous ended. The chain stops at the first missing line and before a line
  // that would end past `limit` (or at `limit`, unless `limit_inclusive`).
  std::vector<LinePtr> line_chain(int64_t kw, int64_t kh, size_t start, size_t limit, bool limit_inclusive,
                                  size_t max_count) const;
  void store_line(int64_t kw, int64_t kh, size_t start, LinePtr line);

  // Column item sizes at (kw, kh) for positions start .. start + out.size() - 1; unknown ones are left alone.
  void item_sizes(int64_t kw, int64_t kh, size_t start, std::span<std::optional<Size>> out) const;
  void store_item_sizes(int64_t kw, int64_t kh, size_t start, std::span<const std::optional<Size>> sizes);

  std::optional<Tail> tail(int64_t kw, int64_t kh, size_t start) const;
  void store_tails(int64_t kw, int64_t kh, std::span<const std::pair<size_t, Tail>> tails);

 private:
  // Entries by position, held for the span of positions stored so far: a part stores only around its own items.
  template <typename T>
  class Span {
   public:
    const T* find(size_t pos) const { return pos >= base_ && pos - base_ < v_.size() ? &v_[pos - base_] : nullptr; }
    T& at(size_t pos);

   private:
    size_t base_ = 0;
    std::vector<T> v_;
  };

  struct Table {
    int64_t kw = 0;
    int64_t kh = 0;
    uint64_t last_use = 0;
    Span<LinePtr> lines;                 // by start position; null when unknown
    Span<std::optional<Size>> sizes;     // by position
    Span<std::optional<Tail>> tails;     // by position
  };
  Table* find_table(int64_t kw, int64_t kh) const;
  Table& table_for_store(int64_t kw, int64_t kh);

  mutable std::mutex mu_;
  std::weak_ptr<const void> store_;
  mutable uint64_t clock_ = 0;
  mutable std::vector<Table> tables_;  // at most kMaxSizes; the least recently used one is replaced
};

}  // namespace vellumdex::flowable
