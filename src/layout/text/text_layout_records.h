#pragma once
// The records every text layout of the engine shares: one laid-out line, and the two small per-flowable caches
// (measured widths by text, laid-out lines by available width). Paragraphs and table cells hold both caches
// behind shared handles that their clones share.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/guarded_state.h"
#include "core/types.h"
#include "layout/flowable.h"

namespace vellumdex::flowable {

struct LineLayout {
  std::string text;  // the characters as drawn; never a line feed
  Pt width;          // text_width plus a positive indent; never negative
  Pt text_width;     // measured width of text (0 for an empty line)
  Pt indent;         // the text indent applied to this line (may be negative)
  bool after_forced_break = false;  // the line before it ended at a line feed
  // When the line is two or more words joined by single U+0020 and no other white space (a wrapped line of
  // collapsed text), each word's measured width, in order: justification spreads the gaps between them without
  // measuring the words again. Otherwise empty.
  std::vector<Pt> word_widths;
  bool operator==(const LineLayout&) const = default;
};

// The lines of one layout: shared and immutable, never empty. A cache hit hands out a new reference.
using LaidOutLines = std::shared_ptr<const std::vector<LineLayout>>;

// A run of consecutive lines of one layout, viewed in place: a whole layout, or the lines one part of a split
// paragraph holds of the layout it was cut from.
class LineSpan {
 public:
  explicit LineSpan(LaidOutLines all) : first_(0), last_(all->size()), all_(std::move(all)) {}
  LineSpan(LaidOutLines all, size_t first, size_t last) : first_(first), last_(last), all_(std::move(all)) {}

  size_t size() const { return last_ - first_; }
  const LineLayout& operator[](size_t i) const { return (*all_)[first_ + i]; }
  const LineLayout* begin() const { return all_->data() + first_; }
  const LineLayout* end() const { return all_->data() + last_; }

  // The layout viewed, and where in it the run starts and ends.
  const LaidOutLines& layout() const { return all_; }
  size_t first() const { return first_; }
  size_t last() const { return last_; }

 private:
  size_t first_;
  size_t last_;
  LaidOutLines all_;
};

// Measured widths by text, oldest first. Keyed by text alone: it belongs to one flowable whose style does not
// change once layout has started. The entries sit in a ring (the oldest is overwritten once it is full) with a
// small hash index over it, so a lookup hashes the text once and compares about one entry instead of scanning
// all of them; a hit does not move the entry.
class TextWidthCache {
 public:
  static constexpr size_t kCapacity = 64;

  static size_t hash_text(std::string_view text) { return std::hash<std::string_view>{}(text); }

  const Pt* find(std::string_view text) const { return find_hashed(text, hash_text(text)); }
  // The same, with hash_text(text) at hand.
  const Pt* find_hashed(std::string_view text, size_t hash) const {
    for (size_t slot = hash & kSlotMask;; slot = (slot + 1) & kSlotMask) {
      const uint8_t pos = index_[slot];
      if (pos == kNoEntry) return nullptr;
      const Entry& e = ring_[pos];
      if (e.hash == hash && e.text == text) return &e.width;
    }
  }
  // Replaces an entry with equal text, appends (text, width) as the newest, and drops the oldest beyond 64.
  void insert(std::string_view text, Pt width) { insert_hashed(text, hash_text(text), width); }
  void insert_hashed(std::string_view text, size_t hash, Pt width);

  // (text, width) from the oldest to the newest.
  std::vector<std::pair<std::string, Pt>> entries() const;

 private:
  struct Entry {
    std::string text;
    Pt width;
    size_t hash = 0;
  };
  // Linear probing over twice as many slots as entries, so a probe always ends at an empty slot.
  static constexpr size_t kSlots = 2 * kCapacity;
  static constexpr size_t kSlotMask = kSlots - 1;
  static constexpr uint8_t kNoEntry = 0xFF;
  static_assert((kSlots & kSlotMask) == 0 && kCapacity < kNoEntry, "slots: a power of two; positions fit a byte");

  void append(std::string_view text, size_t hash, Pt width);
  void index_position(size_t hash, uint8_t pos);
  void unindex_position(uint8_t pos);

  std::vector<Entry> ring_;  // grows to kCapacity; then ring_[(oldest_ + i) % kCapacity] is the i-th oldest
  size_t oldest_ = 0;
  std::array<uint8_t, kSlots> index_ = filled_index();

  static constexpr std::array<uint8_t, kSlots> filled_index() {
    std::array<uint8_t, kSlots> a{};
    for (uint8_t& v : a) v = kNoEntry;
    return a;
  }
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

  // The min-content and max-content widths of the text, each measured once when first asked: they do not depend
  // on the width.
  std::optional<Pt> min_content;
  std::optional<Pt> max_content;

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
