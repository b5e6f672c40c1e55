#pragma once
// Whether a CFF (version 1) program reads whole, as a PDF viewer reads an embedded one: a font registered to
// draw text into PDF files must, or its text is drawn as nothing (or as the missing glyph) while it is embedded
// without a word.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vellumdex::font {

// What in the program cannot be read, as "the charset is of format 7 (0, 1 and 2 are defined)"; none when it
// reads whole: its header (version 1), Name, Top DICT, String and Global Subr INDEXes, Top DICT, CharStrings (at
// least one glyph), Private DICT and local subroutines, each DICT entry that places a part with the operands it
// takes; for a CID-keyed program also its FDArray (each font's Private DICT), its FDSelect (ranges in order within
// the glyphs, fonts of the FDArray), and a charset giving every glyph past the first a CID of its own (not 0,
// none past 65535).
std::optional<std::string> cff_program_fault(std::span<const uint8_t> cff);

}  // namespace vellumdex::font
