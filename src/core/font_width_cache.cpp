/*
 * Keeps measured widths in a hash map beside a queue of pointers to its keys, which gives the
 * eviction order. An insertion builds its map node first, then links it in under the exclusive
 * lock and hands back whatever node is left over, to be freed after unlocking. Lookups take the
 * lock shared and treat a broken cache as a miss.
 */
#include "core/font_width_cache.h"

#include <functional>

namespace vellumdex::font {

size_t width_key_hash(const WidthKeyView& k) {
  const size_t h = std::hash<std::string_view>{}(k.text);
  const uint64_t tail = (uint64_t{k.font_index} * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(k.size_millis);
  return h ^ (static_cast<size_t>(tail * 0xC2B2AE3D27D4EB4Full) + 0x9E3779B9 + (h << 6) + (h >> 2));
}

TextWidthCache::Entry TextWidthCache::make_entry(WidthKey key, types::Pt width) {
  // Hashed before the move, since the view borrows the key's text.
  const size_t hash = width_key_hash({key.text, key.font_index, key.size_millis});
  return make_entry(std::move(key), hash, width);
}

TextWidthCache::Entry TextWidthCache::make_entry(WidthKey key, size_t hash, types::Pt width) {
  // A throwaway map allocates the node; extracting it lets the real map take it in without
  // allocating another.
  Map scratch;
  scratch.emplace(HashedKey{hash, std::move(key)}, width);
  return scratch.extract(scratch.begin());
}

std::optional<types::Pt> TextWidthCache::get_hashed(const WidthKeyView& key, size_t hash) const {
  auto it = entries_.find(HashedView{hash, key});
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

TextWidthCache::Entry TextWidthCache::insert_entry(Entry entry) {
  auto result = entries_.insert(std::move(entry));
  if (!result.inserted) return std::move(result.node);  // another thread measured it first: its width stays
  // This can throw with the entry already in the map, leaving it out of the queue; the shared
  // cache then marks itself broken.
  order_.push_back(&result.position->first);
  Entry evicted;
  while (entries_.size() > capacity_ && !order_.empty()) {
    const HashedKey* oldest = order_.front();
    order_.pop_front();
    // The queued pointer leads into the node itself, so the entry must be found before it is
    // extracted. With capacity 2, a third new key pushes out the first.
    auto it = entries_.find(HashedView{oldest->hash, Equal::view(*oldest)});
    if (it != entries_.end()) evicted = entries_.extract(it);
  }
  return evicted;
}

std::optional<types::Pt> SharedWidthCache::get_hashed(const WidthKeyView& key, size_t hash) const {
  if (broken_.load(std::memory_order_acquire)) return std::nullopt;
  std::shared_lock lock(mutex_);
  // Checked again because another thread may have marked the cache broken while this one waited
  // for the lock.
  if (broken_.load(std::memory_order_relaxed)) return std::nullopt;
  return cache_.get_hashed(key, hash);
}

void SharedWidthCache::insert(WidthKey key, types::Pt width) {
  const size_t hash = width_key_hash({key.text, key.font_index, key.size_millis});
  insert_hashed(std::move(key), hash, width);
}

void SharedWidthCache::insert_hashed(WidthKey key, size_t hash, types::Pt width) {
  if (broken_.load(std::memory_order_acquire)) return;
  TextWidthCache::Entry entry = TextWidthCache::make_entry(std::move(key), hash, width);
  TextWidthCache::Entry to_free;  // destroyed after the lock is released
  std::lock_guard lock(mutex_);
  if (broken_.load(std::memory_order_relaxed)) return;
  try {
    to_free = cache_.insert_entry(std::move(entry));
  } catch (...) {
    // The map and the order list may disagree now; never trust them again.
    broken_.store(true, std::memory_order_release);
  }
}

bool SharedWidthCache::is_broken() const { return broken_.load(std::memory_order_acquire); }

size_t SharedWidthCache::len() const {
  std::shared_lock lock(mutex_);
  return cache_.len();
}

void SharedWidthCache::mark_broken() {
  std::lock_guard lock(mutex_);
  broken_.store(true, std::memory_order_release);
}

}  // namespace vellumdex::font
