#pragma once
// Small helpers shared by the readers of the layer (internal).
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "css/tokenizer.h"

namespace vellumdex::css {

// "--name": a custom property name (also a dashed identifier in general).
inline bool is_dashed_ident(std::string_view s) { return s.size() >= 2 && s[0] == '-' && s[1] == '-'; }

inline bool is_css_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

inline std::string_view trim_css_whitespace(std::string_view s) {
  while (!s.empty() && is_css_whitespace(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_css_whitespace(s.back())) s.remove_suffix(1);
  return s;
}

// A token's double as a float, saturating to the largest finite float.
inline float saturate_to_f32(double v) {
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::max();
  return static_cast<float>(v);
}

inline std::int32_t saturate_to_i32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(v);
}

// Indices of the component values of the range that are not whitespace.
inline std::vector<std::uint32_t> non_whitespace_items(const TokenStream& ts, TokenRange r) {
  std::vector<std::uint32_t> items;
  for (std::uint32_t i = r.begin; i < r.end; i = ts.next(i, r.end))
    if (ts[i].type != TokenType::Whitespace) items.push_back(i);
  return items;
}

// The range cut at its top-level commas (pieces untrimmed; n commas give n + 1 pieces).
inline std::vector<TokenRange> split_top_level_commas(const TokenStream& ts, TokenRange r) {
  std::vector<TokenRange> out;
  std::uint32_t start = r.begin;
  for (std::uint32_t i = r.begin;; i = ts.next(i, r.end)) {
    if (i >= r.end || ts[i].type == TokenType::Comma) {
      out.push_back({start, i});
      if (i >= r.end) break;
      start = i + 1;
    }
  }
  return out;
}

}  // namespace vellumdex::css
