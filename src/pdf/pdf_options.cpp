/*
 * Looks up what a conformance profile demands and applies it to the options. Enumerator values
 * index the name and requirement tables directly, so both must keep the order of PdfProfile. The
 * version and output-intent functions read their conditions from the requirement table, whereas
 * the missing-glyph and array-size rules are coded on their own; a new profile has to be
 * considered in all of these places.
 */
#include "pdf/pdf_options.h"

#include <array>
#include <string>

#include "core/utf8.h"

namespace vellumdex::pdf {

const char* pdf_version_header(PdfVersion v) {
  return v == PdfVersion::Pdf20 ? "%PDF-2.0\n" : v == PdfVersion::Pdf16 ? "%PDF-1.6\n" : "%PDF-1.7\n";
}
const char* pdf_version_text(PdfVersion v) {
  return v == PdfVersion::Pdf20 ? "2.0" : v == PdfVersion::Pdf16 ? "1.6" : "1.7";
}

// Pdfa2b has the value 4 and so picks "pdfa2b". A list shorter than kPdfProfileCount would still
// compile and leave null pointers at the end. Values beyond the table read as "none".
const char* as_str(PdfProfile p) {
  static constexpr std::array<const char*, kPdfProfileCount> kNames = {
      "none",   "pdfa1a", "pdfa1b", "pdfa2a", "pdfa2b", "pdfa2u",  "pdfa3a",  "pdfa3b", "pdfa3u", "pdfa4",
      "pdfa4e", "pdfa4f", "pdfx4",  "pdfua1", "pdfua2", "pdfvt1", "wtpdf1r", "wtpdf1a", "tagged"};
  auto i = static_cast<size_t>(p);
  return i < kNames.size() ? kNames[i] : "none";
}

// Columns follow the field order of PdfProfileRequirements, so a field inserted mid-struct shifts
// the later ones. Rows with ten values leave at_most_pdf16 at its default, false. An out-of-range
// value gets row 0, which requires nothing. The reference points into static storage and stays
// valid.
const PdfProfileRequirements& profile_requirements(PdfProfile p) {
  // Columns: forces 2.0, output intent, tagged, namespace, page boxes, document parts, seed file,
  // declaration, embedded fonts, Info without title, at most PDF 1.6.
  static constexpr std::array<PdfProfileRequirements, kPdfProfileCount> kTable = {{
      {false, false, false, false, false, false, false, false, false, false},  // none
      {false, true, true, false, false, false, false, false, true, false},     // pdfa1a
      {false, true, false, false, false, false, false, false, true, false},    // pdfa1b
      {false, true, true, false, false, false, false, false, true, false},     // pdfa2a
      {false, true, false, false, false, false, false, false, true, false},    // pdfa2b
      {false, true, false, false, false, false, false, false, true, false},    // pdfa2u
      {false, true, true, false, false, false, false, false, true, false},     // pdfa3a
      {false, true, false, false, false, false, false, false, true, false},    // pdfa3b
      {false, true, false, false, false, false, false, false, true, false},    // pdfa3u
      {true, true, false, false, false, false, false, false, true, false},     // pdfa4
      {true, true, false, false, false, false, false, false, true, false},     // pdfa4e
      {true, true, false, false, false, false, true, false, true, false},      // pdfa4f
      {false, true, false, false, true, false, false, false, true, true, true},  // pdfx4
      {false, false, true, false, false, false, false, false, true, false},    // pdfua1
      {true, false, true, true, false, false, false, false, true, false},      // pdfua2
      {false, true, false, false, true, true, false, false, true, true, true},  // pdfvt1
      {true, false, true, true, false, false, false, true, true, false},       // wtpdf1r
      {true, false, true, true, false, false, false, true, true, false},       // wtpdf1a
      {false, false, true, false, false, false, false, false, false, false},   // tagged
  }};
  auto i = static_cast<size_t>(p);
  return kTable[i < kTable.size() ? i : 0];
}

// Not the same set as requires_embedded_fonts: PDF/A-1 and the print profiles set that flag but
// land in the default here, as would a new profile until it is listed.
bool forbids_missing_glyph(PdfProfile p) {
  switch (p) {
    case PdfProfile::Pdfa2a: case PdfProfile::Pdfa2b: case PdfProfile::Pdfa2u:
    case PdfProfile::Pdfa3a: case PdfProfile::Pdfa3b: case PdfProfile::Pdfa3u:
    case PdfProfile::Pdfa4: case PdfProfile::Pdfa4e: case PdfProfile::Pdfa4f:
    case PdfProfile::Pdfua1: case PdfProfile::Pdfua2: case PdfProfile::Wtpdf1r: case PdfProfile::Wtpdf1a:
      return true;
    default:
      return false;
  }
}

size_t max_array_entries(PdfProfile p) {
  return p == PdfProfile::Pdfa1a || p == PdfProfile::Pdfa1b ? 8191 : 0;
}

// No table row sets both flags, so the two adjustments cannot conflict: Pdfa4 turns 1.7 into 2.0,
// Pdfx4 turns 1.7 into 1.6. Applying the function twice changes nothing more.
PdfOptions with_forced_pdf_version(PdfOptions options) {
  const PdfProfileRequirements& req = profile_requirements(options.pdf_profile);
  if (req.forces_pdf20) options.pdf_version = PdfVersion::Pdf20;
  if (req.at_most_pdf16 && options.pdf_version == PdfVersion::Pdf17) options.pdf_version = PdfVersion::Pdf16;
  return options;
}

Result<void> validate_profile_output_intent(const PdfOptions& options) {
  if (!profile_requirements(options.pdf_profile).requires_output_intent) return {};
  const std::string name = as_str(options.pdf_profile);
  auto fail = [](std::string message) { return VellumDexError::io_error_invalid_input(std::move(message)); };
  // Has to come before the dereference below; the first failing check decides the message.
  if (!options.output_intent) return fail(name + " requires an output intent");
  const OutputIntent& intent = *options.output_intent;
  if (intent.icc_profile.empty()) return fail(name + " output intent ICC profile cannot be empty");
  // These are the component counts of gray, RGB and CMYK. std::to_string takes the uint8_t as an
  // integer, so 2 is reported as "got 2", not as a raw character.
  if (intent.n_components != 1 && intent.n_components != 3 && intent.n_components != 4) {
    return fail(name + " output intent n_components must be one of 1, 3, or 4 (got " +
                std::to_string(intent.n_components) + ")");
  }
  // An identifier of white space alone counts as empty.
  if (utf8::trim_white_space(intent.identifier).empty()) {
    return fail(name + " output intent identifier cannot be empty");
  }
  // The intent names the colour model the file's colours are meant for: CMYK colours cannot claim an RGB one.
  if (options.color_space == PdfColorSpace::Cmyk && intent.n_components == 3) {
    return fail(name + " output intent n_components must be 4 for color_space cmyk (got 3)");
  }
  return {};
}

}  // namespace vellumdex::pdf
