#include "layout/text/text_layout_records.h"

#include <algorithm>

namespace vellumdex::flowable {

void TextWidthCache::insert_hashed(std::string_view text, size_t hash, Pt width) {
  if (find_hashed(text, hash) != nullptr) {
    // Rare (callers insert after a miss): drop the equal entry by rebuilding from the others, oldest first.
    const std::string own(text);  // the text may view an entry about to go
    std::vector<std::pair<std::string, Pt>> kept = entries();
    std::erase_if(kept, [&](const auto& e) { return e.first == own; });
    ring_.clear();
    oldest_ = 0;
    index_ = filled_index();
    for (const auto& [t, w] : kept) append(t, hash_text(t), w);
    append(own, hash, width);
    return;
  }
  append(text, hash, width);
}

void TextWidthCache::append(std::string_view text, size_t hash, Pt width) {
  uint8_t pos;
  if (ring_.size() < kCapacity) {
    pos = static_cast<uint8_t>(ring_.size());
    ring_.push_back(Entry{std::string(text), width, hash});
  } else {
    // Full: the oldest entry makes room, its string's storage reused.
    pos = static_cast<uint8_t>(oldest_);
    unindex_position(pos);
    Entry& e = ring_[pos];
    e.text.assign(text);
    e.width = width;
    e.hash = hash;
    oldest_ = (oldest_ + 1) % kCapacity;
  }
  index_position(hash, pos);
}

void TextWidthCache::index_position(size_t hash, uint8_t pos) {
  size_t slot = hash & kSlotMask;
  while (index_[slot] != kNoEntry) slot = (slot + 1) & kSlotMask;
  index_[slot] = pos;
}

void TextWidthCache::unindex_position(uint8_t pos) {
  size_t hole = ring_[pos].hash & kSlotMask;
  while (index_[hole] != pos) hole = (hole + 1) & kSlotMask;
  // Backward-shift deletion: later entries of the probe run move into the hole unless that would put them
  // before their home slot.
  for (;;) {
    index_[hole] = kNoEntry;
    size_t next = hole;
    for (;;) {
      next = (next + 1) & kSlotMask;
      if (index_[next] == kNoEntry) return;
      const size_t home = ring_[index_[next]].hash & kSlotMask;
      const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (!stays) break;
    }
    index_[hole] = index_[next];
    hole = next;
  }
}

std::vector<std::pair<std::string, Pt>> TextWidthCache::entries() const {
  std::vector<std::pair<std::string, Pt>> out;
  out.reserve(ring_.size());
  for (size_t i = 0; i < ring_.size(); ++i) {
    const Entry& e = ring_[(oldest_ + i) % ring_.size()];
    out.emplace_back(e.text, e.width);
  }
  return out;
}

void TextLayoutCache::insert(int64_t key, LaidOutLines lines) {
  auto same = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
  if (same != entries_.end()) entries_.erase(same);
  entries_.emplace_back(key, std::move(lines));
  if (entries_.size() > kCapacity) entries_.erase(entries_.begin());
}

}  // namespace vellumdex::flowable
