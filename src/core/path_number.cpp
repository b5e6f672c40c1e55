/*
 * Finds the extent of a number first and converts it second: next_number walks sign, digits,
 * fraction and exponent, then hands that slice to the float parser, and next_flag falls back on
 * it.
 */
#include "core/path_number.h"

#include <cmath>

#include "core/number_text.h"

namespace vellumdex::svg {

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<float> parse_finite_f32(std::string_view text) {
  std::optional<float> v = number_text::parse_f32(text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

void PathParser::skip_separators() {
  while (pos_ < text_.size() && is_separator(text_[pos_])) ++pos_;
}

std::optional<float> PathParser::next_number() {
  skip_separators();
  if (at_end()) return std::nullopt;
  const size_t start = pos_;
  const size_t n = text_.size();
  bool digits = false;
  if (text_[pos_] == '+' || text_[pos_] == '-') ++pos_;
  while (pos_ < n && is_digit(text_[pos_])) {
    ++pos_;
    digits = true;
  }
  // A second dot ends the number, so "1.5.5" reads as 1.5 and then .5.
  if (pos_ < n && text_[pos_] == '.') {
    ++pos_;
    while (pos_ < n && is_digit(text_[pos_])) {
      ++pos_;
      digits = true;
    }
  }
  if (pos_ < n && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < n && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    while (pos_ < n && is_digit(text_[pos_])) {
      ++pos_;
      digits = true;
    }
  }
  // A sign or letter without digits puts the position back, so the caller still finds the command
  // letter there.
  if (!digits) {
    pos_ = start;
    return std::nullopt;
  }
  std::optional<float> v = number_text::parse_f32(text_.substr(start, pos_ - start));
  // A number past the float range would put infinite coordinates into the path: it is unreadable.
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::optional<bool> PathParser::next_flag() {
  skip_separators();
  if (at_end()) return std::nullopt;
  // One byte is enough, so flags may run together: "0110" gives false, true and then the number
  // 10.
  if (text_[pos_] == '0' || text_[pos_] == '1') {
    const bool set = text_[pos_] == '1';
    ++pos_;
    return set;
  }
  std::optional<float> v = next_number();
  if (!v) return std::nullopt;
  return std::fabs(*v) > 0.5f;
}

}  // namespace vellumdex::svg
