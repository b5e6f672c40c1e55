#pragma once
// The value of one ASCII hexadecimal digit, either case, for the readers of hex text (percent escapes, colours).
// The CSS syntax layer keeps its own copy, as it includes no other area.

namespace vellumdex {

// 0-15, or -1 for any other byte.
constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace vellumdex
