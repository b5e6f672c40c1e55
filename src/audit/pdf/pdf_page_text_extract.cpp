/*
 * Joins the text pieces of each page into one string per page and wraps the pages, their counts
 * and any warnings in a result dictionary. The path-based builder only takes the start time and
 * runs the extraction; the function on pieces does all the shaping. When the extraction failed,
 * the page list stays empty and the totals stay zero, so the result has the same top-level keys
 * either way.
 */
#include "audit/pdf/pdf_page_text_extract.h"

#include <utility>

#include "audit/traces/pagination_trace.h"
#include "audit/pdf/pdf_audit_extractor.h"
#include "core/utf8.h"

namespace vellumdex::audit {

namespace {

Value u64(std::uint64_t v) { return Value::unsigned_integer(v); }

}  // namespace

Value pdf_page_text_extract_from_pieces(const std::string& pdf_path, std::int64_t generated_at_unix_ms,
                                        const Result<std::vector<finalize::PdfPageTextPieces>>& pieces) {
  Value result = Value::object();
  result.set("schema", Value::text("vellumdex.pdf.page_text_extract.v1"));
  result.set("schema_version", Value::integer(1));
  result.set("pdf_path", Value::text(pdf_path));
  result.set("extractor", Value::text(std::string(kPdfAuditExtractor)));
  result.set("generated_at_unix_ms", Value::integer(generated_at_unix_ms));
  Value warnings = Value::array();
  Value pages = Value::array();
  std::uint64_t page_count = 0, non_empty_pages = 0, total_chars = 0;
  bool every_page_read = true;  // a page that could not be read is no success, whatever the others hold
  if (!pieces) {
    Value w = Value::object();
    w.set("code", Value::text("PDF_PARSE_ERROR"));
    w.set("message", Value::text(utf8::sanitize(pieces.error().payload())));
    warnings.push(std::move(w));
  } else {
    page_count = pieces->size();
    for (std::size_t i = 0; i < pieces->size(); ++i) {
      const finalize::PdfPageTextPieces& page = (*pieces)[i];
      std::string text;
      std::uint64_t non_empty_chunks = 0;
      for (const finalize::PdfTextPiece& piece : page) {
        // An error piece holds its message in the text field, so it must not reach the page text.
        // The rest of the page is still used, and chunk_count below still includes the error
        // piece.
        if (piece.is_error) {
          every_page_read = false;
          Value w = Value::object();
          w.set("code", Value::text("PAGE_TEXT_CHUNK_ERROR"));
          w.set("page", u64(i + 1));
          w.set("message", Value::text(utf8::sanitize(piece.text)));
          warnings.push(std::move(w));
          continue;
        }
        const std::string_view trimmed = utf8::trim_white_space(piece.text);
        if (trimmed.empty()) continue;
        // The separator is added only between kept pieces: " a ", a blank piece and "b" give
        // "a\nb", with char_count 3, chunk_count 3 and non_empty_chunk_count 2.
        if (!text.empty()) text += '\n';
        text += utf8::sanitize(trimmed);
        ++non_empty_chunks;
      }
      if (!text.empty()) {
        ++non_empty_pages;
        total_chars += text.size();
      }
      // Taken before the text is moved into the page entry, after which its size can no longer be
      // relied on.
      const std::uint64_t char_count = text.size();  // UTF-8 bytes, as the counts promise
      Value p = Value::object();
      p.set("page_index", u64(i));
      p.set("page", u64(i + 1));
      p.set("text", Value::text(std::move(text)));
      p.set("char_count", u64(char_count));
      p.set("chunk_count", u64(page.size()));
      p.set("non_empty_chunk_count", u64(non_empty_chunks));
      pages.push(std::move(p));
    }
  }
  // Pages without text do not make this false; only a failed load or an error piece does.
  result.set("ok", Value::boolean(pieces.ok() && every_page_read));
  result.set("pages", std::move(pages));
  Value summary = Value::object();
  summary.set("page_count", u64(page_count));
  summary.set("non_empty_pages", u64(non_empty_pages));
  summary.set("total_chars", u64(total_chars));
  result.set("summary", std::move(summary));
  result.set("warnings", std::move(warnings));
  return result;
}

Value build_pdf_page_text_extract(const std::string& pdf_path) {
  // Read into a local first, so the stamp marks the start of the extraction and not its end.
  const std::int64_t started = trace_unix_ms_now();
  return pdf_page_text_extract_from_pieces(pdf_path, started, finalize::extract_pdf_text_pieces(pdf_path));
}

}  // namespace vellumdex::audit
