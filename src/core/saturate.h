#pragma once
// Float to integer conversions that saturate at the target's range and give 0 for NaN. Every float-to-int
// conversion of an unchecked value goes through here. Also integer results clamped instead of wrapping.
#include <cmath>
#include <cstdint>
#include <limits>

namespace vellumdex {

template <typename I, typename F>
I saturating_cast(F v) {
  static_assert(std::numeric_limits<I>::is_integer);
  if (std::isnan(v)) return 0;
  constexpr long double lo = static_cast<long double>(std::numeric_limits<I>::min());
  constexpr long double hi = static_cast<long double>(std::numeric_limits<I>::max());
  long double x = static_cast<long double>(v);
  if (x <= lo) return std::numeric_limits<I>::min();
  if (x >= hi) return std::numeric_limits<I>::max();
  return static_cast<I>(x);
}

// a + b, or the largest value when the sum would wrap (running totals of logs).
inline uint64_t saturating_add(uint64_t a, uint64_t b) {
  uint64_t sum;
  return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<uint64_t>::max() : sum;
}

// A wide integer result (an exact fixed-point product or sum) clamped to the signed 64-bit range.
inline int64_t saturate_i128(__int128 v) {
  if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

}  // namespace vellumdex
