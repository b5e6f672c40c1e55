/*
 * Runs a single document through a stream writer, into a string or an open file. Both public
 * functions only choose the sink and pass on to one shared routine, which creates the writer, adds
 * the document, finishes the output and then fills the caller's metrics. An error at any step ends
 * the run and is returned, with the metrics left as they were.
 */
#include "pdf/pdf_entry_points.h"

#include "pdf/pdf_stream_writer.h"

namespace vellumdex::pdf {
namespace {

void fill_metrics(PdfDocumentMetrics* metrics, uint64_t total_bytes, const std::vector<uint64_t>& content_lengths) {
  if (!metrics) return;
  metrics->total_bytes = total_bytes;
  // Only ever grows: entries the caller holds beyond the written pages stay as they are.
  if (metrics->pages.size() < content_lengths.size()) metrics->pages.resize(content_lengths.size());
  for (size_t i = 0; i < content_lengths.size(); ++i) {
    PdfPageMetrics& page = metrics->pages[i];
    // Zero means not yet numbered, so a number the caller has set is kept; fresh entries for three
    // pages become 1, 2 and 3.
    if (page.page_number == 0) page.page_number = i + 1;
    page.content_stream_bytes = content_lengths[i];
  }
}

Result<uint64_t> write_document(PdfSink sink, const Document& document, PdfDocumentMetrics* metrics,
                                std::shared_ptr<const font::FontRegistry> registry, const PdfOptions& options,
                                std::optional<debug::DebugLogger> debug_logger,
                                std::optional<perf::PerfLogger> perf_logger) {
  Result<PdfStreamWriter> writer =
      PdfStreamWriter::create(std::move(sink), document.page_size.width, document.page_size.height,
                              std::move(registry), options, std::move(debug_logger), std::move(perf_logger));
  if (!writer) return std::move(writer).error();
  if (Result<void> r = writer->add_document(0, document); !r) return std::move(r).error();
  Result<uint64_t> bytes = writer->finish();
  if (!bytes) return bytes;
  // The total is known only once finish has succeeded, so this comes last.
  fill_metrics(metrics, *bytes, writer->page_content_lengths());
  return bytes;
}

}  // namespace

Result<std::string> document_to_pdf_with_metrics_and_registry_with_logs(
    const Document& document, PdfDocumentMetrics* metrics, std::shared_ptr<const font::FontRegistry> registry,
    const PdfOptions& options, std::optional<debug::DebugLogger> debug_logger,
    std::optional<perf::PerfLogger> perf_logger) {
  // The sink writes through this string's address, so it must outlive the writer, which lives only
  // inside the call below. On an error the partial bytes are dropped with it.
  std::string bytes;
  Result<uint64_t> written = write_document(PdfSink::to_buffer(&bytes), document, metrics, std::move(registry),
                                            options, std::move(debug_logger), std::move(perf_logger));
  if (!written) return std::move(written).error();
  return bytes;
}

Result<uint64_t> document_to_pdf_with_metrics_and_registry_to_writer_with_logs(
    const Document& document, PdfDocumentMetrics* metrics, std::shared_ptr<const font::FontRegistry> registry,
    const PdfOptions& options, std::optional<debug::DebugLogger> debug_logger,
    std::optional<perf::PerfLogger> perf_logger, std::FILE* file) {
  // Checked before a writer is made, so a null file costs no work and leaves the metrics alone.
  if (!file) return VellumDexError::io_error_invalid_input("no output file to write the PDF into");
  return write_document(PdfSink::to_file(file), document, metrics, std::move(registry), options,
                        std::move(debug_logger), std::move(perf_logger));
}

}  // namespace vellumdex::pdf
