/*
 * Keeps each cache as a short list in insertion order, where storing a key again moves it to the
 * newest place and the front entry is the next to go.
 */
#include "layout/text_layout_records.h"

#include <algorithm>

namespace vellumdex::flowable {

void TextWidthCache::insert(std::string_view text, Pt width) {
  auto same = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == text; });
  if (same != entries_.end()) entries_.erase(same);
  entries_.emplace_back(std::string(text), width);
  // Each call adds at most one entry, so one erase is enough: 65 become 64.
  if (entries_.size() > kCapacity) entries_.erase(entries_.begin());
}

void TextLayoutCache::insert(int64_t key, LaidOutLines lines) {
  auto same = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
  if (same != entries_.end()) entries_.erase(same);
  entries_.emplace_back(key, std::move(lines));
  if (entries_.size() > kCapacity) entries_.erase(entries_.begin());
}

}  // namespace vellumdex::flowable
