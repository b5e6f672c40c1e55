/*
 * Implements the item list that flex containers slice and the one-entry layout cache. A list reads
 * as front, store run, back; slicing copies the items of the two ends but only narrows the run
 * over the shared store. The cache does its comparing, copying and replacing under its mutex.
 */
#include "layout/flex/flex_records.h"

#include <algorithm>

namespace vellumdex::flowable {

FlexItemList::FlexItemList(std::vector<FlexItem> items)
    : store_(std::make_shared<std::vector<FlexItem>>(std::move(items))), end_(store_->size()) {}

void FlexItemList::push_back(FlexItem item) {
  // Appending in place is right only when no other list holds the store and the run ends both the
  // store and this list. A slice of items 0 to 2 from a store of ten would otherwise get its new
  // item after the tenth. In the other cases the items are first copied into a new store.
  const bool own_tail = store_ && store_.use_count() == 1 && back_.empty() && end_ == store_->size();
  if (!own_tail) {
    std::vector<FlexItem> all;
    all.reserve(size() + 1);
    for (const FlexItem& it : *this) all.push_back(it);
    *this = FlexItemList(std::move(all));
  }
  store_->push_back(std::move(item));
  end_ = store_->size();
}

FlexItemList::StoreRun FlexItemList::store_run() const {
  if (!store_ || begin_ >= end_) return {};
  return StoreRun{store_, front_.size(), end_ - begin_, begin_, end_ == store_->size()};
}

FlexItemList FlexItemList::slice(size_t a, size_t b, std::optional<FlexItem> before,
                                 std::optional<FlexItem> after) const {
  b = std::min(b, size());
  a = std::min(a, b);
  FlexItemList out;
  if (before) out.front_.push_back(std::move(*before));
  const size_t nf = front_.size();
  const size_t ns = end_ - begin_;
  for (size_t i = a; i < std::min(b, nf); ++i) out.front_.push_back(front_[i]);
  // Clips the range to the store run. With one front item, four in the run and one at the back,
  // slice(2, 6) gives sa = 1 and sb = 4, the run's last three items, and the loop below adds
  // back_[0].
  const size_t sa = std::clamp(a, nf, nf + ns) - nf;
  const size_t sb = std::clamp(b, nf, nf + ns) - nf;
  if (sa < sb) {
    out.store_ = store_;
    out.begin_ = begin_ + sa;
    out.end_ = begin_ + sb;
  }
  for (size_t i = std::max(a, nf + ns); i < b; ++i) out.back_.push_back(back_[i - nf - ns]);
  if (after) out.back_.push_back(std::move(*after));
  return out;
}

FlexItemList FlexItemList::with_front(std::vector<FlexItem> lead) const {
  FlexItemList out = *this;
  // The new items go before the existing front; the store run stays shared.
  lead.insert(lead.end(), out.front_.begin(), out.front_.end());
  out.front_ = std::move(lead);
  return out;
}

Pt flex_layout_height(const FlexLayout& layout) {
  if (const auto* single = std::get_if<FlexSingleLine>(&layout)) return single->line.cross_size;
  if (const auto* wrapped = std::get_if<FlexWrappedLines>(&layout)) return wrapped->height;
  return std::get<FlexColumnStack>(layout).height;
}

std::optional<FlexLayoutCache> FlexLayoutSlot::find(int64_t width_key, int64_t height_key) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (entry_ && entry_->width_key == width_key && entry_->height_key == height_key) return entry_;
  return std::nullopt;
}

// An empty result is a miss, while a hit whose line count is absent is a column.
std::optional<std::pair<Pt, std::optional<size_t>>> FlexLayoutSlot::find_height(int64_t width_key,
                                                                                int64_t height_key) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (entry_ && entry_->width_key == width_key && entry_->height_key == height_key) {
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
