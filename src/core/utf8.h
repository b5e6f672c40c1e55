#pragma once
// UTF-8 decoding and encoding. Text from outside is decoded leniently: each maximal invalid subpart becomes
// one U+FFFD, so any byte string has exactly one reading.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the scalar value starting at s[i] and advances i past it (or past the maximal invalid subpart,
// returning U+FFFD). Requires i < s.size().
char32_t decode_next(std::string_view s, size_t& i);

std::u32string decode(std::string_view s);
void append(std::string& out, char32_t cp);
std::string encode(std::u32string_view cps);
// Re-encodes s with every maximal invalid subpart replaced by U+FFFD (valid input comes back unchanged).
std::string sanitize(std::string_view s);
bool is_valid(std::string_view s);

// The Unicode White_Space property.
bool is_white_space(char32_t cp);
// Trims White_Space characters from both ends.
std::string_view trim_white_space(std::string_view s);
// Trims ASCII whitespace (tab, LF, FF, CR, space) from both ends, for areas that ask for ASCII only.
std::string_view trim_ascii_whitespace(std::string_view s);

}  // namespace vellumdex::utf8
