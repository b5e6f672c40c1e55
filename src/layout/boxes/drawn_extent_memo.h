#pragma once
// Where a box's drawing lay on the page the last time it was measured, for the place it was measured at. A fixed
// drawer kept out of the page area is asked again on every page at the same place, and a box moved out of the area
// is asked again when it is drawn after being measured: the answer is kept rather than the box drawn aside again.
// Behind its own lock (pages may be drawn on several threads).
#include <mutex>
#include <optional>

#include "core/page_matrix.h"
#include "core/rect.h"
#include "core/types.h"

namespace vellumdex::flowable {

// Where and how the box was drawn: the map to the page, its place and size, the page and its area, the
// containing block its positioned children are placed in.
struct DrawnExtentKey {
  canvas::PageMatrix to_page;
  Rect placed;
  Size page;
  Rect area;
  Rect containing_block;

  bool operator==(const DrawnExtentKey& o) const {
    const canvas::PageMatrix& a = to_page;
    const canvas::PageMatrix& b = o.to_page;
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.e == b.e && a.f == b.f && placed == o.placed &&
           page == o.page && area == o.area && containing_block == o.containing_block;
  }
};

class DrawnExtentMemo {
 public:
  DrawnExtentMemo() = default;
  // A copy starts empty: the copy of a box may be changed after it is made.
  DrawnExtentMemo(const DrawnExtentMemo&) {}
  DrawnExtentMemo& operator=(const DrawnExtentMemo&) {
    const std::lock_guard lock(mu_);
    entry_.reset();
    return *this;
  }

  // The extent kept for the key (itself none when the box drew nothing); none when another key was kept.
  std::optional<std::optional<Rect>> find(const DrawnExtentKey& key) const {
    const std::lock_guard lock(mu_);
    if (!entry_ || !(entry_->first == key)) return std::nullopt;
    return entry_->second;
  }
  void store(const DrawnExtentKey& key, std::optional<Rect> drawn) {
    const std::lock_guard lock(mu_);
    entry_.emplace(key, drawn);
  }

 private:
  mutable std::mutex mu_;
  std::optional<std::pair<DrawnExtentKey, std::optional<Rect>>> entry_;
};

}  // namespace vellumdex::flowable
