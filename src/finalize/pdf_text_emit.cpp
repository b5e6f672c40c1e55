/*
 * Turns the codes or the text of one shown string into canvas commands and works out how far the
 * pen moves over it. The drawing functions place text by the text matrix times the CTM, shifted by
 * the text rise, and flip y with the page height, because PDF pages are y-up and the commands
 * y-down. The caller's state is read but not changed: moving its text matrix by the advance is
 * left to the caller. Glyph runs, code-by-code drawing and the operand estimate share the same
 * code widths, so their advances agree.
 */
#include "finalize/pdf_text_emit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/font_face.h"
#include "core/utf8.h"
#include "finalize/pdf_text_decode.h"

namespace vellumdex::finalize {

namespace {

// M = Tm x CTM (2 x 2 part) and the text origin in page space (y up).
struct TextPlacement {
  float m00, m01, m10, m11;
  float ox, oy;
};

// Points are row vectors, so the text matrix stands on the left of the product. The rise moves the
// origin along M's second row, which keeps it perpendicular to the baseline when text is rotated;
// m10 and m11 must therefore be set before ox and oy. Neither font size nor horizontal scale is
// part of M.
TextPlacement placement(const PdfTextState& s) {
  const Matrix& t = s.text_matrix;
  const Matrix& c = s.ctm;
  TextPlacement p;
  p.m00 = t.a * c.a + t.b * c.c;
  p.m01 = t.a * c.b + t.b * c.d;
  p.m10 = t.c * c.a + t.d * c.c;
  p.m11 = t.c * c.b + t.d * c.d;
  p.ox = t.e * c.a + t.f * c.c + c.e + p.m10 * s.text_rise;
  p.oy = t.e * c.b + t.f * c.d + c.f + p.m11 * s.text_rise;
  return p;
}

bool draws_nothing(const PdfTextState& s) { return s.text_render_mode == 3 || s.text_render_mode == 7; }

float code_width(const PdfFontResource& font, uint16_t code) {
  auto it = font.metrics.widths.find(code);
  float w = it != font.metrics.widths.end() ? it->second : font.metrics.default_width;
  // NaN needs its own test, because std::max(NaN, 0) returns the NaN, which would then spread to
  // the position of each later code. Negative widths count as zero.
  return std::isnan(w) ? 0.0f : std::max(w, 0.0f);
}

float horizontal_scale(const PdfTextState& s) {
  return std::isnan(s.horizontal_scale) ? 0.0f : std::max(s.horizontal_scale, 0.0f);
}

// The text a code draws when it is drawn on its own.
std::optional<std::string> code_text(const PdfFontResource& font, uint16_t code) {
  // The mapped text may be empty; such a code draws nothing but still moves the pen in
  // emit_text_by_codes.
  if (auto it = font.to_unicode.find(code); it != font.to_unicode.end()) return it->second;
  std::string out;
  if (font.metrics.two_byte) {
    if (code >= 0xD800 && code <= 0xDFFF) return std::nullopt;
    utf8::append(out, char32_t(code));
    return out;
  }
  const uint8_t byte = uint8_t(code & 0xFF);
  if (auto it = font.metrics.glyph_texts.find(byte); it != font.metrics.glyph_texts.end()) return it->second;
  utf8::append(out, winansi_or_latin1(byte, font.metrics.win_ansi));
  return out;
}

}  // namespace

float glyph_advance_text_space(uint16_t code, const PdfTextState& state, const PdfFontResource& font) {
  // Widths are in thousandths of an em: width 500 at size 12 with character spacing 0.5 gives 6.5,
  // a word spacing of 2 makes that 8.5 for a space code, and a horizontal scale of 0.5 halves it
  // to 4.25.
  float a = code_width(font, code) / 1000.0f * state.font_size.to_f32() + state.char_spacing;
  if (code_is_space(font, code)) a += state.word_spacing;
  return a * horizontal_scale(state);
}

bool emit_glyph_run(std::vector<canvas::Command>& out, const PdfTextState& state, std::span<const uint16_t> codes,
                    const PdfFontResource* font, float page_height) {
  // All refusals come before anything is appended, so after false the caller can try another way
  // of drawing with `out` unchanged.
  if (codes.empty() || draws_nothing(state) || !font || !font->font_program) return false;
  // A renderer can draw glyph ids only from a program it reads as a face; bare CFF and Type1 programs are drawn
  // by their codes' text instead.
  if (!font->program_is_sfnt) return false;
  const auto* table = std::get_if<CodeToGlyphTable>(&font->code_to_glyph);
  if (!table && !std::holds_alternative<CodeToGlyphIdentity>(font->code_to_glyph)) return false;
  const TextPlacement p = placement(state);
  canvas::cmd::DrawGlyphRun run;
  run.x = Pt::from_f32(p.ox);
  run.y = Pt::from_f32(page_height - p.oy);
  run.glyph_ids.reserve(codes.size());
  run.advances.reserve(codes.size());
  for (uint16_t code : codes) {
    // Without a table the code is the glyph id, and so is a code past the table's end: with three
    // entries, code 3 gives glyph 3.
    run.glyph_ids.push_back(table && code < table->glyph_ids.size() ? table->glyph_ids[code] : code);
    const float a = glyph_advance_text_space(code, state, *font);
    // Drawing commands are y-down: a pen moving up the page has a negative y advance.
    run.advances.emplace_back(Pt::from_f32(p.m00 * a), Pt::from_f32(-(p.m01 * a)));
  }
  run.m00 = p.m00, run.m01 = p.m01, run.m10 = p.m10, run.m11 = p.m11;
  out.emplace_back(std::move(run));
  return true;
}

void emit_text_auto(std::vector<canvas::Command>& out, const PdfTextState& state, std::string_view text,
                    float page_height) {
  if (draws_nothing(state)) return;
  const TextPlacement p = placement(state);
  // DrawString carries only a position, so text with a rotation or skew term needs the command
  // that takes the whole matrix.
  if (std::fabs(p.m01) > 0.0001f || std::fabs(p.m10) > 0.0001f) {
    canvas::cmd::DrawStringTransformed d;
    d.x = Pt::from_f32(p.ox);
    d.y = Pt::from_f32(page_height - p.oy);
    d.text = std::string(text);
    d.m00 = p.m00, d.m01 = p.m01, d.m10 = p.m10, d.m11 = p.m11;
    out.emplace_back(std::move(d));
    return;
  }
  // The vertical scale of text space on the page, so that both the text matrix and the CTM size the text.
  float s = std::hypot(p.m10, p.m11);
  // Written as a negated comparison so that NaN also falls through, first to the horizontal scale
  // and then to 1.
  if (!(s > 0.0001f)) s = std::hypot(p.m00, p.m01);
  if (!(s > 0.0001f)) s = 1;
  const float size = std::max(s * state.font_size.to_f32(), 0.01f);
  const Matrix& t = state.text_matrix;
  const Matrix& c = state.ctm;
  // Applying the rise in text space and then the CTM gives the same point as p.ox and p.oy, up to
  // rounding.
  const float ux = t.e + t.c * state.text_rise, uy = t.f + t.d * state.text_rise;
  const float dx = c.a * ux + c.c * uy + c.e, dy = c.b * ux + c.d * uy + c.f;
  out.emplace_back(canvas::cmd::SetFontSize{std::isinf(size) ? Pt::zero() : Pt::from_f32(size)});
  // Moves from the baseline to the top of the em box: on a page 800 high, a baseline at y 700 and
  // size 12 give 800 - 700 - 12 = 88.
  out.emplace_back(canvas::cmd::DrawString{Pt::from_f32(dx), Pt::from_f32(page_height - dy - size), std::string(text)});
}

bool emit_text_by_codes(std::vector<canvas::Command>& out, const PdfTextState& state,
                        std::span<const uint16_t> codes, const PdfFontResource& font, float page_height) {
  bool any = false;
  PdfTextState work = state;
  for (uint16_t code : codes) {
    if (auto text = code_text(font, code); text && !text->empty()) {
      emit_text_auto(out, work, *text, page_height);
      any = true;
    }
    const float a = glyph_advance_text_space(code, work, font);
    // The advance is in text space, so it moves the origin along the matrix's first row: an
    // advance of 6 with a = 2 and b = 0 adds 12 to e. Codes without text advance too, which keeps
    // the later ones in place.
    work.text_matrix.e += a * work.text_matrix.a;
    work.text_matrix.f += a * work.text_matrix.b;
  }
  return any;
}

std::optional<float> estimate_text_advance_from_operand(QPDFObjectHandle operand, const PdfTextState& state,
                                                        const PdfFontResource* font, std::string_view text) {
  if (!font) return std::nullopt;
  try {
    if (!operand.isInitialized() || !operand.isString()) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  auto codes = decode_operand_codes(operand, font);
  // A string too short for one code of a two-byte font ends up here, and is measured by its
  // decoded text.
  if (!codes) return estimate_text_advance_fallback(text, state, font);
  if (codes->empty()) return 0.0f;
  float sum = 0;
  for (uint16_t code : *codes) {
    sum += code_width(*font, code) / 1000.0f * state.font_size.to_f32() + state.char_spacing;
    if (code_is_space(*font, code)) sum += state.word_spacing;
  }
  // Scaling the sum once gives, up to rounding, the total of glyph_advance_text_space over the
  // codes.
  return sum * horizontal_scale(state);
}

float estimate_text_advance_fallback(std::string_view text, const PdfTextState& state, const PdfFontResource* font) {
  const float size = state.font_size.to_f32();
  const float default_width = std::max(size, 0.01f) * 0.5f;
  std::optional<font::FontFace> face;
  font::SymbolSubtable symbol;
  if (font && font->font_program) {
    // The program is parsed again at each call. If it cannot be read as a face, each character
    // counts as half the font size.
    face = font::FontFace::parse(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(font->font_program->data()), font->font_program->size()));
    if (face) symbol = font::select_symbol_subtable(*face);
  }
  // Converts font units to text space: at size 12 and 2048 units per em, an advance of 1024
  // becomes 6. A face that reports zero units per em is taken as 1 to avoid dividing by zero.
  const float per_unit = face ? size / float(face->units_per_em() == 0 ? 1 : face->units_per_em()) : 0.0f;
  float sum = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = utf8::decode_next(text, i);
    float w = default_width;
    if (face)
      if (auto g = font::glyph_index_for_codepoint(*face, uint32_t(c), symbol.fallback))
        if (auto adv = face->glyph_advance(*g)) w = float(*adv) * per_unit;
    sum += w + state.char_spacing;
    if (c == U' ') sum += state.word_spacing;
  }
  return sum * horizontal_scale(state);
}

}  // namespace vellumdex::finalize
