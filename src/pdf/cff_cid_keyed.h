#pragma once
// A name-keyed CFF program rewritten CID-keyed, for a /CIDFontType0C font file stream: PDF/A-1 files take no
// OpenType programs, so a composite font over an OpenType font's CFF outlines embeds the bare program there, and a
// CIDFontType0C program must be CID-keyed for every reader to find a glyph by its CID.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vellumdex::pdf {

// The program with the registry-ordering-supplement Adobe-Identity-0, a charset giving each glyph its id as CID,
// one Font DICT holding the program's Private DICT (and its local subroutines) for every glyph, and the glyphs,
// names, strings and global subroutines as they were. None when the program does not read as a name-keyed CFF
// version 1 program or its strings leave no room for the two it adds.
std::optional<std::vector<uint8_t>> cid_keyed_cff_program(std::span<const uint8_t> name_keyed);

}  // namespace vellumdex::pdf
