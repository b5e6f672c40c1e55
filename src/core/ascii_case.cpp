/*
 * Folds A-Z byte by byte without consulting the locale, so the bytes of multibyte UTF-8 characters
 * pass through unchanged.
 */
#include "core/ascii_case.h"

#include <cstddef>

namespace vellumdex::ascii_case {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // Folding keeps the length, so different sizes already decide.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

}  // namespace vellumdex::ascii_case
