/*
 * Examines a PDF in two independent ways: a scan of the raw bytes that counts tagging tokens, and
 * a qpdf load that looks up keys in the catalog and the document information. The path-based
 * builder reads the file once, and both work on that same buffer. Because the scan needs no valid
 * PDF, its counts are reported even when the load fails, and the flags then stay false.
 */
#include "audit/pdf/pdf_structure_trace.h"

#include <cstring>
#include <exception>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "audit/traces/pagination_trace.h"
#include "audit/pdf/pdf_audit_extractor.h"
#include "core/file_read.h"

namespace vellumdex::audit {

namespace {

Value warning_value(std::string_view code, std::string message) {
  Value w = Value::object();
  w.set("code", Value::text(std::string(code)));
  w.set("message", Value::text(std::move(message)));
  return w;
}

}  // namespace

// Any standard exception, from the load or from a later lookup, becomes the string alternative,
// and flags set before it are dropped. The result holds plain booleans, so nothing in it depends
// on the QPDF object, which ends with the call.
std::variant<PdfCatalogFlags, std::string> read_pdf_catalog_flags(std::string_view bytes,
                                                                   const std::string& description) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    // qpdf reads from this buffer without copying it, so the bytes must stay alive and unchanged
    // as long as the pdf object is used.
    pdf.processMemoryFile(description.c_str(), bytes.data(), bytes.size());
    PdfCatalogFlags flags;
    // getKey follows references; one that names no object reads as null, which leaves its flags false.
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle root = trailer.getKey("/Root");
    // Without a catalog dictionary the four catalog flags stay false, but the title is still
    // looked up below, since it hangs off the trailer and not the catalog.
    if (root.isDictionary()) {
      flags.struct_tree_root_present = root.hasKey("/StructTreeRoot");
      // Presence is enough here: an empty language string still sets the flag.
      flags.lang_token_present = root.hasKey("/Lang");
      flags.mark_info_present = root.hasKey("/MarkInfo");
      QPDFObjectHandle mark_info = root.getKey("/MarkInfo");
      if (mark_info.isDictionary()) {
        QPDFObjectHandle marked = mark_info.getKey("/Marked");
        // Only a boolean written in place counts, not one reached through a reference.
        if (!marked.isIndirect() && marked.isBool()) flags.marked_true_present = marked.getBoolValue();
      }
    }
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (info.isDictionary()) flags.title_token_present = info.hasKey("/Title");
    return flags;
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

// Jumps from slash to slash with memchr, so bytes between slashes are never compared with a token.
// Empty input skips the loop and gives twelve zeros.
std::array<std::uint64_t, 12> count_pdf_structure_tokens(std::string_view bytes) {
  std::array<std::uint64_t, 12> counts{};
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  const char* p = begin;
  while (p < end) {
    const void* hit = std::memchr(p, '/', static_cast<size_t>(end - p));
    if (!hit) break;
    const char* slash = static_cast<const char*>(hit);
    const size_t left = static_cast<size_t>(end - slash);
    // A slash that is the last byte has no letter after it, and reading slash[1] would go past the
    // end.
    if (left > 1) {
      // The tokens are grouped by the letter after the slash; only that group is compared.
      size_t first = 0, last = 0;
      // The half-open ranges are positions in kPdfStructureTokens, so adding, removing or moving a
      // token there means changing them here too. Any other letter leaves the range empty.
      switch (slash[1]) {
        case 'S': first = 0, last = 2; break;
        case 'M': first = 2, last = 5; break;
        case 'A': first = 5, last = 7; break;
        case 'F': first = 7, last = 8; break;
        case 'T': first = 8, last = 12; break;
        default: break;
      }
      for (size_t i = first; i < last; ++i) {
        const std::string_view token = kPdfStructureTokens[i];
        // The size test must come first so that memcmp stays inside the buffer: if the bytes end
        // in "/Str", 4 are left and both S tokens are skipped.
        if (token.size() <= left && std::memcmp(slash, token.data(), token.size()) == 0) ++counts[i];
      }
    }
    // Advances by one byte only, so in "//TD" the first slash matches nothing and the second still
    // counts.
    p = slash + 1;
  }
  return counts;
}

Value pdf_structure_trace_of_bytes(const std::string& pdf_path, std::string_view bytes,
                                   std::int64_t generated_at_unix_ms) {
  Value trace = Value::object();
  trace.set("schema", Value::text("vellumdex.pdf.structure_trace.v1"));
  trace.set("schema_version", Value::integer(1));
  trace.set("seed_only", Value::boolean(true));
  trace.set("pdf_path", Value::text(pdf_path));
  trace.set("extractor", Value::text(std::string(kPdfAuditExtractor)));
  trace.set("generated_at_unix_ms", Value::integer(generated_at_unix_ms));
  Value warnings = Value::array();

  const auto counts = count_pdf_structure_tokens(bytes);
  Value token_counts = Value::object();
  for (size_t i = 0; i < kPdfStructureTokens.size(); ++i)
    token_counts.set(kPdfStructureTokens[i].substr(1), Value::unsigned_integer(counts[i]));

  // The path serves only as the name in qpdf's messages; the file is not opened again.
  auto read = read_pdf_catalog_flags(bytes, pdf_path);
  PdfCatalogFlags flags;
  if (auto* f = std::get_if<PdfCatalogFlags>(&read)) {
    flags = *f;
  } else {
    warnings.push(warning_value("PDF_PARSE_ERROR", std::move(std::get<std::string>(read))));
  }
  // Index 0 is the flags alternative, so ok means the document loaded and its keys could be looked
  // up. An untagged PDF with all flags false is still ok.
  trace.set("ok", Value::boolean(read.index() == 0));
  Value summary = Value::object();
  summary.set("bytes_len", Value::unsigned_integer(bytes.size()));
  summary.set("struct_tree_root_present", Value::boolean(flags.struct_tree_root_present));
  summary.set("mark_info_present", Value::boolean(flags.mark_info_present));
  summary.set("marked_true_present", Value::boolean(flags.marked_true_present));
  summary.set("lang_token_present", Value::boolean(flags.lang_token_present));
  summary.set("title_token_present", Value::boolean(flags.title_token_present));
  trace.set("summary", std::move(summary));
  trace.set("token_counts", std::move(token_counts));
  trace.set("warnings", std::move(warnings));
  return trace;
}

std::variant<Value, std::string> build_pdf_structure_trace(const std::string& pdf_path) {
  const std::int64_t started = trace_unix_ms_now();
  std::string bytes, error;
  // Only a failed read takes the error alternative; whatever the bytes hold, the call below yields
  // a trace.
  if (!file_read::read_regular_file(pdf_path, bytes, error)) return "failed to read pdf: " + error;
  return pdf_structure_trace_of_bytes(pdf_path, bytes, started);
}

}  // namespace vellumdex::audit
