#pragma once
// Inspection of finished PDF files: version, pages, encryption, the conformance profiles a file claims and
// whether the structures those claims need are present, and whether the file can be composed onto.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace vellumdex::finalize {

enum class PdfInspectCode : uint8_t { ParseFailed = 0, EncryptedUnsupported = 1, EmptyOrNoPages = 2, IoFailed = 3 };

// "PDF_PARSE_FAILED", "PDF_ENCRYPTED_UNSUPPORTED", "PDF_EMPTY_OR_NO_PAGES", "PDF_IO_ERROR".
const char* pdf_inspect_code_text(PdfInspectCode code);

struct PdfInspectError {
  PdfInspectCode code = PdfInspectCode::ParseFailed;
  std::string message;
  // "{code text}: {message}", as callers show it.
  std::string display() const;
  bool operator==(const PdfInspectError&) const = default;
};

struct PdfInspectWarning {
  std::string code;
  std::string message;
  bool operator==(const PdfInspectWarning&) const = default;
};

struct PdfProfileInspection {
  std::vector<std::string> claims;  // ascending, no duplicates
  bool metadata_present = false;
  bool output_intent_present = false;
  bool struct_tree_root_present = false;
  bool mark_info_present = false;
  bool lang_present = false;
  uint64_t embedded_font_count = 0;
  bool embedded_files_present = false;
  bool pdf_declaration_present = false;
  bool dpart_root_present = false;
  bool dpart_present = false;
  bool page_dpart_present = false;
  bool pdfvt_dpart_root_node_valid = false;
  bool pdfvt_dpart_parent_valid = false;
  bool pdfvt_dpart_node_name_list_valid = false;
  bool pdfvt_dpart_leaf_valid = false;
  bool pdfvt_dpart_page_range_valid = false;
  bool pdfvt_dpart_graph_valid = false;
  std::optional<bool> pdfvt_mod_date_matches_xmp;  // only when pdfvt1 is claimed
  std::vector<std::string> seed_blockers;           // in the order found
  bool operator==(const PdfProfileInspection&) const = default;
};

struct PdfInspectReport {
  std::string pdf_version;
  uint64_t page_count = 0;
  bool encrypted = false;
  uint64_t file_size_bytes = 0;
  // Why no pages were read ("PDF_PASSWORD_REQUIRED", "PDF_PAGE_TREE_UNREADABLE") and what the library repaired
  // ("PDF_READ_WARNING": the first few of its warnings, then how many more).
  std::vector<PdfInspectWarning> warnings;
  PdfProfileInspection profile;
  bool operator==(const PdfInspectReport&) const = default;
};

using PdfInspectOutcome = std::variant<PdfInspectReport, PdfInspectError>;

// Reads the regular file at `path` whole and inspects it; an unreadable path is IoFailed with the system's text.
PdfInspectOutcome inspect_pdf_path(const std::string& path);

// Inspects PDF bytes held in memory. Only bytes that do not load as a PDF fail (ParseFailed). A file whose user
// password is not empty cannot be opened, but it is still reported: encrypted, no pages, the header's version and
// whatever the byte search finds, so that callers refuse it as encrypted rather than as unreadable.
PdfInspectOutcome inspect_pdf_bytes(std::string_view bytes);

// The issues that keep a file from being composed onto: EncryptedUnsupported, then EmptyOrNoPages.
std::vector<PdfInspectCode> composition_compatibility_issues(const PdfInspectReport& report);
// Nothing when the file can be composed; otherwise the error of the first issue.
std::optional<PdfInspectError> require_pdf_composition_compatibility(const PdfInspectReport& report);

// The dictionary's own /Type is a name equal to `type_name` (given without the slash).
bool dict_has_type(QPDFObjectHandle dict, std::string_view type_name);
// The object id of the entry when it is an indirect reference.
std::optional<QPDFObjGen> dict_reference(QPDFObjectHandle dict, std::string_view key);
// The value of the first `prefix` (e.g. `xmp:ModifyDate=`) when a quote follows it and the quoted bytes are UTF-8.
std::optional<std::string> extract_xml_attr(std::string_view bytes, std::string_view prefix);

}  // namespace vellumdex::finalize
