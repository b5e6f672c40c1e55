/*
 * Builds PDF object bodies and the file identifier as strings; writing and numbering the objects
 * is left to the caller. The three seed objects form a chain: the names object points to the file
 * specification, which points to the embedded stream, so each needs the object number of the next.
 * No state is kept between calls and no clock is read, so equal arguments give equal text.
 */
#include "pdf/pdf_document_info.h"

#include <cstdio>

#include "pdf/pdf_text.h"

namespace vellumdex::pdf {
namespace {

// The identifier hash: FNV-1a steps from a fixed state of our own (not the published offset basis), fields
// ended by 0xFF; the second half hashes one more field, a fixed label.
constexpr uint64_t kFileIdInitialState = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
constexpr std::string_view kFileIdSecondHalfLabel = "VellumDex";  // nine characters

struct FileIdHash {
  uint64_t state = kFileIdInitialState;
  void feed(std::string_view bytes) {
    // The cast keeps bytes above 0x7F from being sign-extended into the upper bits where char is
    // signed, which would make the result depend on the platform.
    for (char c : bytes) state = (state ^ static_cast<uint8_t>(c)) * kFnvPrime;
    // The end mark keeps field borders in the hash: 1 then 23 and 12 then 3 have the same digits
    // but differ here. UTF-8 text never contains 0xFF.
    state = (state ^ 0xFFu) * kFnvPrime;
  }
};

void append_hex16(std::string& out, uint64_t v) {
  // Sixteen digits and the terminating zero; padding keeps small values at full width.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(v));
  out += buf;
}

}  // namespace

std::string info_object(const std::optional<std::string>& title, PdfProfile profile) {
  std::string entries;
  auto add = [&](std::string_view entry) {
    if (!entries.empty()) entries += ' ';
    entries += entry;
  };
  // A title that is present but empty still gets its entry.
  if (title) add("/Title " + pdf_text_string(xml_safe_text(*title)));
  if (profile == PdfProfile::Pdfx4 || profile == PdfProfile::Pdfvt1) {
    add("/GTS_PDFXVersion (PDF/X-4)");
    add("/Trapped /False");
  }
  if (profile == PdfProfile::Pdfvt1) add("/GTS_PDFVTVersion (PDF/VT-1)");
  return "<< " + entries + " >>";
}

std::string deterministic_file_id(PdfProfile profile, PdfVersion version, const std::optional<std::string>& lang,
                                  const std::optional<std::string>& title, uint64_t page_count,
                                  uint64_t max_object_id, uint64_t startxref) {
  FileIdHash h;
  h.feed(as_str(profile));
  h.feed(pdf_version_text(version));
  if (lang) h.feed(*lang);
  if (title) h.feed(*title);
  h.feed(std::to_string(page_count));
  h.feed(std::to_string(max_object_id));
  h.feed(std::to_string(startxref));
  // Taken before the label goes in, since feeding it moves the same state on.
  const uint64_t first = h.state;
  h.feed(kFileIdSecondHalfLabel);
  std::string out;
  out.reserve(32);
  append_hex16(out, first);
  append_hex16(out, h.state);
  return out;
}

std::string pdfa4f_seed_embedded_file_stream_object() {
  // One number serves as both /Size and /Length because the content is stored unfiltered; the line
  // break before endstream is not counted.
  const std::string size = std::to_string(kSeedFileContent.size());
  std::string out = "<< /Type /EmbeddedFile /Subtype /text#2Fplain /Params << /Size " + size +
                    " /CreationDate (D:19700101000000Z) /ModDate (D:19700101000000Z) >> /Length " + size +
                    " >>\nstream\n";
  out += kSeedFileContent;
  out += "\nendstream";
  return out;
}

std::string pdfa4f_seed_file_spec_object(uint64_t embedded_file_id) {
  const std::string ref = std::to_string(embedded_file_id) + " 0 R";
  const std::string name(kSeedFileName);
  return "<< /Type /Filespec /F (" + name + ") /UF (" + name +
         ") /Desc (VellumDex PDF/A-4f associated file seed) /AFRelationship /Data /EF << /F " + ref + " /UF " + ref +
         " >> >>";
}

std::string pdfa4f_seed_names_object(uint64_t file_spec_id) {
  // A name tree leaf lists key and value in pairs; with a single pair there is no order to keep.
  return "<< /Names [(" + std::string(kSeedFileName) + ") " + std::to_string(file_spec_id) + " 0 R] >>";
}

}  // namespace vellumdex::pdf
