// Text in composite fonts: shaped into a TJ line (cached per document), or, when shaping is off or gives
// nothing, each character mapped to its glyph through the font's character map.
#include "core/font.h"
#include "core/utf8.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/pdf_text.h"

namespace vellumdex::pdf {

void PdfStreamWriter::write_composite_text(StreamFont& font, Pt size, std::string_view text, PageTextContext* local,
                                           std::string& out) {
  PdfFontState& fs = font_state_;
  // A page translated beside others only reads the writer's state: the lines of earlier pages are there, with
  // their glyphs already in the font; what the page shapes itself stays with the page until it is folded in.
  GlyphTexts& glyphs = local ? local->glyphs_for(font) : font.used_glyphs;
  if (options_.shape_text) {
    const TjKeyView view{&font, size.to_millis(), text};
    if (auto hit = fs.tj_cache.find(view); hit != fs.tj_cache.end()) {
      out += hit->second;
      return;
    }
    if (local) {
      if (auto hit = local->tj_cache.find(view); hit != local->tj_cache.end()) {
        out += hit->second;
        return;
      }
    }
    PdfShapingFace* face = local ? local->face_for(font) : font.face.get();
    std::string line;
    if (face && face->shape_into(text, line, glyphs)) {
      out += line;
      (local ? local->tj_cache : fs.tj_cache).emplace(TjKey{&font, view.size_millis, std::string(text)},
                                                      std::move(line));
      return;
    }
  }
  write_unshaped_glyphs(font, glyphs, text, out);
}

void PdfStreamWriter::write_unshaped_glyphs(const StreamFont& font, GlyphTexts& glyphs, std::string_view text,
                                            std::string& out) {
  out += '<';
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = utf8::decode_next(text, i);
    const uint16_t glyph =
        font.registered ? font::glyph_index_for_codepoint(font.registered->face(), c, font.symbol_fallback).value_or(0)
                        : 0;
    append_hex4(out, glyph);
    // A character without glyph is drawn as glyph 0 and maps to no text.
    if (glyph != 0 && !glyphs.contains(glyph)) {
      glyphs.add(glyph, utf8::sanitize(text.substr(start, i - start)));
    }
  }
  out += "> Tj\n";
}

}  // namespace vellumdex::pdf
