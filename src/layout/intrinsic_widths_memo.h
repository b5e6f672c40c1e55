#pragma once
// The intrinsic widths of a flowable, measured on first use and kept beside its layout cache: no available size
// changes them, so a flowable and the copies sharing its cache measure them once.
#include <mutex>
#include <optional>
#include <utility>

#include "layout/flowable.h"

namespace vellumdex::flowable {

class IntrinsicWidthsMemo {
 public:
  IntrinsicWidthsMemo() = default;
  // A copy starts empty: it belongs to data that may change before its first layout.
  IntrinsicWidthsMemo(const IntrinsicWidthsMemo&) {}
  IntrinsicWidthsMemo& operator=(const IntrinsicWidthsMemo&) {
    clear();
    return *this;
  }

  // The kept widths, or measure() (returning std::optional<IntrinsicWidths>) kept. Measured without the lock
  // held: measuring asks the children, which take their own.
  template <typename Measure>
  std::optional<IntrinsicWidths> get(Measure&& measure) const {
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (value_) return *value_;
    }
    std::optional<IntrinsicWidths> widths = std::forward<Measure>(measure)();
    std::lock_guard<std::mutex> lock(mu_);
    value_ = widths;
    return widths;
  }

  void clear() {
    std::lock_guard<std::mutex> lock(mu_);
    value_.reset();
  }

 private:
  mutable std::mutex mu_;
  mutable std::optional<std::optional<IntrinsicWidths>> value_;  // outer: measured; inner: none when there are none
};

// The max-content width of a flowable's widths, when it has them.
inline std::optional<Pt> max_content_of(const std::optional<IntrinsicWidths>& widths) {
  if (!widths) return std::nullopt;
  return widths->max_content;
}

}  // namespace vellumdex::flowable
