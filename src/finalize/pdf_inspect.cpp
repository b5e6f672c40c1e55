/*
 * Inspects a finished PDF by two routes: qpdf gives the version, encryption, pages and
 * document-part structure, and a plain search of the bytes as stored, without decoding streams,
 * gives the profile claims and structure keys. inspect_pdf_path reads a file and hands its bytes
 * to inspect_pdf_bytes, which fills one report step by step. The order matters: the document-part
 * facts and the claims must be in the profile before add_seed_blockers derives its codes from
 * them. The composition checks need just a finished report.
 */
#include "finalize/pdf_inspect.h"

#include <algorithm>
#include <array>
#include <functional>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

#include "core/byte_search.h"
#include "core/file_read.h"
#include "core/quoted_form.h"
#include "core/utf8.h"
#include "finalize/pdf_read_warnings.h"

namespace vellumdex::finalize {
namespace {

using byte_search::contains;
using byte_search::count_occurrences;

// A claim that needs two texts. Both must occur somewhere in the file; their places relative to
// each other are not compared.
struct ClaimPair {
  const char* claim;
  std::string_view first, second;
};

// The array size must match the rows, since a spare element would hold a null claim that cannot
// become a string. The "pdfa4" row is keyed on the revision instead of a conformance letter, which
// is why inspect_profile_bytes gives it an extra test.
constexpr std::array<ClaimPair, 11> kPdfaClaims{{
    {"pdfa1a", R"(pdfaid:part="1")", R"(pdfaid:conformance="A")"},
    {"pdfa1b", R"(pdfaid:part="1")", R"(pdfaid:conformance="B")"},
    {"pdfa2a", R"(pdfaid:part="2")", R"(pdfaid:conformance="A")"},
    {"pdfa2b", R"(pdfaid:part="2")", R"(pdfaid:conformance="B")"},
    {"pdfa2u", R"(pdfaid:part="2")", R"(pdfaid:conformance="U")"},
    {"pdfa3a", R"(pdfaid:part="3")", R"(pdfaid:conformance="A")"},
    {"pdfa3b", R"(pdfaid:part="3")", R"(pdfaid:conformance="B")"},
    {"pdfa3u", R"(pdfaid:part="3")", R"(pdfaid:conformance="U")"},
    {"pdfa4", R"(pdfaid:part="4")", R"(pdfaid:rev="2020")"},
    {"pdfa4e", R"(pdfaid:part="4")", R"(pdfaid:conformance="E")"},
    {"pdfa4f", R"(pdfaid:part="4")", R"(pdfaid:conformance="F")"},
}};

struct ClaimText {
  const char* claim;
  std::string_view text;
};

// Matched byte for byte, so a row finds just the spelling it holds, be it an attribute, an element
// or a bare address.
constexpr std::array<ClaimText, 6> kOtherClaims{{
    {"pdfua1", R"(pdfuaid:part="1")"},
    {"pdfua2", R"(pdfuaid:part="2")"},
    {"pdfx4", "<pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion>"},
    {"pdfvt1", R"(pdfvtid:GTS_PDFVTVersion="PDF/VT-1")"},
    {"wtpdf1r", "http://pdfa.org/declarations/wtpdf#reuse1.0"},
    {"wtpdf1a", "http://pdfa.org/declarations/wtpdf#accessibility1.0"},
}};

// A binary search, so the claims must already be sorted; inspect_profile_bytes sorts them before
// its first call.
bool has_claim(const std::vector<std::string>& claims, std::string_view c) {
  return std::binary_search(claims.begin(), claims.end(), c, std::less<>());
}

// "%PDF-x.y" from the header, for files the library cannot open.
std::string header_version(std::string_view bytes) {
  // The header need not be the very first bytes; substr shortens the window for smaller files.
  const auto head = bytes.substr(0, 1024);
  const auto at = head.find("%PDF-");
  if (at == std::string_view::npos) return {};
  std::string v;
  // Starts behind the five characters of "%PDF-" and stops at the first byte that is neither digit
  // nor dot: "%PDF-1.7" gives "1.7". The cap of 8 ends an overlong run of digits.
  for (size_t i = at + 5; i < head.size() && v.size() < 8; ++i) {
    const char c = head[i];
    if ((c >= '0' && c <= '9') || c == '.') v += c;
    else break;
  }
  return v;
}

// Compares identity, not content: a direct object fails even when it looks the same as the target.
bool is_ref_to(QPDFObjectHandle h, QPDFObjGen id) { return h.isIndirect() && h.getObjGen() == id; }

// The document-part facts of a PDF/VT file. Wrong kinds, missing entries and failed lookups make facts false.
void inspect_document_parts(QPDF& pdf, const std::vector<QPDFObjectHandle>& pages, PdfProfileInspection& p) {
  // front() and back() below need at least one page.
  if (pages.empty()) return;
  auto catalog = pdf.getTrailer().getKey("/Root");
  if (!catalog.isIndirect() || !catalog.isDictionary()) return;
  auto root = catalog.getKey("/DPartRoot");
  if (!root.isIndirect() || !root.isDictionary()) return;
  const bool root_type = dict_has_type(root, "DPartRoot");
  auto names = root.getKey("/NodeNameList");
  const bool name_list = names.isArray() && names.getArrayNItems() == 1 &&
                         names.getArrayItem(0).isNameAndEquals("/Document");
  // Stored before the root node is looked up, so these two facts survive an early return or an
  // exception further down.
  p.dpart_root_present = root_type;
  p.pdfvt_dpart_node_name_list_valid = name_list;
  auto node = root.getKey("/DPartRootNode");
  if (!node.isIndirect() || !node.isDictionary()) return;
  const bool node_type = dict_has_type(node, "DPart");
  const QPDFObjGen node_id = node.getObjGen();
  bool every_page = true;
  for (const auto& page : pages) {
    // A page whose lookup throws counts as a page without the link, instead of ending the
    // remaining checks.
    try {
      auto pg = page;
      if (!pg.isDictionary() || !is_ref_to(pg.getKey("/DPart"), node_id)) {
        every_page = false;
        break;
      }
    } catch (const std::exception&) {
      every_page = false;
      break;
    }
  }
  const bool parent = is_ref_to(node.getKey("/Parent"), root.getObjGen());
  auto start = node.getKey("/Start");
  // A leaf names pages through /Start and has no /DParts children.
  const bool leaf = !node.hasKey("/DParts") && start.isIndirect();
  bool range = is_ref_to(start, pages.front().getObjGen());
  auto end = node.getKey("/End");
  // A single page must be named by /Start with no /End reference. With three pages, /Start must
  // refer to the first and /End to the third; the middle one is not checked here.
  if (pages.size() == 1) range = range && !end.isIndirect();
  else range = range && is_ref_to(end, pages.back().getObjGen());

  // These facts are written together after the last lookup, so an exception above leaves them all
  // false instead of half set.
  p.dpart_present = node_type;
  p.page_dpart_present = every_page;
  p.pdfvt_dpart_root_node_valid = root_type && node_type;
  p.pdfvt_dpart_parent_valid = parent;
  p.pdfvt_dpart_leaf_valid = leaf;
  p.pdfvt_dpart_page_range_valid = range;
  p.pdfvt_dpart_graph_valid =
      root_type && node_type && every_page && p.pdfvt_dpart_root_node_valid && parent && name_list && leaf && range;
}

void inspect_profile_bytes(std::string_view bytes, PdfProfileInspection& p) {
  p.metadata_present = contains(bytes, "/Metadata");
  p.output_intent_present = contains(bytes, "/OutputIntents");
  p.struct_tree_root_present = contains(bytes, "/StructTreeRoot");
  p.mark_info_present = contains(bytes, "/MarkInfo");
  p.lang_present = contains(bytes, "/Lang");
  // The key is also the beginning of /FontFile2 and /FontFile3, so all three kinds count. It is a
  // count of names in the bytes, not of distinct font programs.
  p.embedded_font_count = count_occurrences(bytes, "/FontFile");
  p.embedded_files_present = contains(bytes, "/EmbeddedFiles");
  p.pdf_declaration_present = contains(bytes, "<pdfd:declarations>");

  // The identification texts are searched once each; several rows share them.
  auto& claims = p.claims;
  // The texts of each PDF/A row begin with this prefix, so without it no row can match and the
  // loop ends at once.
  const bool any_pdfaid = contains(bytes, "pdfaid:");
  const bool any_conformance = any_pdfaid && contains(bytes, "pdfaid:conformance=");
  for (const auto& row : kPdfaClaims) {
    if (!any_pdfaid) break;
    if (!contains(bytes, row.first) || !contains(bytes, row.second)) continue;
    // Plain "pdfa4" stands just when no conformance attribute occurs: part 4 with revision 2020
    // and conformance "F" gives "pdfa4f" alone.
    if (std::string_view(row.claim) == "pdfa4" && any_conformance) continue;
    claims.emplace_back(row.claim);
  }
  for (const auto& row : kOtherClaims)
    if (contains(bytes, row.text)) claims.emplace_back(row.claim);
  // The claims are not sorted yet, so has_claim cannot be used here.
  const bool ua = std::find(claims.begin(), claims.end(), "pdfua1") != claims.end() ||
                  std::find(claims.begin(), claims.end(), "pdfua2") != claims.end();
  // A fallback for a file that has the tagging structures but makes no PDF/UA claim.
  if (p.struct_tree_root_present && p.mark_info_present && !ua) claims.emplace_back("tagged");
  // Sorting must come before unique, which removes just neighbouring duplicates, and before any
  // has_claim call.
  std::stable_sort(claims.begin(), claims.end());
  claims.erase(std::unique(claims.begin(), claims.end()), claims.end());

  if (has_claim(claims, "pdfvt1")) {
    const auto vt = extract_xml_attr(bytes, "pdfvtid:GTS_PDFVTModDate=");
    const auto xmp = extract_xml_attr(bytes, "xmp:ModifyDate=");
    // A missing or unreadable date gives false, while an empty optional means that "pdfvt1" is not
    // claimed. The dates are compared as text, so one moment written in two ways does not match.
    p.pdfvt_mod_date_matches_xmp = vt && xmp && *vt == *xmp;
  }
}

// Needs the claims sorted and the profile facts filled in. A code is appended when a claim lacks a
// structure it needs, and the order of the tests is the order callers see.
void add_seed_blockers(PdfProfileInspection& p) {
  const auto& c = p.claims;
  auto& out = p.seed_blockers;
  bool pdfa = false;
  for (const auto& row : kPdfaClaims) pdfa = pdfa || has_claim(c, row.claim);
  if ((pdfa || has_claim(c, "pdfx4") || has_claim(c, "pdfvt1")) && !p.output_intent_present)
    out.emplace_back("profile_requires_output_intent");
  if (has_claim(c, "pdfa4f") && !p.embedded_files_present) out.emplace_back("pdfa4f_missing_embedded_files");
  // Adds up to three codes under the family's prefix. A file that claims "pdfa2a" and "pdfua1" but
  // has no /Lang gets both "pdfa_missing_lang" and "pdfua_missing_lang".
  auto structure = [&](const char* prefix) {
    const std::string pre(prefix);
    if (!p.struct_tree_root_present) out.push_back(pre + "_missing_struct_tree_root");
    if (!p.mark_info_present) out.push_back(pre + "_missing_mark_info");
    if (!p.lang_present) out.push_back(pre + "_missing_lang");
  };
  if (has_claim(c, "pdfa1a") || has_claim(c, "pdfa2a") || has_claim(c, "pdfa3a")) structure("pdfa");
  const bool wtpdf = has_claim(c, "wtpdf1r") || has_claim(c, "wtpdf1a");
  // The WTPDF declarations are held to the same structures as PDF/UA and report under its prefix.
  if (wtpdf || has_claim(c, "pdfua1") || has_claim(c, "pdfua2")) structure("pdfua");
  if (wtpdf && !p.pdf_declaration_present) out.emplace_back("wtpdf_missing_pdf_declaration");
  if (has_claim(c, "pdfvt1")) {
    if (!p.pdfvt_mod_date_matches_xmp.value_or(false)) out.emplace_back("pdfvt_mod_date_mismatch");
    // The graph fact is the conjunction of the other facts, so one failure brings two codes: a
    // wrong /Parent gives "pdfvt_invalid_dpart_parent" and "pdfvt_invalid_dpart_graph".
    const std::pair<bool, const char*> facts[] = {
        {p.dpart_root_present, "pdfvt_missing_dpart_root"},
        {p.dpart_present, "pdfvt_missing_dpart"},
        {p.page_dpart_present, "pdfvt_missing_page_dpart"},
        {p.pdfvt_dpart_root_node_valid, "pdfvt_invalid_dpart_root_node"},
        {p.pdfvt_dpart_parent_valid, "pdfvt_invalid_dpart_parent"},
        {p.pdfvt_dpart_node_name_list_valid, "pdfvt_invalid_dpart_node_name_list"},
        {p.pdfvt_dpart_leaf_valid, "pdfvt_invalid_dpart_leaf"},
        {p.pdfvt_dpart_page_range_valid, "pdfvt_invalid_dpart_page_range"},
        {p.pdfvt_dpart_graph_valid, "pdfvt_invalid_dpart_graph"},
    };
    for (const auto& [ok, code] : facts)
      if (!ok) out.emplace_back(code);
  }
}

}  // namespace

const char* pdf_inspect_code_text(PdfInspectCode code) {
  // Without a default label a compiler can warn about an enumerator that has no case; the return
  // below serves values outside the enumeration.
  switch (code) {
    case PdfInspectCode::ParseFailed: return "PDF_PARSE_FAILED";
    case PdfInspectCode::EncryptedUnsupported: return "PDF_ENCRYPTED_UNSUPPORTED";
    case PdfInspectCode::EmptyOrNoPages: return "PDF_EMPTY_OR_NO_PAGES";
    case PdfInspectCode::IoFailed: return "PDF_IO_ERROR";
  }
  return "PDF_PARSE_FAILED";
}

std::string PdfInspectError::display() const {
  return std::string(pdf_inspect_code_text(code)) + ": " + message;
}

PdfInspectOutcome inspect_pdf_path(const std::string& path) {
  std::string bytes, error;
  // The path leads the system's text: a caller checking several files learns which one failed.
  if (!file_read::read_regular_file(path, bytes, error)) {
    return PdfInspectError{PdfInspectCode::IoFailed, text_form::quoted_form(path) + ": " + error};
  }
  PdfInspectOutcome outcome = inspect_pdf_bytes(bytes);
  // get_if points into outcome, so the new message is written in place and returned with it. Other
  // results pass through unchanged.
  if (auto* failed = std::get_if<PdfInspectError>(&outcome); failed && failed->code == PdfInspectCode::ParseFailed) {
    // Named by its path; a file with no PDF header at all is said to be no PDF rather than shown the reader's
    // complaint about a trailer it never had.
    const std::string shown = text_form::quoted_form(path);
    failed->message = std::string_view(bytes).substr(0, 1024).find("%PDF-") == std::string_view::npos
                          ? shown + " is not a PDF file (it does not begin with %PDF-)"
                          : shown + ": " + failed->message;
  }
  return outcome;
}

PdfInspectOutcome inspect_pdf_bytes(std::string_view bytes) {
  PdfInspectReport report;
  report.file_size_bytes = bytes.size();
  QPDF pdf;
  // Stops the library from printing its warnings; they are still collected and picked up further
  // down.
  pdf.setSuppressWarnings(true);
  bool locked = false;
  try {
    // The library reads from the caller's buffer without copying it, so bytes must stay alive as
    // long as pdf is in use.
    pdf.processMemoryFile("input", bytes.data(), bytes.size());
  } catch (const QPDFExc& e) {
    // A password error is the one failure that still leads to a report; the rest end here as
    // ParseFailed.
    if (e.getErrorCode() != qpdf_e_password) return PdfInspectError{PdfInspectCode::ParseFailed, e.what()};
    locked = true;
  } catch (const std::exception& e) {
    return PdfInspectError{PdfInspectCode::ParseFailed, e.what()};
  }
  if (locked) {
    // The library did not finish opening the file, so the version comes from the raw header.
    report.pdf_version = header_version(bytes);
    report.encrypted = true;
    report.warnings.push_back({"PDF_PASSWORD_REQUIRED", "encrypted with a user password: no pages were read"});
  } else {
    std::vector<QPDFObjectHandle> pages;
    try {
      // Version and encryption are stored before the page tree is walked, so they hold even when
      // the walk throws.
      report.pdf_version = pdf.getPDFVersion();
      report.encrypted = pdf.isEncrypted();
      pages = pdf.getAllPages();  // a looping page tree throws: the file then has no pages
    } catch (const std::exception& e) {
      pages.clear();
      report.warnings.push_back(
          {"PDF_PAGE_TREE_UNREADABLE", "the page tree cannot be read (" + printable_ascii(e.what()) +
                                           "): no pages were read"});
    }
    report.page_count = pages.size();
    try {
      inspect_document_parts(pdf, pages, report.profile);
    } catch (const std::exception&) {
      // A damaged object met during the checks leaves the facts found so far; the rest stay false.
    }
  }
  // The library's own warnings about damage it repaired while reading, the first few of them.
  PdfReadWarnings damage;
  // Taken after the page walk and the document-part checks, so that warnings raised during those
  // reads are included.
  damage.take_from(pdf);
  for (std::string& text : damage.texts()) report.warnings.push_back({"PDF_READ_WARNING", std::move(text)});
  inspect_profile_bytes(bytes, report.profile);
  add_seed_blockers(report.profile);
  return report;
}

// Both issues can hold at once: a file locked by a password is encrypted and has a page count of
// 0.
std::vector<PdfInspectCode> composition_compatibility_issues(const PdfInspectReport& report) {
  std::vector<PdfInspectCode> issues;
  if (report.encrypted) issues.push_back(PdfInspectCode::EncryptedUnsupported);
  if (report.page_count == 0) issues.push_back(PdfInspectCode::EmptyOrNoPages);
  return issues;
}

std::optional<PdfInspectError> require_pdf_composition_compatibility(const PdfInspectReport& report) {
  const auto issues = composition_compatibility_issues(report);
  if (issues.empty()) return std::nullopt;
  // The encryption issue is pushed first, so a locked file is refused as encrypted and not as
  // having no pages.
  if (issues.front() == PdfInspectCode::EncryptedUnsupported)
    return PdfInspectError{PdfInspectCode::EncryptedUnsupported, "encrypted pdf assets are not supported"};
  return PdfInspectError{PdfInspectCode::EmptyOrNoPages, "pdf has no pages"};
}

bool dict_has_type(QPDFObjectHandle dict, std::string_view type_name) {
  if (!dict.isDictionary()) return false;
  auto t = dict.getKey("/Type");
  // A /Type reached through a reference is refused, even if it leads to the right name.
  if (t.isIndirect() || !t.isName()) return false;
  // getName returns the name with its slash, so one is added to the expected text.
  return t.getName() == "/" + std::string(type_name);
}

std::optional<QPDFObjGen> dict_reference(QPDFObjectHandle dict, std::string_view key) {
  if (!dict.isDictionary()) return std::nullopt;
  auto v = dict.getKey("/" + std::string(key));
  if (!v.isIndirect()) return std::nullopt;
  return v.getObjGen();
}

std::optional<std::string> extract_xml_attr(std::string_view bytes, std::string_view prefix) {
  if (prefix.empty()) return std::nullopt;
  const auto at = bytes.find(prefix);
  if (at == std::string_view::npos) return std::nullopt;
  // The prefix must end with the equals sign, as the quote has to follow it directly.
  const size_t q = at + prefix.size();
  if (q >= bytes.size() || (bytes[q] != '"' && bytes[q] != '\'')) return std::nullopt;
  // The closing quote must be of the same kind as the opening one, so a value in double quotes may
  // contain an apostrophe.
  const auto close = bytes.find(bytes[q], q + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const auto value = bytes.substr(q + 1, close - q - 1);
  if (!utf8::is_valid(value)) return std::nullopt;
  return std::string(value);
}

}  // namespace vellumdex::finalize
