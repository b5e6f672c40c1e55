#pragma once
// The registry's text-width cache: a bounded map from (text, font index, size in milli-points) to the measured
// width, evicting first in, first out. The cache itself is not thread-safe; SharedWidthCache wraps it in the one
// mutex the registry shares between measuring threads.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/types.h"

namespace vellumdex::font {

struct WidthKey {
  std::string text;
  uint32_t font_index = 0;
  int64_t size_millis = 0;
};

// A key that borrows its text, for lookups without copying.
struct WidthKeyView {
  std::string_view text;
  uint32_t font_index = 0;
  int64_t size_millis = 0;
};

class TextWidthCache {
 public:
  static constexpr size_t kDefaultCapacity = 20'000;

  explicit TextWidthCache(size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  std::optional<types::Pt> get(const WidthKeyView& key) const;
  // Stores the width unless the key is present (the first stored width stays), then evicts the oldest
  // entries beyond the capacity. A hit never refreshes an entry.
  void insert(WidthKey key, types::Pt width);

  size_t len() const { return entries_.size(); }
  size_t capacity() const { return capacity_; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(const WidthKeyView& k) const noexcept;
    size_t operator()(const WidthKey& k) const noexcept { return (*this)(view(k)); }
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(const WidthKeyView& a, const WidthKeyView& b) const noexcept {
      return a.font_index == b.font_index && a.size_millis == b.size_millis && a.text == b.text;
    }
    bool operator()(const WidthKey& a, const WidthKeyView& b) const noexcept { return (*this)(view(a), b); }
    bool operator()(const WidthKeyView& a, const WidthKey& b) const noexcept { return (*this)(a, view(b)); }
    bool operator()(const WidthKey& a, const WidthKey& b) const noexcept { return (*this)(view(a), view(b)); }
  };
  static WidthKeyView view(const WidthKey& k) { return {k.text, k.font_index, k.size_millis}; }

  using Map = std::unordered_map<WidthKey, types::Pt, Hash, Equal>;
  Map entries_;
  // Insertion order, oldest first. Map nodes never move, so the keys are referenced rather than copied.
  std::deque<const WidthKey*> order_;
  size_t capacity_;
};

// The cache behind its mutex. A thread that fails while holding the lock (an exception in the middle of an
// update) marks the cache broken for good; a broken cache is bypassed: no lookups, no insertions.
class SharedWidthCache {
 public:
  explicit SharedWidthCache(size_t capacity = TextWidthCache::kDefaultCapacity) : cache_(capacity) {}

  std::optional<types::Pt> get(const WidthKeyView& key) const;
  void insert(WidthKey key, types::Pt width);

  bool is_broken() const;
  size_t len() const;
  // Marks the cache broken, as a failure under the lock does.
  void mark_broken();

 private:
  mutable std::mutex mutex_;
  bool broken_ = false;
  TextWidthCache cache_;
};

}  // namespace vellumdex::font
