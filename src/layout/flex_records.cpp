/*
 * Gives the height of any of the three layout shapes and keeps one cached layout behind a mutex. A
 * lookup hits only when both size keys match.
 */
#include "layout/flex_records.h"

namespace vellumdex::flowable {

Pt flex_layout_height(const FlexLayout& layout) {
  if (const auto* single = std::get_if<FlexSingleLine>(&layout)) return single->line.cross_size;
  if (const auto* wrapped = std::get_if<FlexWrappedLines>(&layout)) return wrapped->height;
  // Only the column stack is left here; a further shape in the variant would make this get throw.
  return std::get<FlexColumnStack>(layout).height;
}

std::optional<FlexLayoutCache> FlexLayoutSlot::find(int64_t width_key, int64_t height_key) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (entry_ && entry_->width_key == width_key && entry_->height_key == height_key) return entry_;
  return std::nullopt;
}

std::optional<std::pair<Pt, std::optional<size_t>>> FlexLayoutSlot::find_height(int64_t width_key,
                                                                                int64_t height_key) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (entry_ && entry_->width_key == width_key && entry_->height_key == height_key) {
    // The outer optional tells hit from miss, while an absent line count inside a hit means a
    // column.
    return std::make_pair(flex_layout_height(entry_->layout), entry_->line_count);
  }
  return std::nullopt;
}

void FlexLayoutSlot::store(FlexLayoutCache entry) {
  // Built outside the lock; under it only a move happens.
  std::lock_guard<std::mutex> lock(mu_);
  entry_ = std::move(entry);
}

}  // namespace vellumdex::flowable
