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

// Adds v > 0 over entries [cur, cur + span): one entry takes the larger; a wider span grows by the excess over its
// current sum, in equal parts with the odd milli-points to the left.
inline void add_spanning(Millis& l, size_t cur, size_t span, int64_t v) {
  if (span == 1) {
    l[cur] = l[cur] < v ? v : l[cur];
    return;
  }
  __int128 sum = 0;
  for (size_t k = 0; k < span; ++k) sum += l[cur + k];
  const __int128 x = static_cast<__int128>(v) - saturate(sum);
  if (x <= 0) return;
  const __int128 each = x / static_cast<__int128>(span);
  const auto extra = static_cast<size_t>(x % static_cast<__int128>(span));
  for (size_t k = 0; k < span; ++k) l[cur + k] = saturate(l[cur + k] + each + (k < extra ? 1 : 0));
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
