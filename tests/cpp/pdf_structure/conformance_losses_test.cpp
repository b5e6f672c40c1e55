// PDF/A-1 knows no transparency and no optional content: the writer leaves them out and says so, so that the
// file never claims a conformance it breaks. PDF/A-2 and later keep them.
#include <gtest/gtest.h>

#include "structure_test_support.h"
#include "../common/test_paths.h"

namespace vellumdex::pdf::test {
namespace {

// Writes one two-page document under several profiles and checks both the PDF bytes and the
// writer's debug log. Under pdfa1b the opacity, blend mode, image alpha, isolated form group and
// layer must be missing from the bytes and turn up as jit.known_loss records; under the later
// profiles they must be in the bytes with no loss logged. transparent_document feeds all the
// tests, so a command added there changes the expected stream, the record list and the counts.
std::string alpha_png() { return std::string(VD_TEST_DATA) + "/images/rgba_alpha254_2x2.png"; }

// Every forbidden feature twice over two pages, plus a fully opaque state that loses nothing.
Document transparent_document() {
  std::vector<Command> form = {DrawRect{pt(0), pt(0), pt(5), pt(5)}};
  // Positions here run from the top of the a4 page, PDF's from the bottom: the image, 20 high at y
  // 0, lands at 841.89 - 20 = 821.89, and the form and the rectangle, 5 high, at 836.89.
  std::vector<Command> page = {SetOpacity{0.5f, 1},
                               SetOpacity{1, 1},
                               SetBlendMode{MixBlendMode::Multiply},
                               DrawImage{pt(0), pt(0), pt(20), pt(20), alpha_png()},
                               DefineIsolatedForm{"iso", pt(5), pt(5), form},
                               DrawForm{pt(30), pt(0), pt(5), pt(5), "iso"},
                               BeginOptionalContent{"VDWM"},
                               DrawRect{pt(40), pt(0), pt(5), pt(5)},
                               EndMarkedContent{}};
  // Both pages hold the same commands, so each loss happens twice while the test expects its
  // record once.
  return make_document(a4(), {page, page});
}

TEST(Pdfa1Losses, TransparencyAndOptionalContentAreLeftOutAndReported) {
  PdfOptions o = profile_options(PdfProfile::Pdfa1b);
  // Uncompressed streams let the search for " gs\n" and the comparison of stream 5 see the plain
  // operators.
  o.compress_content_streams = false;
  const LoggedOutput out = write_logged({transparent_document()}, o);
  const ParsedPdf p = parse_pdf(out.bytes);
  for (const char* banned : {"/ca ", "/CA ", "/BM ", "/SMask", "/Group", "/OCProperties", "/OCG", "/OC ", " gs\n",
                             "/Properties", "/ExtGState"}) {
    EXPECT_FALSE(contains(out.bytes, banned)) << banned;
  }
  // The content is still drawn, with balanced marked content: the image, the form and the layer's rectangle.
  // Leaf 4, content 5, page 6, image 7, form 8.
  EXPECT_EQ(p.stream(5), "q\n20 0 0 20 0 821.89 cm\n/Im1 Do\nQ\nq\n1 0 0 1 30 836.89 cm\n/Fm1 Do\nQ\n"
                         "40 836.89 5 5 re\nf\n");
  EXPECT_TRUE(contains(p.object(7), "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB"));

  const std::vector<std::string> losses = log_lines_with(out.debug_log, "\"type\":\"jit.known_loss\"");
  const std::string tr = "{\"type\":\"jit.known_loss\",\"code\":\"PDFA1_TRANSPARENCY_REMOVED\",\"profile\":\"pdfa1b\",";
  EXPECT_EQ(losses, (std::vector<std::string>{
                        tr + "\"feature\":\"opacity\",\"opacity\":\"0.5 1\"}",
                        tr + "\"feature\":\"blend_mode\",\"mode\":\"Multiply\"}",
                        tr + "\"feature\":\"image_soft_mask\",\"source\":\"" + alpha_png() + "\"}",
                        tr + "\"feature\":\"transparency_group\",\"resource_id\":\"iso\"}",
                        "{\"type\":\"jit.known_loss\",\"code\":\"PDFA1_OPTIONAL_CONTENT_REMOVED\",\"profile\":"
                        "\"pdfa1b\",\"feature\":\"optional_content\",\"name\":\"VDWM\"}",
                    }));
  const std::vector<std::string> summary = log_lines_with(out.debug_log, "debug.summary");
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_TRUE(contains(summary[0], "\"jit.known_loss.pdfa1_optional_content_removed\":1"));
  // The summary counts records under their code in lower case: opacity, blend mode, soft mask and
  // group make 4, the layer 1.
  EXPECT_TRUE(contains(summary[0], "\"jit.known_loss.pdfa1_transparency_removed\":4"));
}

TEST(Pdfa1Losses, LaterProfilesKeepTransparencyAndLayers) {
  for (PdfProfile pr : {PdfProfile::Pdfa2b, PdfProfile::Pdfa4, PdfProfile::Pdfx4, PdfProfile::Tagged}) {
    const LoggedOutput out = write_logged({transparent_document()}, profile_options(pr));
    for (const char* kept :
         {"/ca 0.5 /CA 1", "/BM /Multiply", "/SMask", "/Group << /S /Transparency", "/OCProperties"}) {
      EXPECT_TRUE(contains(out.bytes, kept)) << as_str(pr) << " " << kept;
    }
    EXPECT_TRUE(log_lines_with(out.debug_log, "jit.known_loss").empty()) << as_str(pr);
  }
}

TEST(Pdfa1Losses, PdfA1aKeepsItsStructureTree) {
  PdfOptions o = profile_options(PdfProfile::Pdfa1a);
  const LoggedOutput out = write_logged({transparent_document()}, o);
  EXPECT_TRUE(contains(out.bytes, "/StructTreeRoot"));
  EXPECT_FALSE(contains(out.bytes, "/OCProperties"));
  // Five is the four transparency records plus the one for optional content. The filter starts
  // with the quote before profile, so a record with a "pdf_profile" field does not match.
  EXPECT_EQ(log_lines_with(out.debug_log, "\"profile\":\"pdfa1a\"").size(), 5u);
}

}  // namespace
}  // namespace vellumdex::pdf::test
