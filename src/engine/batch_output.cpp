/*
 * Gathers the steps that batch renders share at their start and end. A streamed batch opens its
 * file, render context and writer together, then adds documents as they are rendered. A collected
 * batch hands over its finished documents to be merged, either into a string or into an open file.
 * Errors are returned to the caller, and committing the output file is left to the caller as well.
 */
#include "engine/batch_output.h"

#include <cerrno>

#include "engine/merge_documents.h"
#include "pdf/pdf_entry_points.h"

namespace vellumdex::engine {

Result<OutputFile> create_output_file(const std::filesystem::path& path) { return ReplacingFile::create(path); }

Result<pdf::PdfStreamWriter> create_stream_writer(const VellumDex& engine, std::FILE* file, Size page_size) {
  return pdf::PdfStreamWriter::create(pdf::PdfSink::to_file(file), page_size.width, page_size.height,
                                      engine.font_registry, engine.pdf_options, engine.debug_logger,
                                      engine.perf_logger);
}

Result<StreamedBatchOutput> open_streamed_batch(const VellumDex& engine, std::string_view css,
                                                const std::filesystem::path& path) {
  // The file comes first, so a path that cannot be created fails before the CSS is processed. The
  // later error returns drop it uncommitted.
  Result<OutputFile> file = create_output_file(path);
  if (!file) return std::move(file).error();
  Result<RenderContext> context = build_render_context(engine, css, std::nullopt);
  if (!context) return std::move(context).error();
  // Also guards the front() call below, which needs at least one template.
  if (context->page_templates.empty()) return error::VellumDexError::no_page_template();
  Result<pdf::PdfStreamWriter> writer =
      create_stream_writer(engine, file->get(), context->page_templates.front().page_size);
  if (!writer) return std::move(writer).error();
  // The writer writes to the FILE that the output file holds, so they are returned together.
  // Members are destroyed in reverse order, so the writer goes before the file.
  return StreamedBatchOutput{std::move(*file), std::move(*context), std::move(*writer)};
}

Result<std::string> merged_pdf_bytes(const VellumDex& engine, std::vector<canvas::Document> documents) {
  Result<canvas::Document> merged = merge_documents(std::move(documents));
  if (!merged) return merged.error();
  return pdf::document_to_pdf_with_metrics_and_registry_with_logs(*merged, nullptr, engine.font_registry,
                                                                  engine.pdf_options, engine.debug_logger,
                                                                  engine.perf_logger);
}

Result<uint64_t> write_merged_pdf(const VellumDex& engine, std::vector<canvas::Document> documents, std::FILE* file) {
  Result<canvas::Document> merged = merge_documents(std::move(documents));
  if (!merged) return merged.error();
  Result<uint64_t> written = pdf::document_to_pdf_with_metrics_and_registry_to_writer_with_logs(
      *merged, nullptr, engine.font_registry, engine.pdf_options, engine.debug_logger, engine.perf_logger, file);
  if (!written) return written.error();
  // Pushes out what stdio still buffers, so that a late failure such as a full disk is reported
  // here, before the caller commits the file.
  if (std::fflush(file) != 0) return VellumDexError::io_error_from_errno(errno);
  return written;
}

// Either logger may be absent; each is handled on its own.
void write_batch_summary(const VellumDex& engine, std::string_view context) {
  if (engine.debug_logger) {
    engine.debug_logger->emit_summary(context);
    engine.debug_logger->flush();
  }
  if (engine.perf_logger) engine.perf_logger->flush();
}

}  // namespace vellumdex::engine
