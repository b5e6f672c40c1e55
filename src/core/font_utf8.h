#pragma once
// Lenient UTF-8 for the font module: every maximal invalid subpart of a byte string reads as one U+FFFD, so text
// from outside never stops measuring or splitting.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellumdex::font {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the character at byte offset `pos` and advances `pos` past it (at least one byte). `pos` must be
// smaller than text.size().
char32_t next_char_lenient(std::string_view text, size_t& pos);

// Number of characters (Unicode scalar values) of the text read leniently.
size_t count_chars_lenient(std::string_view text);

bool is_valid_utf8(std::string_view text);

// The text with every maximal invalid subpart replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

void append_utf8(std::string& out, char32_t c);

}  // namespace vellumdex::font
