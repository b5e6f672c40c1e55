#pragma once
// Small shared steps of flex layout, drawing and splitting.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/types.h"
#include "layout/boxes/container_layout.h"
#include "layout/flex/flex_records.h"

namespace vellumdex::flowable::flex_ops {

// Grows into free space: a grow factor above 0, or NaN.
inline bool is_growing(const FlexItem& item) { return item.grow > 0 || std::isnan(item.grow); }

// A height the container fills: above 0 and below the unbounded height block containers pass for auto heights.
inline bool is_bounded(Pt h) { return h > Pt{} && h < kUnboundedHeight; }

// The gap k times, in whole milli-points.
inline Pt gap_times(Pt gap, size_t k) {
  return gap.mul_ratio(static_cast<int32_t>(std::min<size_t>(k, INT32_MAX)), 1);
}

inline int32_t count_i32(size_t n) { return static_cast<int32_t>(std::min<size_t>(n, INT32_MAX)); }

inline Size item_wrap(const FlexItem& item, Pt w, Pt h) { return item.flowable ? item.flowable->wrap(w, h) : Size{}; }

}  // namespace vellumdex::flowable::flex_ops
