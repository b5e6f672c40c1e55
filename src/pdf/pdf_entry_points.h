#pragma once
// One finished document to one PDF: as bytes in memory or written into an open file. Both roads run the same
// writer and give the same bytes.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/debug.h"
#include "core/perf.h"
#include "core/result.h"
#include "pdf/pdf_options.h"

namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::pdf {

// What a caller may collect about one written page. The writer fills the page number (from 1) and the
// uncompressed length of the page's content stream; the other words are the caller's.
struct PdfPageMetrics {
  uint64_t page_number = 0;
  uint64_t content_stream_bytes = 0;
  std::array<uint64_t, 3> caller_words{};
};

struct PdfDocumentMetrics {
  uint64_t total_bytes = 0;
  std::vector<PdfPageMetrics> pages;  // grown to the page count as needed
};

// The document as PDF bytes.
Result<std::string> document_to_pdf_with_metrics_and_registry_with_logs(
    const Document& document, PdfDocumentMetrics* metrics, std::shared_ptr<const font::FontRegistry> registry,
    const PdfOptions& options, std::optional<debug::DebugLogger> debug_logger,
    std::optional<perf::PerfLogger> perf_logger);

// The document written into `file` (left open; the caller closes it). Returns the number of bytes written; on
// an error the file keeps what was written before it.
Result<uint64_t> document_to_pdf_with_metrics_and_registry_to_writer_with_logs(
    const Document& document, PdfDocumentMetrics* metrics, std::shared_ptr<const font::FontRegistry> registry,
    const PdfOptions& options, std::optional<debug::DebugLogger> debug_logger,
    std::optional<perf::PerfLogger> perf_logger, std::FILE* file);

}  // namespace vellumdex::pdf
