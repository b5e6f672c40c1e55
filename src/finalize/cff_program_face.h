#pragma once
// A bare CFF program (a /FontFile3 of subtype CIDFontType0C or Type1C) made into an OpenType file around it, so
// that the engine's renderer, which draws glyphs from OpenType faces, can draw a composite font's glyphs by id.
#include <optional>
#include <string>
#include <string_view>

#include "core/cff_program.h"

namespace vellumdex::finalize {

// An OpenType file holding the program as its CFF table, with the head, hhea, hmtx, maxp and name tables a face
// needs: the program's glyph count and units per em, no advances (a PDF gives its own widths) and the name as
// the PostScript name, under which the font is then found. None when the program or the name is too large for
// the file's 32-bit offsets and 16-bit lengths.
std::optional<std::string> open_type_around_cff(std::string_view cff, const font::CffProgramFacts& facts,
                                                std::string_view name);

}  // namespace vellumdex::finalize
