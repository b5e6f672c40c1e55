#pragma once
// What configures one PDF writer: PdfOptions, the conformance profiles and what each requires of the output,
// and the checks that refuse output a profile cannot accept.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace vellumdex::pdf {

// Pdf16 is never asked for: it is what the print profiles lower the default 1.7 to.
enum class PdfVersion : uint8_t { Pdf17, Pdf20, Pdf16 };
// "%PDF-1.7\n", "%PDF-2.0\n" or "%PDF-1.6\n".
const char* pdf_version_header(PdfVersion v);
// "1.7", "2.0" or "1.6".
const char* pdf_version_text(PdfVersion v);

enum class PdfColorSpace : uint8_t { Rgb, Cmyk };

struct OutputIntent {
  std::vector<uint8_t> icc_profile;
  std::string identifier;
  std::optional<std::string> info;
  uint8_t n_components = 3;  // only 1, 3 and 4 are accepted
  bool operator==(const OutputIntent&) const = default;
};

enum class PdfProfile : uint8_t {
  None, Pdfa1a, Pdfa1b, Pdfa2a, Pdfa2b, Pdfa2u, Pdfa3a, Pdfa3b, Pdfa3u, Pdfa4, Pdfa4e, Pdfa4f, Pdfx4, Pdfua1,
  Pdfua2, Pdfvt1, Wtpdf1r, Wtpdf1a, Tagged,
};
inline constexpr int kPdfProfileCount = 19;

// The profile's name ("none", "pdfa1a", ...): what the option takes, what messages begin with, what logs report.
const char* as_str(PdfProfile p);

// Fixed properties of a profile: what it requires of the output and which writer step it switches on.
struct PdfProfileRequirements {
  bool forces_pdf20 = false;
  bool requires_output_intent = false;
  bool tagged = false;                // structure tree, marked content, /StructParents and /Tabs /S
  bool structure_namespace = false;   // PDF 2.0 structure namespace and Document wrapper
  bool page_boxes = false;            // TrimBox, BleedBox, CropBox on every page
  bool document_parts = false;        // document-part objects 4 and 5
  bool seed_file = false;             // embedded seed file
  bool pdf_declaration = false;
  bool requires_embedded_fonts = false;
  bool info_without_title = false;    // an Info object even when no title is set
  bool at_most_pdf16 = false;         // the print exchange profiles take files of PDF 1.6 at most
};
const PdfProfileRequirements& profile_requirements(PdfProfile p);

// Whether the profile forbids drawing a font's missing-glyph glyph (.notdef): PDF/A from part 2 on, PDF/UA and
// the well-tagged profiles. A character a font lacks, drawn as that glyph elsewhere, is then left blank.
bool forbids_missing_glyph(PdfProfile p);

// The most entries an array may hold under the profile: 8191 under PDF/A-1 (a limit of PDF 1.4 readers that it
// keeps as a rule), else 0, no limit.
size_t max_array_entries(PdfProfile p);

struct PdfOptions {
  std::optional<OutputIntent> output_intent;
  std::optional<std::string> document_lang;
  std::optional<std::string> document_title;
  // Content streams shorter than this many bytes are written uncompressed.
  uint64_t compress_threshold = 128;
  bool reuse_xobjects = true;
  bool unicode_support = true;
  bool shape_text = true;
  PdfVersion pdf_version = PdfVersion::Pdf17;
  PdfColorSpace color_space = PdfColorSpace::Rgb;
  bool compress_content_streams = true;
  PdfProfile pdf_profile = PdfProfile::None;
  bool operator==(const PdfOptions&) const = default;
};

// The options as a writer sees them: PDF 2.0 where the profile needs it, the default 1.7 lowered to 1.6 where the
// profile takes no later version, otherwise as configured.
PdfOptions with_forced_pdf_version(PdfOptions options);

// Refuses options whose profile needs an output intent that is absent or unusable, or an RGB intent for CMYK
// output (an I/O error of kind invalid input naming the profile). Profiles that need none pass at once.
Result<void> validate_profile_output_intent(const PdfOptions& options);

}  // namespace vellumdex::pdf
