#pragma once
// Turning the text-bearing pieces of a finished PDF into Unicode: name objects, the hexadecimal tokens of a
// ToUnicode CMap line, CMap destination bytes, and glyph names from a /Differences array. Pure and total.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::finalize {

// The bytes of a PDF name (without the slash) as UTF-8, each invalid sequence replaced by U+FFFD.
std::string name_bytes_to_string(std::string_view bytes);

// The byte strings of the <...> tokens of one CMap line, in order. White space inside a token is skipped; a
// token holding anything but hex digits is dropped; an odd digit count is padded with a 0 nibble; an
// unterminated last token runs to the end of the line.
std::vector<std::string> extract_hex_tokens(std::string_view line);

// The text a CMap destination stands for: even lengths are UTF-16BE (unpaired surrogates give U+FFFD), odd
// lengths are read as UTF-8 (leniently).
std::string hex_bytes_to_unicode(std::string_view bytes);

// The text of a glyph name ("A", "comma", "uni00410042", "u1F600", "f.sc"), or none when unknown.
std::optional<std::string> glyph_name_to_unicode(std::string_view name);

}  // namespace vellumdex::finalize
