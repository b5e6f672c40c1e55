#pragma once
// The structure trace of a finished PDF file ("vellumdex.pdf.structure_trace.v1"): whether the catalog declares a
// structure tree, mark information with Marked true and a language, whether the document information has a title,
// and how often the usual tagging tokens occur in the raw bytes. Seed only: presence of keys and raw token counts;
// the structure tree is not walked and streams are not decompressed.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "audit/value_tree.h"

namespace vellumdex::audit {

struct PdfCatalogFlags {
  bool struct_tree_root_present = false;
  bool mark_info_present = false;
  bool marked_true_present = false;
  bool lang_token_present = false;
  bool title_token_present = false;

  bool operator==(const PdfCatalogFlags&) const = default;
};

// The five flags of a PDF held in `bytes` (`description` names it in the library's messages). A document the
// library cannot load gives its display text as the error. Entries reached through references that name no
// object read as null and leave their flags false; a value of the wrong type also only leaves its flags false.
// "Marked" counts only as a direct boolean: a reference to one gives false.
std::variant<PdfCatalogFlags, std::string> read_pdf_catalog_flags(std::string_view bytes,
                                                                   const std::string& description);

// The tagging tokens counted, with their leading slash, in the order of "token_counts" (which keeps tokens of one
// first letter together: the counter relies on it).
inline constexpr std::array<std::string_view, 12> kPdfStructureTokens = {
    "/StructTreeRoot", "/StructElem", "/MarkInfo", "/Marked", "/MCID", "/Alt",
    "/ActualText",     "/Figure",     "/Table",    "/TH",     "/TD",   "/TR"};

// The number of positions at which each token starts in `bytes` (overlapping and inside longer names count: "/Alternate"
// adds one to "/Alt"), in the order of kPdfStructureTokens. One pass over the bytes.
std::array<std::uint64_t, 12> count_pdf_structure_tokens(std::string_view bytes);

// The trace of the file at `pdf_path`, or the error text "failed to read pdf: {reason}" when the file cannot be
// read as bytes (missing, a directory, not a regular file, past the input file cap). A file that reads but does
// not load as a PDF is not an error: "ok" False with one "PDF_PARSE_ERROR" warning.
std::variant<Value, std::string> build_pdf_structure_trace(const std::string& pdf_path);

// The trace of bytes already read from `pdf_path` (the path is only reported), `generated_at_unix_ms` given.
Value pdf_structure_trace_of_bytes(const std::string& pdf_path, std::string_view bytes,
                                   std::int64_t generated_at_unix_ms);

}  // namespace vellumdex::audit
