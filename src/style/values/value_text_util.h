#pragma once
// Small text helpers shared by the value readers: trimming, word splitting and digit runs.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utf8.h"
#include "style/values/value_number.h"

namespace vellumdex::style::value_text {

// White_Space trimmed at both ends.
inline std::string_view trim(std::string_view s) { return utf8::trim_white_space(s); }

inline bool is_ascii_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// The non-empty pieces between ASCII blanks.
inline std::vector<std::string_view> ascii_words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_ascii_blank(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !is_ascii_blank(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// The non-empty pieces between White_Space characters.
inline std::vector<std::string_view> white_space_words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0, start = 0;
  while (i < s.size()) {
    const size_t at = i;
    if (utf8::is_white_space(utf8::decode_next(s, i))) {
      if (at > start) out.push_back(s.substr(start, at - start));
      start = i;
    }
  }
  if (s.size() > start) out.push_back(s.substr(start));
  return out;
}

// True when the text is one of the CSS-wide keywords (already lower-cased).
inline bool is_css_wide_keyword_lower(std::string_view s) {
  return s == "inherit" || s == "initial" || s == "unset" || s == "revert" || s == "revert-layer";
}

// Optional "+" (or "-" when signed) then ASCII digits only, read without overflow.
inline std::optional<uint64_t> parse_unsigned_digits(std::string_view s, uint64_t max) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<uint64_t>(c - '0');
    if (v > (max - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

}  // namespace vellumdex::style::value_text
