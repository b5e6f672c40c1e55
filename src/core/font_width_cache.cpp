#include "core/font_width_cache.h"

#include <functional>

namespace vellumdex::font {

size_t TextWidthCache::Hash::operator()(const WidthKeyView& k) const noexcept {
  size_t h = std::hash<std::string_view>{}(k.text);
  const uint64_t tail = (uint64_t{k.font_index} * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(k.size_millis);
  return h ^ (static_cast<size_t>(tail * 0xC2B2AE3D27D4EB4Full) + 0x9E3779B9 + (h << 6) + (h >> 2));
}

std::optional<types::Pt> TextWidthCache::get(const WidthKeyView& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void TextWidthCache::insert(WidthKey key, types::Pt width) {
  auto [it, inserted] = entries_.try_emplace(std::move(key), width);
  if (!inserted) return;
  order_.push_back(&it->first);
  while (entries_.size() > capacity_ && !order_.empty()) {
    const WidthKey* oldest = order_.front();
    order_.pop_front();
    if (auto old = entries_.find(view(*oldest)); old != entries_.end()) entries_.erase(old);
  }
}

std::optional<types::Pt> SharedWidthCache::get(const WidthKeyView& key) const {
  std::lock_guard lock(mutex_);
  if (broken_) return std::nullopt;
  return cache_.get(key);
}

void SharedWidthCache::insert(WidthKey key, types::Pt width) {
  std::lock_guard lock(mutex_);
  if (broken_) return;
  try {
    cache_.insert(std::move(key), width);
  } catch (...) {
    // The map and the order list may disagree now; never trust them again.
    broken_ = true;
  }
}

bool SharedWidthCache::is_broken() const {
  std::lock_guard lock(mutex_);
  return broken_;
}

size_t SharedWidthCache::len() const {
  std::lock_guard lock(mutex_);
  return cache_.len();
}

void SharedWidthCache::mark_broken() {
  std::lock_guard lock(mutex_);
  broken_ = true;
}

}  // namespace vellumdex::font
