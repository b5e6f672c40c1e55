#pragma once
// Whole milli-point arithmetic the two column-width algorithms share: exact sums and shares that saturate rather
// than overflow, the spanning rule and an even share.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vellumdex::flowable::table_widths {

using Millis = std::vector<int64_t>;

inline int64_t saturate(__int128 v) {
  constexpr __int128 kMax = std::numeric_limits<int64_t>::max();
  constexpr __int128 kMin = std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v > kMax ? kMax : (v < kMin ? kMin : v));
}

// a / d rounded to the nearest whole number, halves away from zero.
inline int64_t div_round_half_away(int64_t a, int64_t d) {
  const __int128 q = static_cast<__int128>(a) / d;
  const __int128 r = static_cast<__int128>(a) % d;
  const __int128 twice = (r < 0 ? -r : r) * 2;
  const __int128 dd = d < 0 ? -static_cast<__int128>(d) : d;
  if (twice >= dd) return static_cast<int64_t>(q + ((a < 0) != (d < 0) ? -1 : 1));
  return static_cast<int64_t>(q);
}

inline int64_t sum_of(const Millis& l) {
  __int128 s = 0;
  for (const int64_t v : l) s += v;
  return saturate(s);
}

// `a` shared over the entries of `out`: a div n each, one more for the first a mod n.
inline void share_evenly(Millis& out, int64_t a) {
  const auto n = static_cast<int64_t>(out.size());
  for (int64_t i = 0; i < n; ++i) out[i] = a / n + (i < a % n ? 1 : 0);
}

inline std::string list_text(const Millis& l) {
  std::string s = "[";
  for (size_t i = 0; i < l.size(); ++i) {
    if (i) s += ", ";
    s += std::to_string(l[i]);
  }
  return s + "]";
}

}  // namespace vellumdex::flowable::table_widths
