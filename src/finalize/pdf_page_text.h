#pragma once
// The text of a finished PDF file, page by page, as the ordered pieces its content streams show. Text-showing
// operators place their decoded text on the page, and text is gathered into the lines it is drawn in (see
// pdf_text_lines.h): text on the baseline of the line before, a word gap apart or closer, goes on with that line
// whatever font, text object or form shows it; each line ends with a line feed. A font selection closes the
// running piece before the next text unless that text goes on with its line; ' and " begin a new line before
// their text; the end of the page content closes the last piece. Marked content with a replacement text
// (/ActualText, in place or named from /Properties) reads as that text in place of its glyphs'. Text shown before
// any font is selected, or in a font the resources lack, is left out. A form drawn with Do shows its text in
// place, with its resources over the page's. Lines holding right-to-left letters are put in the order written
// (pdf_text_logical_order.h). The header stays free of the PDF library so that any area can include it.
#include <cstddef>
#include <string>
#include <vector>

#include "core/result.h"
#include "finalize/pdf_read_counts.h"

namespace vellumdex::finalize {

// Decoded content bytes one page may make the extractor read, its forms counted each time they are drawn. Page
// content of real files runs to a few megabytes; the cap stops a compression bomb or a form drawn over and over
// before it exhausts memory.
inline constexpr size_t kMaxPageTextContentBytes = size_t(32) << 20;
// Extracted text one page may produce: a ToUnicode map can turn one code into a long text, so the output is
// bounded apart from the input.
inline constexpr size_t kMaxPageTextBytes = size_t(64) << 20;
// The same over a whole file: pages may share one content stream or form, so the page caps alone would let a small
// file decode and hold page cap times page count. A long book holds a few megabytes of text; past these caps each
// remaining page gives one error piece.
inline constexpr size_t kMaxDocumentTextContentBytes = size_t(2) << 30;
inline constexpr size_t kMaxDocumentTextBytes = size_t(256) << 20;

struct PdfTextPiece {
  bool is_error = false;
  std::string text;  // the piece's text, or the error's message

  bool operator==(const PdfTextPiece&) const = default;
};

// One page's pieces in content order. A page whose content, fonts or forms cannot be read, or that passes a
// cap, holds exactly one error piece.
using PdfPageTextPieces = std::vector<PdfTextPiece>;

// Loads the PDF at `path` (a regular file, read once) and extracts the pieces of every page of its page list.
// A file that cannot be read or loaded is an error whose payload is the reason.
Result<std::vector<PdfPageTextPieces>> extract_pdf_text_pieces(const std::string& path);
// The caps in force (tests lower them).
struct PdfTextCaps {
  size_t page_content = kMaxPageTextContentBytes;
  size_t page_text = kMaxPageTextBytes;
  size_t document_content = kMaxDocumentTextContentBytes;
  size_t document_text = kMaxDocumentTextBytes;
};

// The same for PDF bytes in memory; `description` names them in the library's messages. `counts`, when given,
// receives the work done.
Result<std::vector<PdfPageTextPieces>> extract_pdf_text_pieces_from_bytes(const std::string& bytes,
                                                                         const std::string& description = "input.pdf",
                                                                         const PdfTextCaps& caps = {},
                                                                         PdfReadCounts* counts = nullptr);

}  // namespace vellumdex::finalize
