#pragma once
// The records every text layout of the engine shares: one laid-out line, and the two small per-flowable caches
// (measured widths by text, laid-out lines by available width). Paragraphs and table cells hold both caches
// behind shared handles that their clones share.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/guarded_state.h"
#include "core/types.h"

namespace vellumdex::flowable {

struct LineLayout {
  std::string text;  // the characters as drawn; never a line feed
  Pt width;          // text_width plus a positive indent; never negative
  Pt text_width;     // measured width of text (0 for an empty line)
  Pt indent;         // the text indent applied to this line (may be negative)
  bool after_forced_break = false;  // the line before it ended at a line feed
  bool operator==(const LineLayout&) const = default;
};

// The lines of one layout: shared and immutable, never empty. A cache hit hands out a new reference.
using LaidOutLines = std::shared_ptr<const std::vector<LineLayout>>;

// Measured widths by text, oldest first. Keyed by text alone: it belongs to one flowable whose style does not
// change once layout has started.
class TextWidthCache {
 public:
  static constexpr size_t kCapacity = 64;

  // Linear scan, oldest to newest; a hit does not move the entry.
  const Pt* find(std::string_view text) const {
    for (const auto& [t, w] : entries_) {
      if (t == text) return &w;
    }
    return nullptr;
  }
  // Replaces an entry with equal text, appends (text, width) as the newest, and drops the oldest beyond 64.
  void insert(std::string_view text, Pt width);

  const std::vector<std::pair<std::string, Pt>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, Pt>> entries_;
};

// Laid-out lines by available width in whole milli-points, oldest first, at most 4 entries.
class TextLayoutCache {
 public:
  static constexpr size_t kCapacity = 4;

  const LaidOutLines* find(int64_t key) const {
    for (const auto& [k, lines] : entries_) {
      if (k == key) return &lines;
    }
    return nullptr;
  }
  // Replaces an entry with an equal key, appends (key, lines) as the newest, and drops the oldest beyond 4.
  void insert(int64_t key, LaidOutLines lines);

  const std::vector<std::pair<int64_t, LaidOutLines>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<int64_t, LaidOutLines>> entries_;
};

// The caches behind their locks. A lock whose holder failed marks its cache broken, and a broken cache is
// bypassed for good: lookups miss, inserts are skipped, results are still computed.
using SharedTextWidthCache = std::shared_ptr<GuardedState<TextWidthCache>>;
using SharedTextLayoutCache = std::shared_ptr<GuardedState<TextLayoutCache>>;

inline SharedTextWidthCache new_text_width_cache() { return std::make_shared<GuardedState<TextWidthCache>>(); }
inline SharedTextLayoutCache new_text_layout_cache() { return std::make_shared<GuardedState<TextLayoutCache>>(); }

}  // namespace vellumdex::flowable
