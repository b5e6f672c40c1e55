#include "svg/svg_number.h"

#include <cmath>

#include "core/number_text.h"
#include "core/utf8.h"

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
  if (text_[pos_] == '0' || text_[pos_] == '1') {
    const bool set = text_[pos_] == '1';
    ++pos_;
    return set;
  }
  std::optional<float> v = next_number();
  if (!v) return std::nullopt;
  return std::fabs(*v) > 0.5f;
}

std::optional<float> parse_number(std::string_view text) {
  std::string_view s = utf8::trim_white_space(text);
  for (std::string_view suffix : {"px", "pt", "mm", "cm", "in"}) {
    while (s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix) {
      s.remove_suffix(suffix.size());
    }
  }
  s = utf8::trim_white_space(s);
  return parse_finite_f32(s);
}

Coord parse_coord(std::optional<std::string_view> text, float fallback) {
  if (!text) return Coord{fallback, true};
  std::string_view s = utf8::trim_white_space(*text);
  if (!s.empty() && s.back() == '%') {
    s.remove_suffix(1);
    std::optional<float> v = parse_finite_f32(utf8::trim_white_space(s));
    if (!v) return Coord{fallback, true};
    return Coord{*v / 100.0f, true};
  }
  if (std::optional<float> v = parse_number(s)) return Coord{*v, false};
  return Coord{fallback, true};
}

}  // namespace vellumdex::svg
