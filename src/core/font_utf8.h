#pragma once
// The font module's names for the engine's lenient UTF-8 reading (core/utf8.h): every maximal invalid subpart of a
// byte string reads as one U+FFFD, so text from outside never stops measuring or splitting.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/utf8.h"

namespace vellumdex::font {

inline constexpr char32_t kReplacementChar = utf8::kReplacement;

// Decodes the character at byte offset `pos` and advances `pos` past it (at least one byte). `pos` must be
// smaller than text.size().
inline char32_t next_char_lenient(std::string_view text, size_t& pos) { return utf8::decode_next(text, pos); }

// Number of characters (Unicode scalar values) of the text read leniently.
inline size_t count_chars_lenient(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++n) utf8::decode_next(text, i);
  return n;
}

inline bool is_valid_utf8(std::string_view text) { return utf8::is_valid(text); }
inline std::string to_valid_utf8(std::string_view text) { return utf8::sanitize(text); }
inline void append_utf8(std::string& out, char32_t c) { utf8::append(out, c); }

}  // namespace vellumdex::font
