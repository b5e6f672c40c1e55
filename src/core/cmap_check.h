#pragma once
// Whether a font's character map reads alike in this engine's own reader, which finds the glyphs text is measured
// and laid out with, and in HarfBuzz, which sets the text and so picks the glyphs the PDF draws: where they part,
// a line is laid out with glyphs and drawn as nothing (HarfBuzz takes a cmap table that does not read whole as no
// table at all, where the engine reads the records it can).
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/font_face.h"

namespace vellumdex::font {

// What in the face's cmap table does not read alike, as a clause to follow "is not registered: " ("its cmap table
// is of version 7 (0 is defined)"); none when both readers map the characters alike. `file` is the face's bytes.
std::optional<std::string> cmap_reading_fault(const FontFace& face, std::span<const uint8_t> file);

}  // namespace vellumdex::font
