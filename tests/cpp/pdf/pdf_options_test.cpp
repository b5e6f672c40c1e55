/*
 * Pins down the rules that a chosen PDF profile puts on the options: the table of requirements,
 * the PDF version that results, and the output intent that must come with it. The version is
 * worked out from the options by with_forced_pdf_version, while the output intent is checked
 * separately and gives an error whose exact text is compared.
 */
#include "pdf/pdf_options.h"

#include <gtest/gtest.h>

namespace vellumdex::pdf {
namespace {

// Success gives an empty string, so comparing with an expected message fails cleanly instead of
// reading the error of a result that has none.
std::string message_of(const Result<void>& r) { return r ? "" : r.error().display(); }

OutputIntent good_intent() {
  OutputIntent oi;
  // Three bytes cannot be a real ICC profile, yet this intent passes below: the check wants a
  // profile that is not empty and does not parse it.
  oi.icc_profile = {1, 2, 3};
  oi.identifier = "Custom";
  oi.n_components = 3;
  return oi;
}

TEST(PdfProfileTable, NamesAndRequirements) {
  EXPECT_STREQ(as_str(PdfProfile::None), "none");
  EXPECT_STREQ(as_str(PdfProfile::Pdfa3u), "pdfa3u");
  EXPECT_STREQ(as_str(PdfProfile::Wtpdf1a), "wtpdf1a");
  EXPECT_STREQ(as_str(PdfProfile::Tagged), "tagged");
  int forcing = 0, intents = 0, tagged = 0, fonts = 0;
  // The cast needs the enum values to run from 0 without gaps. The totals then catch a flag
  // changed in one row, or a new profile that sets one, even where no line names that profile.
  for (int i = 0; i < kPdfProfileCount; ++i) {
    const auto& r = profile_requirements(static_cast<PdfProfile>(i));
    forcing += r.forces_pdf20;
    intents += r.requires_output_intent;
    tagged += r.tagged;
    fonts += r.requires_embedded_fonts;
  }
  EXPECT_EQ(forcing, 6);
  EXPECT_EQ(intents, 13);
  EXPECT_EQ(tagged, 8);
  EXPECT_EQ(fonts, 17);
  EXPECT_TRUE(profile_requirements(PdfProfile::Pdfvt1).document_parts);
  EXPECT_TRUE(profile_requirements(PdfProfile::Pdfx4).page_boxes);
  EXPECT_TRUE(profile_requirements(PdfProfile::Pdfa4f).seed_file);
}

TEST(PdfOptionsVersion, ProfilesThatNeedPdf20ForceIt) {
  PdfOptions o;
  o.pdf_profile = PdfProfile::Pdfa4;
  EXPECT_EQ(with_forced_pdf_version(o).pdf_version, PdfVersion::Pdf20);
  // Nothing is forced here, so the default version of 1.7 comes through unchanged.
  o.pdf_profile = PdfProfile::Pdfa2b;
  EXPECT_EQ(with_forced_pdf_version(o).pdf_version, PdfVersion::Pdf17);
  EXPECT_STREQ(pdf_version_header(PdfVersion::Pdf20), "%PDF-2.0\n");
  EXPECT_STREQ(pdf_version_text(PdfVersion::Pdf17), "1.7");
}

TEST(PdfOptionsVersion, PrintProfilesLowerTheDefaultTo16) {
  PdfOptions o;
  for (PdfProfile p : {PdfProfile::Pdfx4, PdfProfile::Pdfvt1}) {
    o.pdf_profile = p;
    EXPECT_EQ(with_forced_pdf_version(o).pdf_version, PdfVersion::Pdf16);
  }
  EXPECT_STREQ(pdf_version_header(PdfVersion::Pdf16), "%PDF-1.6\n");
  EXPECT_STREQ(pdf_version_text(PdfVersion::Pdf16), "1.6");
}

TEST(OutputIntentCheck, FirstFailingTestGivesItsExactMessage) {
  PdfOptions o;
  o.pdf_profile = PdfProfile::Pdfua1;
  EXPECT_TRUE(validate_profile_output_intent(o));
  o.pdf_profile = PdfProfile::Tagged;
  EXPECT_TRUE(validate_profile_output_intent(o));

  o.pdf_profile = PdfProfile::Pdfa2b;
  EXPECT_EQ(message_of(validate_profile_output_intent(o)), "io error: pdfa2b requires an output intent");
  o.pdf_profile = PdfProfile::Pdfvt1;
  EXPECT_EQ(message_of(validate_profile_output_intent(o)), "io error: pdfvt1 requires an output intent");

  o.pdf_profile = PdfProfile::Pdfx4;
  o.output_intent = good_intent();
  // 2 lies between the allowed 1 and 4, so a plain range check would wrongly let it through.
  o.output_intent->n_components = 2;
  EXPECT_EQ(message_of(validate_profile_output_intent(o)),
            "io error: pdfx4 output intent n_components must be one of 1, 3, or 4 (got 2)");
  o.output_intent->icc_profile.clear();  // an empty profile is reported before the bad count
  EXPECT_EQ(message_of(validate_profile_output_intent(o)), "io error: pdfx4 output intent ICC profile cannot be empty");

  // A fresh intent brings back the profile bytes and the count of 3, which leaves the identifier
  // as the only fault.
  o.output_intent = good_intent();
  // An identifier made of spaces counts as empty.
  o.output_intent->identifier = "   ";
  EXPECT_EQ(message_of(validate_profile_output_intent(o)), "io error: pdfx4 output intent identifier cannot be empty");
  o.output_intent->identifier = "Custom";
  EXPECT_TRUE(validate_profile_output_intent(o));
  for (uint8_t n : {1, 4}) {
    o.output_intent->n_components = n;
    EXPECT_TRUE(validate_profile_output_intent(o));
  }
}

}  // namespace
}  // namespace vellumdex::pdf
