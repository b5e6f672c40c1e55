/*
 * Lists the non-blank text pieces of each page as separate numbered blocks, in the order the
 * extraction delivered them. The path-based builder takes the start time, extracts the pieces and
 * hands both to the function that shapes the trace. A failed extraction becomes a warning with an
 * empty page list, while an error piece becomes a warning beside the blocks that could be read.
 */
#include "audit/pdf/pdf_reading_order_trace.h"

#include <cstdint>
#include <utility>

#include "audit/traces/pagination_trace.h"
#include "audit/pdf/pdf_audit_extractor.h"
#include "core/utf8.h"

namespace vellumdex::audit {

namespace {

Value u64(std::uint64_t v) { return Value::unsigned_integer(v); }

// Both kinds of warning in this trace are made here, so their messages are sanitized in one place
// and callers can pass raw text.
Value warning(const char* code, std::string message) {
  Value w = Value::object();
  w.set("code", Value::text(code));
  w.set("message", Value::text(utf8::sanitize(message)));
  return w;
}

}  // namespace

Value pdf_reading_order_trace_from_pieces(const std::string& pdf_path, std::int64_t generated_at_unix_ms,
                                          const Result<std::vector<finalize::PdfPageTextPieces>>& pieces) {
  Value trace = Value::object();
  trace.set("schema", Value::text("vellumdex.pdf.reading_order_trace.v1"));
  trace.set("schema_version", Value::integer(1));
  trace.set("seed_only", Value::boolean(true));
  trace.set("pdf_path", Value::text(pdf_path));
  trace.set("generated_at_unix_ms", Value::integer(generated_at_unix_ms));
  Value warnings = Value::array();
  Value pages = Value::array();
  std::uint64_t page_count = 0, total_blocks = 0, non_empty_pages = 0;
  bool every_page_read = true;  // a page that could not be read is no success, whatever the others hold
  if (!pieces) {
    warnings.push(warning("PDF_PARSE_ERROR", pieces.error().payload()));
  } else {
    page_count = pieces->size();
    for (std::size_t i = 0; i < pieces->size(); ++i) {
      const finalize::PdfPageTextPieces& page = (*pieces)[i];
      Value blocks = Value::array();
      for (std::size_t position = 0; position < page.size(); ++position) {
        const finalize::PdfTextPiece& piece = page[position];
        if (piece.is_error) {
          every_page_read = false;
          // This warning has no page key, so the 1-based page number goes into the message: a
          // failure at i = 1 reads "page 2: " followed by the error text.
          warnings.push(warning("READING_TRACE_CHUNK_ERROR", "page " + std::to_string(i + 1) + ": " + piece.text));
          continue;
        }
        const std::string_view trimmed = utf8::trim_white_space(piece.text);
        if (trimmed.empty()) continue;
        Value block = Value::object();
        // The index is the place among all pieces of the page, so skipped pieces leave gaps: "A",
        // a blank piece and "B" give indexes 0 and 2 with a block_count of 2. It cannot be used as
        // a position in the blocks array.
        block.set("index", u64(position));
        block.set("text", Value::text(utf8::sanitize(trimmed)));
        blocks.push(std::move(block));
      }
      // Counted before the blocks are moved into the page entry; the array must not be read after
      // that.
      const std::size_t block_count = blocks.as_array().size();
      total_blocks += block_count;
      if (block_count > 0) ++non_empty_pages;
      Value p = Value::object();
      p.set("page_index", u64(i));
      p.set("page", u64(i + 1));
      // Nothing here measures the page, so both size keys are present but hold none.
      p.set("width", Value::none());
      p.set("height", Value::none());
      p.set("block_count", u64(block_count));
      p.set("blocks", std::move(blocks));
      pages.push(std::move(p));
    }
  }
  trace.set("extractor", Value::text(std::string(kPdfAuditExtractor)));
  trace.set("ok", Value::boolean(pieces.ok() && every_page_read));
  trace.set("pages", std::move(pages));
  Value summary = Value::object();
  summary.set("page_count", u64(page_count));
  summary.set("total_blocks", u64(total_blocks));
  summary.set("non_empty_pages", u64(non_empty_pages));
  trace.set("summary", std::move(summary));
  trace.set("warnings", std::move(warnings));
  return trace;
}

Value build_pdf_reading_order_trace(const std::string& pdf_path) {
  // The clock is read before the extraction, so the time spent on the file falls after the stamp.
  const std::int64_t started = trace_unix_ms_now();
  return pdf_reading_order_trace_from_pieces(pdf_path, started, finalize::extract_pdf_text_pieces(pdf_path));
}

}  // namespace vellumdex::audit
