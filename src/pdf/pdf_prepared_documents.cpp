// Documents prepared on other threads: a translator (a writer that writes nothing, holding copies of another
// writer's fonts under the same resource names) translates and deflates a document's pages as the side-by-side
// road does, recording its text apart; the writer folds those records in and writes the bytes. A page's content
// depends on the writer only through its fonts' names, kinds and faces, so the bytes are those of translating the
// document in the writer itself, wherever and whenever the translator ran.
#include <algorithm>

#include "core/saturate.h"
#include "pdf/flate_native.h"
#include "pdf/pdf_stream_writer.h"

namespace vellumdex::pdf {

bool PdfStreamWriter::prepares_documents(const PdfOptions& options) {
  const PdfProfileRequirements& req = profile_requirements(options.pdf_profile);
  return !req.requires_embedded_fonts && !req.tagged;
}

Result<PdfStreamWriter> PdfStreamWriter::create_translator(Pt page_width, Pt page_height,
                                                           std::shared_ptr<const font::FontRegistry> font_registry,
                                                           PdfOptions options,
                                                           std::optional<debug::DebugLogger> debug_logger) {
  // The debug logger only tells the translation to keep its records; they reach the log through the writer.
  return create(PdfSink::to_function([](std::string_view) -> Result<void> { return {}; }), page_width,
                page_height, std::move(font_registry), std::move(options), std::move(debug_logger), std::nullopt);
}

void PdfStreamWriter::adopt_fonts(std::span<const MadeFont> fonts) {
  for (const MadeFont& made : fonts) {
    if (font_state_.fonts.count(made.key) != 0) continue;
    const StreamFont& source = *made.font;
    StreamFont copy;
    if (source.face) copy.face = source.face->share();
    copy.canonical_name = source.canonical_name;
    copy.resource_name = source.resource_name;
    copy.first_object_id = source.first_object_id;
    copy.uses_cid = source.uses_cid;
    copy.kind = source.kind;
    copy.registered = source.registered;
    copy.symbol_fallback = source.symbol_fallback;
    copy.sharing = source.sharing;
    copy.missing_glyph_placeholder = source.missing_glyph_placeholder;
    font_state_.fonts.emplace(made.key, std::move(copy));
  }
}

std::optional<PreparedDocument> PdfStreamWriter::prepare_document(const Document& document) {
  if (!prepares_documents(options_) || document.page_size.width != page_width_ ||
      document.page_size.height != page_height_) {
    return std::nullopt;
  }
  PreparedDocument prepared;
  // Every font the pages name must be one adopted: a new one would be numbered by the writer, in its order.
  bool known = true;
  std::string_view last_set;
  bool has_last_set = false;
  for (const Page& page : document.pages) {
    if (!translates_alone(page)) return std::nullopt;
    visit_page_fonts(page, [&](std::string_view name, bool set) {
      if (!known || (set && has_last_set && name == last_set)) return;
      std::string canonical = canonical_font_name(name);
      if (font_state_.fonts.count(normalize_font_key(canonical)) == 0) {
        known = false;
        return;
      }
      if (!set) return;
      last_set = name;
      has_last_set = true;
      if (std::find(prepared.set_fonts.begin(), prepared.set_fonts.end(), canonical) == prepared.set_fonts.end()) {
        prepared.set_fonts.push_back(std::move(canonical));
      }
    });
    if (!known) return std::nullopt;
  }

  // The translator is one thread's: its fonts' faces (shared from the writer's when adopted) shape here.
  PageTextContext text;
  const bool compress = options_.compress_content_streams;
  const size_t threshold = options_.compress_threshold;
  prepared.pages.reserve(document.pages.size());
  for (size_t k = 0; k < document.pages.size(); ++k) {
    // The page's index only numbers structure, which this profile has none of.
    Result<std::string> content = render_commands(document.pages[k].commands, page_height_, k, &text);
    if (!content) return std::nullopt;  // the writer meets the same failure when it translates the page
    if (text.needs_writer_codes) return std::nullopt;  // only the writer gives codes, in its order
    PreparedPage& page = prepared.pages.emplace_back();
    page.raw_size = content->size();
    page.deflated = compress && content->size() >= threshold;
    page.content = page.deflated ? flate_native::zlib_deflate_parallel(*content) : std::move(*content);
  }
  prepared.fonts.reserve(text.fonts.size());
  for (const PageTextContext::FontGlyphs& used : text.fonts) {
    PreparedDocument::FontGlyphs& out = prepared.fonts.emplace_back();
    out.key = normalize_font_key(used.font->canonical_name);
    for (const auto& [glyph, glyph_text] : used.glyphs->map()) {
      (used.glyphs->is_stand_in(glyph) ? out.stand_ins : out.glyphs).emplace_back(glyph, glyph_text);
    }
  }
  prepared.debug_records = std::move(text.debug_records);
  return prepared;
}

bool PdfStreamWriter::prepared_pages_fit(const PreparedDocument& prepared) const {
  for (const PreparedDocument::FontGlyphs& used : prepared.fonts) {
    auto it = font_state_.fonts.find(used.key);
    if (it == font_state_.fonts.end()) return true;  // add_prepared_pages says so
    const GlyphTexts& texts = it->second.used_glyphs;
    for (const auto& [glyph, text] : used.glyphs) {
      const std::optional<std::string_view> known = texts.settled_text(glyph);
      if (known && *known != text) return false;
    }
  }
  return true;
}

Result<void> PdfStreamWriter::add_prepared_pages(const PreparedDocument& prepared) {
  PdfFontState& fs = font_state_;
  // The records the translation would have left here, in the same order: a glyph keeps the text it met first.
  for (const PreparedDocument::FontGlyphs& used : prepared.fonts) {
    auto it = fs.fonts.find(used.key);
    if (it == fs.fonts.end()) {
      return VellumDexError::io_error_invalid_input("prepared pages use a font the writer has not made: " + used.key);
    }
    for (const auto& [glyph, text] : used.glyphs) it->second.used_glyphs.add(glyph, text);
    for (const auto& [glyph, text] : used.stand_ins) it->second.used_glyphs.add_stand_in(glyph, text);
  }
  if (!prepared.set_fonts.empty()) {
    std::set<std::string>& names = fs.document_fonts[current_document_];
    for (const std::string& name : prepared.set_fonts) names.insert(name);
  }
  if (debug_logger_) {
    for (const DeferredDebugRecord& d : prepared.debug_records) {
      debug_logger_->log_json(d.record);
      debug_logger_->increment(d.counter, d.amount);
    }
  }
  for (const PreparedPage& page : prepared.pages) {
    const PageObjectIds ids = number_next_page();
    if (Result<void> r = write_translated_page(ids, page.raw_size, page.deflated, page.content); !r) return r;
  }
  return {};
}

}  // namespace vellumdex::pdf
