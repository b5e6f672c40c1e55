// Text in composite fonts: shaped into a TJ line (kept across documents, per thread), or, when shaping is off or
// gives nothing, each character mapped to its glyph through the font's character map.
#include "core/font.h"
#include "core/utf8.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/pdf_text.h"
#include "pdf/shaped_line_cache.h"

namespace vellumdex::pdf {

// The size is not read: shaping does not depend on it (the lines are in thousandths of an em).
void PdfStreamWriter::write_composite_text(StreamFont& font, Pt /*size*/, std::string_view text,
                                           PageTextContext* local, std::string& out) {
  // A page translated beside others only reads the writer's state: the glyph texts its lines add stay with the
  // page until it is folded in.
  GlyphTexts& glyphs = local ? local->glyphs_for(font) : font.used_glyphs;
  if (options_.shape_text && font.registered != nullptr) {
    // Lines shaped for earlier documents (or earlier in this one) on this thread: the line, and its glyph texts
    // added as its shaping would add them.
    ShapedLineCache& cache = ShapedLineCache::for_this_thread();
    const uint64_t font_uid = font.registered->uid();
    if (const CachedShapedLine* hit = cache.find(font_uid, text)) {
      if (!hit->tj_line.empty()) {
        add_glyph_text_spans(hit->glyph_texts, text, glyphs);
        out += hit->tj_line;
        return;
      }
    } else if (PdfShapingFace* face = local ? local->face_for(font) : font.face.get()) {
      CachedShapedLine line;
      if (face->shape_line(text, line.tj_line, line.glyph_texts)) {
        add_glyph_text_spans(line.glyph_texts, text, glyphs);
        out += line.tj_line;
        cache.insert(font_uid, text, std::move(line));
        return;
      }
      // Text that shapes to nothing is kept too, so that it goes straight to the character map next time.
      cache.insert(font_uid, text, CachedShapedLine{});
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
