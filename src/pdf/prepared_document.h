#pragma once
// A document's pages made ready for a writer on another thread: translated against copies of the writer's fonts
// and deflated, with what the translation recorded about text, so that the writer itself only numbers the pages,
// folds the records into its state and copies the bytes (PdfStreamWriter::prepare_document, add_prepared_pages).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pdf/page_text_context.h"

namespace vellumdex::pdf {

struct PreparedPage {
  uint64_t raw_size = 0;  // bytes of the translated content stream
  bool deflated = false;  // `content` holds the deflated stream
  std::string content;
};

struct PreparedDocument {
  std::vector<PreparedPage> pages;
  // Per font (by its key in the writer's table) the glyphs the pages met and the text each first stood for, in
  // glyph order, and apart the glyphs met only with a stand-in's text (GlyphTexts::add_stand_in).
  struct FontGlyphs {
    std::string key;
    std::vector<std::pair<uint16_t, std::string>> glyphs;
    std::vector<std::pair<uint16_t, std::string>> stand_ins;
  };
  std::vector<FontGlyphs> fonts;
  // Canonical names of the fonts the pages set, each once (the writer's per-document font lists).
  std::vector<std::string> set_fonts;
  std::vector<DeferredDebugRecord> debug_records;
};

// A font of a writer as translators on other threads copy it: its key in the writer's table, and the font, whose
// names, kind and face stay as they are while the writer lives.
struct MadeFont {
  std::string key;
  const StreamFont* font = nullptr;
};

}  // namespace vellumdex::pdf
