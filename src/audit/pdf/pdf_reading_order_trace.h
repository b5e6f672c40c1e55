#pragma once
// The reading-order trace of a finished PDF file: page by page, the non-blank text pieces its content shows, in
// content order, numbered by their place among all pieces of the page.
#include <cstdint>
#include <string>
#include <vector>

#include "audit/value_tree.h"
#include "core/result.h"
#include "finalize/pdf_page_text.h"

namespace vellumdex::audit {

// Builds the trace ("vellumdex.pdf.reading_order_trace.v1") of the file at `pdf_path`. Never fails: a file that
// cannot be read or loaded gives "ok" False and one "PDF_PARSE_ERROR" warning; a page that cannot be read gives a
// "READING_TRACE_CHUNK_ERROR" warning, stays listed and makes "ok" False.
Value build_pdf_reading_order_trace(const std::string& pdf_path);

// The trace of pieces already extracted (or of the load failure), started at `generated_at_unix_ms`.
Value pdf_reading_order_trace_from_pieces(const std::string& pdf_path, std::int64_t generated_at_unix_ms,
                                          const Result<std::vector<finalize::PdfPageTextPieces>>& pieces);

}  // namespace vellumdex::audit
