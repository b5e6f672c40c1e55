#pragma once
// Whole milli-point arithmetic the column-width measures share: exact sums and shares that saturate rather than
// overflow, the spreading of a spanning cell over its columns and an even share.
#include <algorithm>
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

// Which columns under a cell spanning several take what the cell needs past them: those of auto width when the
// span has any, else those given lengths; columns given percentages only when the span holds nothing else (their
// share of the table widens them in any case). 25% and 50px columns of 100 and 50 under a span of 300 give 100|200.
enum class SpanTaker { Auto, Length, Percent };

inline std::vector<bool> span_takers(const std::vector<SpanTaker>& kinds) {
  bool any_auto = false, any_length = false;
  for (const SpanTaker k : kinds) {
    any_auto = any_auto || k == SpanTaker::Auto;
    any_length = any_length || k == SpanTaker::Length;
  }
  const SpanTaker first = any_auto ? SpanTaker::Auto : any_length ? SpanTaker::Length : SpanTaker::Percent;
  std::vector<bool> out(kinds.size());
  for (size_t k = 0; k < kinds.size(); ++k) out[k] = kinds[k] == first;
  return out;
}

// `room` added to the columns `takes` marks, in proportion to `weight`, evenly when no taker weighs anything;
// milli-points lost to truncation go one each to the leftmost takers.
inline void add_in_proportion(Millis& out, const Millis& weight, const std::vector<bool>& takes, __int128 room) {
  __int128 total = 0, count = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (!takes[i]) continue;
    total += weight[i];
    ++count;
  }
  if (room <= 0 || count == 0) return;
  __int128 given = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (!takes[i]) continue;
    const __int128 share = total > 0 ? static_cast<__int128>(weight[i]) * room / total : room / count;
    out[i] = saturate(static_cast<__int128>(out[i]) + share);
    given += share;
  }
  for (size_t i = 0; i < out.size() && given < room; ++i) {
    if (!takes[i] || (total > 0 && weight[i] <= 0)) continue;
    out[i] = saturate(static_cast<__int128>(out[i]) + 1);
    ++given;
  }
}

// What a cell spanning several columns cannot be narrower than, `need`, spread over its columns when what they hold
// (`own`) adds up to less: the takers grow from their own towards their widest (`widest`: how far each grows
// before it holds more than its content asks) in proportion to the room each has there; past their widest, in
// proportion to that widest, equally when it is nothing for every taker. Milli-points lost to truncation go one
// each to the leftmost takers. Spans over 100|50 that need 300 give 200|100; over columns of 100 to 205 and 100 to
// 415 that need 300, 125|175.
inline void spread_over_span(Millis& own, const Millis& widest, const std::vector<bool>& takes, int64_t need) {
  const size_t n = own.size();
  __int128 sum_own = 0, sum_widest = 0;
  for (size_t k = 0; k < n; ++k) {
    sum_own += own[k];
    sum_widest += takes[k] ? (widest[k] > own[k] ? widest[k] : own[k]) : own[k];
  }
  if (need <= sum_own) return;
  Millis base(n), weight(n, 0);
  __int128 room, total = 0;
  if (need <= sum_widest) {
    room = need - sum_own;
    for (size_t k = 0; k < n; ++k) {
      base[k] = own[k];
      if (takes[k] && widest[k] > own[k]) weight[k] = widest[k] - own[k];
      total += weight[k];
    }
  } else {
    room = need - sum_widest;
    for (size_t k = 0; k < n; ++k) {
      base[k] = takes[k] && widest[k] > own[k] ? widest[k] : own[k];
      if (takes[k]) weight[k] = base[k];
      total += weight[k];
    }
    if (total <= 0) {
      for (size_t k = 0; k < n; ++k) {
        weight[k] = takes[k] ? 1 : 0;
        total += weight[k];
      }
    }
  }
  std::vector<bool> weighs(n);
  for (size_t k = 0; k < n; ++k) weighs[k] = weight[k] > 0;
  own = base;
  add_in_proportion(own, weight, weighs, room);
}

// Grows the entries `grows` marks from `own` towards `to` by `room` in all, in proportion to how far each lies below
// its `to`, or each to its `to` when the room is more than they lack. Returns the room left. Milli-points lost to
// truncation go one each to the leftmost that grow.
inline __int128 grow_towards(Millis& own, const Millis& to, const std::vector<bool>& grows, __int128 room) {
  const size_t n = own.size();
  __int128 lack = 0;
  for (size_t k = 0; k < n; ++k) {
    if (grows[k] && to[k] > own[k]) lack += static_cast<__int128>(to[k]) - own[k];
  }
  if (lack <= 0) return room;
  if (lack <= room) {
    for (size_t k = 0; k < n; ++k) {
      if (grows[k] && to[k] > own[k]) own[k] = to[k];
    }
    return room - lack;
  }
  __int128 given = 0;
  for (size_t k = 0; k < n; ++k) {
    if (!grows[k] || to[k] <= own[k]) continue;
    const __int128 share = (static_cast<__int128>(to[k]) - own[k]) * room / lack;
    own[k] = saturate(own[k] + share);
    given += share;
  }
  for (size_t k = 0; k < n && given < room; ++k) {
    if (!grows[k] || to[k] <= own[k]) continue;
    own[k] = saturate(static_cast<__int128>(own[k]) + 1);
    ++given;
  }
  return 0;
}

// What a cell spanning several columns cannot be narrower than, `need`, spread over columns that hold their own
// least (`own`) as a table's width is shared out: columns given a percentage grow first towards that share of the
// cell (`fractions`), then columns given a length towards it (`widest`), then the others towards their widest;
// past all of these the takers of spread_over_span grow, or, when every column holds a percentage, each in
// proportion to its percentage (5% and 25% whose words ask 65 and 68, under a cell of 880: 164|716). A column given
// a length gives way down to its content's least, so the cell's words must find their room in what the columns
// keep. Over a column of 20 given 100 and one of auto width from 60 to 85, a cell of 135 gives 75|60; of 300,
// 100|200.
inline void spread_least_over_span(Millis& own, const Millis& widest, const std::vector<SpanTaker>& kinds,
                                   const std::vector<float>& fractions, int64_t need) {
  const size_t n = own.size();
  __int128 room = static_cast<__int128>(need) - sum_of(own);
  if (room <= 0) return;
  for (const SpanTaker stage : {SpanTaker::Percent, SpanTaker::Length, SpanTaker::Auto}) {
    Millis to = own;
    std::vector<bool> grows(n);
    for (size_t k = 0; k < n; ++k) {
      grows[k] = kinds[k] == stage;
      if (!grows[k]) continue;
      to[k] = stage == SpanTaker::Percent
                  ? std::max(own[k], saturate(static_cast<__int128>(static_cast<double>(need) * fractions[k])))
                  : std::max(own[k], widest[k]);
    }
    room = grow_towards(own, to, grows, room);
    if (room <= 0) return;
  }
  const std::vector<bool> takes = span_takers(kinds);
  bool percentages_take = false;
  for (size_t k = 0; k < n; ++k) percentages_take = percentages_take || (takes[k] && kinds[k] == SpanTaker::Percent);
  if (!percentages_take) {
    spread_over_span(own, own, takes, need);
    return;
  }
  // Columns that all hold a percentage grow past their shares in proportion to their percentages, evenly when
  // these are nothing.
  Millis weight(n, 0);
  for (size_t k = 0; k < n; ++k) {
    weight[k] = takes[k] ? saturate(static_cast<__int128>(static_cast<double>(fractions[k]) * 1e6)) : 0;
  }
  add_in_proportion(own, weight, takes, room);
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
