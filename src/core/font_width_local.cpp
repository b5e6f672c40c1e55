/*
 * Looks up and stores widths in a fixed table where the hash picks one slot and a newer entry
 * simply replaces the older. Each thread works on its own table, so no locking is needed.
 */
#include "core/font_width_local.h"

#include <cstring>
#include <memory>

namespace vellumdex::font {

std::optional<types::Pt> LocalWidthCache::find(uint64_t epoch, const WidthKeyView& key, size_t hash) const {
  const Slot& s = slots_[hash % kSlots];
  // Different keys share a slot, so the whole key is compared. Checking the length first keeps the
  // comparison within the slot's inline text.
  if (s.epoch != epoch || s.hash != hash || s.font_index != key.font_index || s.size_millis != key.size_millis ||
      s.text_len != key.text.size() || std::memcmp(s.text, key.text.data(), key.text.size()) != 0) {
    return std::nullopt;
  }
  return s.width;
}

void LocalWidthCache::store(uint64_t epoch, const WidthKeyView& key, size_t hash, types::Pt width) {
  if (key.text.size() > kMaxTextBytes) return;
  Slot& s = slots_[hash % kSlots];
  s.epoch = epoch;
  s.hash = hash;
  s.size_millis = key.size_millis;
  s.width = width;
  s.font_index = key.font_index;
  // Bytes of a longer earlier text may remain after the new one; this length keeps them out of
  // comparisons.
  s.text_len = static_cast<uint8_t>(key.text.size());
  if (!key.text.empty()) std::memcpy(s.text, key.text.data(), key.text.size());
}

LocalWidthCache& LocalWidthCache::current() {
  // On the heap: about 160 KiB per thread is too much for static thread storage in a loaded module.
  thread_local std::unique_ptr<LocalWidthCache> cache = std::make_unique<LocalWidthCache>();
  return *cache;
}

}  // namespace vellumdex::font
