#pragma once
// The pages of a merged batch's documents translated ahead, on the threads that rendered them, so that the thread
// taking documents into the writer (one at a time, in order: the batch's serial part) only numbers and copies
// them. A document can be translated ahead once every font it uses has been made in the writer: font resources
// are named in order of first use across the whole batch, so the taking thread publishes the writer's fonts after
// each document that made new ones, and a rendering thread translates against the latest table it sees. A
// document that needs more (a new font, an image, a profile that numbers structure) is translated by the writer
// when it is taken, as before; the bytes are the same either way.
#include <tbb/enumerable_thread_specific.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/command.h"
#include "engine/vellum_dex.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/prepared_document.h"

namespace vellumdex::engine {

class AheadTranslation {
 public:
  // Off when the engine's options leave nothing to translate ahead, or with one thread (nothing runs beside the
  // taking).
  AheadTranslation(const VellumDex& engine, bool enabled);
  AheadTranslation(const AheadTranslation&) = delete;
  AheadTranslation& operator=(const AheadTranslation&) = delete;

  // The taking thread, after each document it gave the writer: publishes the writer's fonts when they changed.
  // `page_size` is the writer's.
  void publish(const pdf::PdfStreamWriter& writer, types::Size page_size);
  // A rendering thread: the document's pages ready for the writer, or none.
  std::optional<pdf::PreparedDocument> prepare(const canvas::Document& document) noexcept;

 private:
  struct FontTable {
    uint64_t version = 0;
    types::Size page_size;
    std::vector<pdf::MadeFont> fonts;
  };
  struct Translator {
    std::optional<pdf::PdfStreamWriter> writer;
    uint64_t version = 0;  // of the table whose fonts it has
    bool broken = false;   // could not be made: this thread translates nothing ahead
  };

  const VellumDex& engine_;
  const bool enabled_;
  std::atomic<uint64_t> version_{0};  // of the latest table; 0 before the first
  std::mutex mutex_;                  // guards table_
  std::shared_ptr<const FontTable> table_;
  size_t published_fonts_ = 0;  // touched by the taking thread only
  tbb::enumerable_thread_specific<Translator> translators_;
};

}  // namespace vellumdex::engine
