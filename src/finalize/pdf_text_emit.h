#pragma once
// One string operand of a text-showing operator turned into drawing commands, and how far the text matrix moves
// after it. Three ways of drawing, tried in this order by the interpreter: a glyph run of an embedded composite
// font, each code's text on its own, the whole decoded text at once.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

#include "core/command.h"
#include "finalize/pdf_font_resource.h"
#include "finalize/pdf_operands.h"

namespace vellumdex::finalize {

// The text state of the page interpreter that these functions read.
struct PdfTextState {
  Matrix ctm{};
  Pt font_size = Pt::new_pt(0);
  Matrix text_matrix{};
  int text_render_mode = 0;
  float char_spacing = 0;
  float word_spacing = 0;
  float text_rise = 0;
  float horizontal_scale = 1;  // Tz / 100
};

// The advance of one code in text space: its width (or the default width) at the font size, character spacing,
// word spacing for space codes, all scaled horizontally.
float glyph_advance_text_space(uint16_t code, const PdfTextState& state, const PdfFontResource& font);

// A DrawGlyphRun for codes of a composite font with a code-to-glyph mapping and an embedded TrueType/OpenType
// program; false (nothing appended) otherwise, and for invisible or clip-only rendering modes.
bool emit_glyph_run(std::vector<canvas::Command>& out, const PdfTextState& state, std::span<const uint16_t> codes,
                    const PdfFontResource* font, float page_height);

// Each code's text drawn by font name at its own advanced position; true when any code had text.
bool emit_text_by_codes(std::vector<canvas::Command>& out, const PdfTextState& state,
                        std::span<const uint16_t> codes, const PdfFontResource& font, float page_height);

// The text drawn at the current position: DrawStringTransformed for rotated or skewed text, SetFontSize and
// DrawString otherwise (its y the top of the em box); nothing for rendering modes 3 and 7.
void emit_text_auto(std::vector<canvas::Command>& out, const PdfTextState& state, std::string_view text,
                    float page_height);

// The advance of a string operand from the font's widths; nothing without a font or for a non-string operand.
std::optional<float> estimate_text_advance_from_operand(QPDFObjectHandle operand, const PdfTextState& state,
                                                        const PdfFontResource* font, std::string_view text);

// The advance of text measured in the embedded program, or half the font size per character.
float estimate_text_advance_fallback(std::string_view text, const PdfTextState& state, const PdfFontResource* font);

}  // namespace vellumdex::finalize
