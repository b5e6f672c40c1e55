#pragma once
// The registry's text-width cache: a bounded map from (text, font index, size in milli-points) to the measured
// width, evicting first in, first out. TextWidthCache itself is not thread-safe; SharedWidthCache wraps it in the
// one mutex that measuring threads share, and does the costly parts of an update (hashing, allocating and
// freeing entries) outside that mutex.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <shared_mutex>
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

size_t width_key_hash(const WidthKeyView& key);

class TextWidthCache {
 public:
  static constexpr size_t kDefaultCapacity = 20'000;

  explicit TextWidthCache(size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  std::optional<types::Pt> get(const WidthKeyView& key) const { return get_hashed(key, width_key_hash(key)); }
  // Stores the width unless the key is present (the first stored width stays), then evicts the oldest
  // entries beyond the capacity. A hit never refreshes an entry.
  void insert(WidthKey key, types::Pt width) { insert_entry(make_entry(std::move(key), width)); }

  size_t len() const { return entries_.size(); }
  size_t capacity() const { return capacity_; }

 private:
  friend class SharedWidthCache;

  struct HashedKey {
    size_t hash;
    WidthKey key;
  };
  struct HashedView {
    size_t hash;
    WidthKeyView key;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(const HashedKey& k) const noexcept { return k.hash; }
    size_t operator()(const HashedView& k) const noexcept { return k.hash; }
  };
  struct Equal {
    using is_transparent = void;
    static bool same(size_t ha, const WidthKeyView& a, size_t hb, const WidthKeyView& b) {
      return ha == hb && a.font_index == b.font_index && a.size_millis == b.size_millis && a.text == b.text;
    }
    static WidthKeyView view(const HashedKey& k) { return {k.key.text, k.key.font_index, k.key.size_millis}; }
    bool operator()(const HashedKey& a, const HashedKey& b) const { return same(a.hash, view(a), b.hash, view(b)); }
    bool operator()(const HashedKey& a, const HashedView& b) const { return same(a.hash, view(a), b.hash, b.key); }
    bool operator()(const HashedView& a, const HashedKey& b) const { return same(a.hash, a.key, b.hash, view(b)); }
  };
  using Map = std::unordered_map<HashedKey, types::Pt, Hash, Equal>;

 public:
  // A detached map entry, allocated before the cache is locked.
  using Entry = Map::node_type;
  static Entry make_entry(WidthKey key, types::Pt width);
  // The same, with the key's width_key_hash already at hand.
  static Entry make_entry(WidthKey key, size_t hash, types::Pt width);
  std::optional<types::Pt> get_hashed(const WidthKeyView& key, size_t hash) const;
  // Inserts a prepared entry; returns what must be freed: the entry itself when its key was present, or the
  // evicted oldest entry. Freeing it is left to the caller, after unlocking.
  Entry insert_entry(Entry entry);

 private:
  Map entries_;
  // Insertion order, oldest first. Map nodes never move, so the keys are referenced rather than copied.
  std::deque<const HashedKey*> order_;
  size_t capacity_;
};

// The cache behind its one lock. Lookups change nothing (a hit does not refresh an entry), so they share the lock
// and never wait for each other; an insertion takes it alone. A thread that fails while holding the lock (an
// exception in the middle of an update) marks the cache broken for good; a broken cache is bypassed: no
// lookups, no insertions.
class SharedWidthCache {
 public:
  explicit SharedWidthCache(size_t capacity = TextWidthCache::kDefaultCapacity) : cache_(capacity) {}

  std::optional<types::Pt> get(const WidthKeyView& key) const { return get_hashed(key, width_key_hash(key)); }
  void insert(WidthKey key, types::Pt width);
  // The same, with the key's width_key_hash already at hand (a caller that looks up, then inserts, hashes once).
  std::optional<types::Pt> get_hashed(const WidthKeyView& key, size_t hash) const;
  void insert_hashed(WidthKey key, size_t hash, types::Pt width);

  bool is_broken() const;
  size_t len() const;
  // Marks the cache broken, as a failure under the lock does.
  void mark_broken();

 private:
  mutable std::shared_mutex mutex_;
  // Written under the mutex; read without it too, so a broken cache costs no locking at all.
  std::atomic<bool> broken_{false};
  TextWidthCache cache_;
};

}  // namespace vellumdex::font
