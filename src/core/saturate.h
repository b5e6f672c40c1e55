#pragma once
// Float to integer conversions that saturate at the target's range and give 0 for NaN. Every float-to-int
// conversion of an unchecked value goes through here.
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

}  // namespace vellumdex
