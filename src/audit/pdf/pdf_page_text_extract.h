#pragma once
// The plain text of every page of a finished PDF file: a page's non-blank text pieces, trimmed, one per line, with
// simple counts.
#include <cstdint>
#include <string>
#include <vector>

#include "audit/value_tree.h"
#include "core/result.h"
#include "finalize/pdf_page_text.h"

namespace vellumdex::audit {

// Builds the result ("vellumdex.pdf.page_text_extract.v1") for the file at `pdf_path`. Never fails: a file that
// cannot be read or loaded gives "ok" False and one "PDF_PARSE_ERROR" warning; a page that cannot be read gives a
// "PAGE_TEXT_CHUNK_ERROR" warning carrying its page number, stays listed and makes "ok" False.
Value build_pdf_page_text_extract(const std::string& pdf_path);

// The result for pieces already extracted (or for the load failure), started at `generated_at_unix_ms`.
Value pdf_page_text_extract_from_pieces(const std::string& pdf_path, std::int64_t generated_at_unix_ms,
                                        const Result<std::vector<finalize::PdfPageTextPieces>>& pieces);

}  // namespace vellumdex::audit
