/*
 * Reads finite numbers and compares words without regard to ASCII case for the value grammars;
 * bytes outside A to Z pass through unchanged, so UTF-8 text survives.
 */
#include "style/values/value_number.h"

#include <cmath>
#include <string>

namespace vellumdex::style {
namespace {

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<float> parse_finite_value_number(std::string_view text) {
  auto n = parse_value_number(text);
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return n;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = fold(c);
  return out;
}

bool ascii_iequals(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  // Only text is folded. The second word must already be lower case: "PX" equals "px", but nothing
  // equals "PX".
  for (size_t i = 0; i < text.size(); ++i)
    if (fold(text[i]) != lower_word[i]) return false;
  return true;
}

bool ascii_iends_with(std::string_view text, std::string_view lower_suffix) {
  // The size test comes first because the subtraction would wrap around for a text shorter than
  // the suffix.
  return text.size() >= lower_suffix.size() &&
         ascii_iequals(text.substr(text.size() - lower_suffix.size()), lower_suffix);
}

bool ascii_istarts_with(std::string_view text, std::string_view lower_prefix) {
  return text.size() >= lower_prefix.size() && ascii_iequals(text.substr(0, lower_prefix.size()), lower_prefix);
}

}  // namespace vellumdex::style
