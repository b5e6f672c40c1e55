#pragma once
// The 14 standard PDF fonts as the measuring sees them when no font file stands behind their names: their
// published advance widths for the byte codes the PDF writer emits, and the usual names of their faces.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/types.h"

namespace vellumdex::font {

struct StandardFontWidths {
  std::string_view name;  // the standard name, as written to PDF
  // Symbol and ZapfDingbats: the widths are those of their built-in codes, not of WinAnsi bytes.
  bool symbolic = false;
  std::array<uint16_t, 224> widths{};  // codes 32 to 255, 1/1000 em; 0 where the font has no glyph
};

// Generated from a metric-compatible AFM set (scripts/gen_standard_font_widths.py).
extern const std::array<StandardFontWidths, 14> kStandardFontWidths;

// The standard face a name stands for: the 14 standard names and the usual names of their families ("Times",
// "Times New Roman", "Arial", "Courier New" ...), compared in lookup form. Null for every other name.
const StandardFontWidths* standard_font_for_name(std::string_view name);

// The standard name ("Times-Roman", "Helvetica", "Courier") for a usual family name that is not itself a
// standard name ("Times", "Arial" ...); none otherwise, also for the standard names themselves.
std::optional<std::string_view> standard_font_alias(std::string_view name);

// The width of one character that no font answers for: max(0.6 x size, 1 pt).
types::Pt fallback_char_width(types::Pt size);

// The width of the text drawn in the standard font at the size: the published width of each character's byte,
// two bytes for the look-alikes the writer draws for U+2264 and U+2265, nothing for an invisible character the
// encoding lacks (a zero-width space, a variation selector: not drawn), the question mark's width for any other
// character the encoding lacks (it is drawn as one), and max(0.6 x size, 1 pt) for a byte the font has no width
// for.
types::Pt measure_standard_text(const StandardFontWidths& font, types::Pt size, std::string_view text);

}  // namespace vellumdex::font
