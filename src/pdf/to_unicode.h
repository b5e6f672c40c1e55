#pragma once
// The ToUnicode CMap of a composite font: which text each glyph id stands for, so that viewers can extract,
// search and copy the text drawn with glyph ids.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace vellumdex::pdf {

// Entries of one bfchar block at most: readers are only required to take blocks of this size.
inline constexpr size_t kMaxBfcharBlockEntries = 100;

// The CMap text for glyph id -> text (UTF-8, read leniently): the fixed head, the entries in ascending glyph id
// in "beginbfchar" blocks of at most 100, each "<GGGG> <UUUU...>" with the text in UTF-16 (surrogate pairs
// above U+FFFF; U+0000, U+FEFF and U+FFFE, which no reader takes as text, written as U+2060), then the fixed
// tail. An empty map gives the head and the tail only.
std::string to_unicode_cmap(const std::map<uint16_t, std::string>& glyph_texts);

// The text with U+0000, U+FEFF and U+FFFE written as U+2060, as the map writes them: the replacement texts of
// marked spans give those characters as the glyphs' texts would.
std::string with_readable_characters(std::string_view text);

}  // namespace vellumdex::pdf
