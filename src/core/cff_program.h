#pragma once
// What the PDF writer and the PDF readers need of a CFF (version 1) font program, the outlines of OpenType fonts
// whose table is "CFF ": whether it is CID-keyed, how many glyphs it holds, the CID of each glyph, and its units
// per em. A PDF composite font over such a program addresses glyphs by CID; for a CID-keyed program the CID of a
// glyph comes from its charset, for any other the glyph id is the CID.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vellumdex::font {

struct CffProgramFacts {
  bool cid_keyed = false;    // the top DICT has a ROS operator
  uint16_t glyph_count = 0;  // entries of the CharStrings INDEX
  // CID-keyed programs: the CID of each glyph id (glyph 0 is CID 0; a glyph the charset leaves out is 0 too).
  // Empty for the others, whose glyph ids are their CIDs.
  std::vector<uint16_t> cid_of_glyph;
  // 1 / FontMatrix's first value when that is a plausible em (16 to 16384), else 1000.
  uint16_t units_per_em = 1000;
};

// The facts of a bare CFF table; none when the bytes are not a readable CFF version 1 program (header, name and
// top DICT indexes, and a CharStrings INDEX inside the bytes). A charset that runs past the end of the bytes
// leaves the rest of the glyphs at CID 0.
std::optional<CffProgramFacts> read_cff_program_facts(std::span<const uint8_t> cff);

// The CID of the glyph: through the charset for CID-keyed programs, the glyph id itself otherwise (0 for a glyph
// past the table).
uint16_t cff_cid_of_glyph(const CffProgramFacts& facts, uint16_t glyph);

// Whether every glyph's CID is its id: always for a program that is not CID-keyed; for a CID-keyed one when its
// charset numbers the glyphs in order (as whole CJK fonts do, unlike their subsets).
bool cff_cids_are_glyph_ids(const CffProgramFacts& facts);

// Per CID, the glyph that has it (the first, should two claim one), up to the highest CID of a CID-keyed program;
// glyph 0 for CIDs no glyph has. Empty for a program that is not CID-keyed.
std::vector<uint16_t> cff_glyph_of_cid(const CffProgramFacts& facts);

}  // namespace vellumdex::font
