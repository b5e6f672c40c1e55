#pragma once
// What the translation of one page records about text when pages are translated side by side: the glyph texts
// it met per font, the font it drew with last and the debug records it would have written.
// The writer folds these into its own state page by page, in page order, so the output is that of translating
// the pages one after another.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <tbb/enumerable_thread_specific.h>

#include "pdf/pdf_fonts.h"

namespace vellumdex::pdf {

// Each pool thread's shaping faces, one per font: they share the font's face and font objects and keep their
// own buffer and plans, so that threads shape at once.
using WorkerShapingFaces =
    tbb::enumerable_thread_specific<std::unordered_map<const StreamFont*, std::unique_ptr<PdfShapingFace>>>;

struct DeferredDebugRecord {
  std::string record;
  std::string counter;
  uint64_t amount = 0;
};

struct PageTextContext {
  struct FontGlyphs {
    StreamFont* font = nullptr;
    std::unique_ptr<GlyphTexts> glyphs;
  };
  std::vector<FontGlyphs> fonts;
  std::string last_font_name;
  StreamFont* last_font = nullptr;  // none when the name reaches no font
  bool has_last_font = false;
  std::vector<DeferredDebugRecord> debug_records;
  // A glyph was drawn for a text that needs a code of its own: codes are given in the writer's order, so the
  // writer translates this page itself.
  bool needs_writer_codes = false;
  // None when the fonts' own faces serve: a translator's fonts, used by one thread only.
  WorkerShapingFaces* faces = nullptr;

  GlyphTexts& glyphs_for(StreamFont& font) {
    for (FontGlyphs& f : fonts)
      if (f.font == &font) return *f.glyphs;
    fonts.push_back({&font, std::make_unique<GlyphTexts>()});
    return *fonts.back().glyphs;
  }
  // This thread's face for the font; none when the font has none.
  PdfShapingFace* face_for(const StreamFont& font) {
    if (!font.face) return nullptr;
    if (!faces) return font.face.get();
    std::unique_ptr<PdfShapingFace>& slot = faces->local()[&font];
    if (!slot) slot = font.face->share();
    return slot.get();
  }
};

}  // namespace vellumdex::pdf
