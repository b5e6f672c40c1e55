#pragma once
// WinAnsiEncoding (Windows code page 1252) at the level of single characters: the byte of a character and the
// character of a byte. The PDF writer encodes standard-font text with it and the font measuring reads the widths
// of the same bytes, so both live here.
#include <cstdint>
#include <optional>

namespace vellumdex::winansi_code {

// The byte that stands for the character in WinAnsiEncoding: characters below U+0080 and U+00A0..U+00FF are
// their own byte, the 27 characters of 0x80..0x9F have those bytes; none for every other character (U+0080..
// U+009F included).
std::optional<uint8_t> winansi_byte(char32_t c);

// The byte drawn for the character in a standard font: its WinAnsiEncoding byte, or a space for a typographic
// space the encoding lacks (an em space, an ideographic space), which is measured and drawn as a space rather
// than as an unknown character.
std::optional<uint8_t> winansi_drawn_byte(char32_t c);

// The character a WinAnsiEncoding byte stands for; none for the five unassigned bytes 0x81, 0x8D, 0x8F, 0x90
// and 0x9D.
std::optional<char32_t> winansi_char(uint8_t byte);

}  // namespace vellumdex::winansi_code
