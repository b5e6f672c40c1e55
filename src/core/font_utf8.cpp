/*
 * Reads and writes UTF-8 one character at a time, turning malformed input into U+FFFD instead of
 * failing. Counting, validating and cleaning walk the text with the same decoder, so they agree on
 * where a character ends. The decoder moves the caller's position by at least one byte, which is
 * what ends their loops.
 */
#include "core/font_utf8.h"

namespace vellumdex::font {

char32_t next_char_lenient(std::string_view text, size_t& pos) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data()) + pos;
  const size_t n = text.size() - pos;
  const uint8_t b0 = p[0];
  if (b0 < 0x80) {
    pos += 1;
    return b0;
  }
  size_t need;
  // Narrowing the second byte alone is enough to shut out overlong forms, surrogates and values
  // above U+10FFFF; later bytes take the full continuation range.
  uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  char32_t c;
  // C0 and C1 could only start overlong forms of ASCII, so they fall through to the single-byte
  // replacement.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    c = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    c = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    pos += 1;
    return kReplacementChar;
  }
  for (size_t i = 1; i <= need; ++i) {
    const uint8_t lo_i = i == 1 ? lo : 0x80;
    const uint8_t hi_i = i == 1 ? hi : 0xBF;
    if (i >= n || p[i] < lo_i || p[i] > hi_i) {
      // The offending byte is not consumed: in E2 82 41 the first two bytes give one U+FFFD and 41
      // is then read as 'A'.
      pos += i;  // the valid prefix so far is one maximal invalid subpart
      return kReplacementChar;
    }
    // For E2 82 AC, c goes from 0x2 to 0x82 to 0x20AC.
    c = (c << 6) | (p[i] & 0x3F);
  }
  pos += need + 1;
  return c;
}

size_t count_chars_lenient(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size();) {
    if (static_cast<uint8_t>(text[pos]) < 0x80) {
      ++pos;
    } else {
      next_char_lenient(text, pos);
    }
    ++count;
  }
  return count;
}

bool is_valid_utf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    if (next_char_lenient(text, pos) == kReplacementChar) {
      // A real U+FFFD is three bytes EF BF BD; an invalid subpart gives the same char from other bytes.
      if (text.substr(start, pos - start) != "\xEF\xBF\xBD") return false;
    }
  }
  return true;
}

std::string to_valid_utf8(std::string_view text) {
  std::string out;
  // Only a first guess: one stray byte grows to the three bytes of U+FFFD.
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    append_utf8(out, next_char_lenient(text, pos));
  }
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  // Surrogates and out-of-range values have no UTF-8 form, so replacing them first keeps the
  // output valid.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace vellumdex::font
