#pragma once
// UTF-8 decoding and encoding. Text from outside is decoded leniently: each maximal invalid subpart becomes
// one U+FFFD, so any byte string has exactly one reading.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The multi-byte part of decode_next, for a lead byte of 0x80 or more.
char32_t decode_next_multibyte(std::string_view s, size_t& i);

// Decodes the scalar value starting at s[i] and advances i past it (or past the maximal invalid subpart,
// returning U+FFFD). Requires i < s.size(). ASCII is decoded inline: text loops call this once per character.
inline char32_t decode_next(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  return decode_next_multibyte(s, i);
}

std::u32string decode(std::string_view s);
void append(std::string& out, char32_t cp);
std::string encode(std::u32string_view cps);
// Re-encodes s with every maximal invalid subpart replaced by U+FFFD (valid input comes back unchanged).
std::string sanitize(std::string_view s);
bool is_valid(std::string_view s);

// The Unicode White_Space property. Inline: line breaking asks it of every character.
inline bool is_white_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}
// White space that CSS collapses and breaks at: space, tab, line feed, carriage return, form feed (and the
// vertical tab the text collapser has always counted with them). A no-break space and the typographic spaces are
// not among them: they keep their widths and are never collapsed.
constexpr bool is_collapsible_space(char32_t c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }
// A space after which a line may break (wrapping white space, and the typographic spaces that allow a break after
// them; not the no-break spaces U+00A0, U+2007, U+202F).
inline bool is_breaking_space(char32_t c) {
  if (c < 0x80) return is_collapsible_space(c);
  return c == 0x1680 || (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x205F || c == 0x3000;
}
// A word-separator character, after which word spacing adds its room: the space, the no-break space (`a&nbsp;b`
// is two words), the Ethiopic wordspace and the Aegean, Ugaritic and Phoenician word separators. Layout measuring
// and drawing, and every reader setting spaced text (PDF, PNG, bounds, traces), ask this one rule.
constexpr bool is_word_separator(char32_t c) {
  return c == 0x20 || c == 0xA0 || c == 0x1361 || c == 0x10100 || c == 0x10101 || c == 0x1039F || c == 0x1091F;
}
// The word-separator characters of a text (an invalid byte is none). Only the bytes that may lead one are decoded:
// the space, 0xC2 (U+00A0), 0xE1 (U+1361) and 0xF0 (the others), none of which continues a character.
inline size_t count_word_separators(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == 0xC2 || b == 0xE1 || b == 0xF0) {
      n += is_word_separator(decode_next(s, i)) ? 1 : 0;
    } else {
      n += b == 0x20 ? 1 : 0;
      ++i;
    }
  }
  return n;
}
// Trims White_Space characters from both ends.
// The text's characters (code points, as encoded) in reverse order.
std::string reversed_characters(std::string_view text);

std::string_view trim_white_space(std::string_view s);
// Trims ASCII whitespace (tab, LF, FF, CR, space) from both ends, for areas that ask for ASCII only.
std::string_view trim_ascii_whitespace(std::string_view s);

}  // namespace vellumdex::utf8
