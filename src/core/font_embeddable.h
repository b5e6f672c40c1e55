#pragma once
// Whether a font file can be embedded so that the text drawn with it is seen and read in the PDF: a font that
// cannot would give PDF files whose text draws as nothing or reads as nothing, so it is not registered.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/font_face.h"

namespace vellumdex::font {

// Why the parsed face (of the file's bytes) cannot be registered to draw text into PDF files, as a clause to
// follow "is not registered: ": its outlines are CFF2 (variable OpenType fonts), which no PDF font program holds;
// the file is cut short inside a table the text needs; its maxp table counts no glyph; its CFF table cannot be
// read (whole, or by FreeType as the program on its own that is embedded); its glyf and loca tables do not fit
// each other; its cmap table does not read alike in the shaper (cmap_check.h); or the font program does not open
// at all. None for a face that can be embedded.
std::optional<std::string> unembeddable_font_reason(const FontFace& face, std::span<const uint8_t> file);

// For bytes that do not parse as a face: why, when they are a font file cut short (empty, inside its table
// directory, or with its head, hhea or maxp table running past the end), as a clause like those above; none
// otherwise.
std::optional<std::string> cut_short_font_reason(std::span<const uint8_t> file);

}  // namespace vellumdex::font
