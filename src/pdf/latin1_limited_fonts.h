#pragma once
// With unicode_support off every font is written as a simple or standard font, addressed by Windows Latin-1
// (WinAnsiEncoding) bytes: a character outside it is drawn as "?" even where the registered font has its glyph.
// Those characters are named on standard error, one line per document, as limited by the option rather than
// missing from the font (characters the font lacks are the layout's missing-glyph line).
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.h"

namespace vellumdex::pdf {

struct Latin1Losses {
  std::map<char32_t, size_t> characters;  // occurrences, by code point
  std::vector<std::string> fonts;         // the font names drawn with, in order of first loss
};

// Whether the registered font a name reaches has a glyph for the character (false for names no font answers).
using FontHasCharacter = std::function<bool(std::string_view font_name, char32_t c)>;

// Adds the characters that the pages' strings draw outside Windows Latin-1 (U+2264 and U+2265, drawn as "<=" and
// ">=", apart) in fonts that have them. The font follows SetFontName from "Helvetica", SaveState and
// RestoreState; forms are read with their own state, to the depth that is drawn.
void collect_latin1_losses(const std::vector<Page>& pages, const FontHasCharacter& has, Latin1Losses& out);

// "[vellumdex][fonts] doc {index}: {n} characters ({d} distinct: α U+03B1, ...) are drawn as '?': with
// unicode_support=False font-family '{names}' is written as a simple font, limited to Windows Latin-1, though it
// has them; leave unicode_support on to draw them". Empty when nothing was lost.
std::string latin1_losses_line(size_t doc_index, const Latin1Losses& losses);

}  // namespace vellumdex::pdf
