/*
 * Passes the writer's fonts from the taking thread to the rendering threads, which translate
 * documents against them. `publish` swaps in a new constant table under the mutex and then raises
 * the atomic version; `prepare` compares that version with its own thread's translator and takes
 * the lock only when the two differ. Whatever cannot be prepared comes back as an empty optional.
 */
#include "engine/batch_translate_ahead.h"

#include <exception>

namespace vellumdex::engine {

AheadTranslation::AheadTranslation(const VellumDex& engine, bool enabled)
    : engine_(engine), enabled_(enabled && pdf::PdfStreamWriter::prepares_documents(engine.pdf_options)) {}

void AheadTranslation::publish(const pdf::PdfStreamWriter& writer, types::Size page_size) {
  if (!enabled_) return;
  const auto& fonts = writer.font_state().fonts;
  // The count stands for the change: 5 fonts published and 5 found means nothing to do. The
  // version test lets the first table out even when it holds no fonts.
  if (version_.load(std::memory_order_relaxed) != 0 && fonts.size() == published_fonts_) return;
  try {
    auto table = std::make_shared<FontTable>();
    table->version = version_.load(std::memory_order_relaxed) + 1;
    table->page_size = page_size;
    table->fonts.reserve(fonts.size());
    for (const auto& [key, font] : fonts) table->fonts.push_back({key, &font});
    {
      std::lock_guard lock(mutex_);
      table_ = std::move(table);
    }
    published_fonts_ = fonts.size();
    // Raised after the swap, so a thread that reads a version other than 0 finds `table_` set.
    version_.fetch_add(1, std::memory_order_release);
  } catch (const std::exception&) {
    // The threads go on with the table they have; the writer translates what they cannot.
  }
}

std::optional<pdf::PreparedDocument> AheadTranslation::prepare(const canvas::Document& document) noexcept {
  if (!enabled_) return std::nullopt;
  const uint64_t version = version_.load(std::memory_order_acquire);
  if (version == 0) return std::nullopt;
  try {
    Translator& t = translators_.local();
    if (t.broken) return std::nullopt;
    if (t.version != version) {
      std::shared_ptr<const FontTable> table;
      {
        std::lock_guard lock(mutex_);
        table = table_;
      }
      if (!t.writer) {
        Result<pdf::PdfStreamWriter> made = pdf::PdfStreamWriter::create_translator(
            table->page_size.width, table->page_size.height, engine_.font_registry, engine_.pdf_options,
            engine_.debug_logger);
        if (!made) {
          t.broken = true;
          return std::nullopt;
        }
        t.writer.emplace(std::move(*made));
      }
      t.writer->adopt_fonts(table->fonts);
      // The table's own version, as `publish` may have swapped in a newer table since the load
      // above.
      t.version = table->version;
    }
    return t.writer->prepare_document(document);
  } catch (const std::exception&) {
    return std::nullopt;  // the writer translates the document when it takes it
  }
}

}  // namespace vellumdex::engine
