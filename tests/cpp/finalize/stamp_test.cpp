// Stamping overlay pages onto template pages.
#include <gtest/gtest.h>
#include <zlib.h>

#include "finalize/compose.h"
#include "finalize/pdf_stream_read.h"
#include "finalize/stamp.h"
#include "finalize_test_support.h"
#include "../common/test_paths.h"

namespace vellumdex::finalize::test {
namespace {

// Builds small template and overlay PDFs in a temporary directory, stamps one onto the other, and
// reads the result back through page content, resources, extracted text and single rendered
// pixels. Refused calls are checked by their message and by what is left at the output path. Each
// test owns a StampFiles, whose dir must stay declared before the three paths, because they are
// initialised from it. Inputs have to be written with make_pdf before a stamp call reads them.
struct StampFiles {
  TempDir dir;
  std::string tpl = dir.file("template.pdf"), ovl = dir.file("overlay.pdf"), out = dir.file("out.pdf");
};

TEST(Stamp, EachPageGetsItsOverlayOnTop) {
  StampFiles f;
  make_pdf(f.tpl, text_pages("TEMPLATE", 3));
  make_pdf(f.ovl, text_pages("OVERLAY", 3));
  // Without a map, pages pair by index, which needs equal counts; the result is the number of
  // stamps made, here 3.
  auto n = stamp_overlay_on_template_pdf(f.tpl, f.ovl, f.out, std::nullopt, 0, 0);
  ASSERT_TRUE(n) << n.error().display();
  EXPECT_EQ(*n, 3u);
  ASSERT_TRUE(qpdf_check(f.out));
  // The same inputs give the same bytes.
  const std::string again = f.dir.file("again.pdf");
  ASSERT_TRUE(stamp_overlay_on_template_pdf(f.tpl, f.ovl, again, std::nullopt, 0, 0));
  EXPECT_EQ(slurp(again), slurp(f.out));
  auto out = open_pdf(f.out);
  auto pages = out.pages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(run_output("python3 '" + std::string(VD_SOURCE_DIR) + "/tests/cpp/finalize/check_finalized.py' '" +
                           f.out + "'"),
            "/VD_OVL_1 | array | \n/VD_OVL_2 | array | \n/VD_OVL_3 | array | \n");
  // Form names count on across the document, so page index 1 must hold /VD_OVL_2 and not a second
  // /VD_OVL_1.
  for (int i = 0; i < 3; ++i) {
    const std::string k = std::to_string(i + 1);
    // Later painting covers earlier painting, so the stamp has to end the content to lie on top.
    // Its q and Q keep the translation from leaking out.
    EXPECT_TRUE(ends_with(content_of(pages[i]), "q 1 0 0 1 0 0 cm /VD_OVL_" + k + " Do Q\n"));
    auto form = pages[i].getKey("/Resources").getKey("/XObject").getKey("/VD_OVL_" + k);
    ASSERT_TRUE(form.isStream());
    EXPECT_EQ(form.getDict().getKey("/Subtype").getName(), "/Form");
    EXPECT_FALSE(form.getDict().hasKey("/Matrix"));
    const std::string text = page_text(f.out, i + 1);
    EXPECT_NE(text.find("TEMPLATE" + k), std::string::npos) << text;
    EXPECT_NE(text.find("OVERLAY" + k), std::string::npos) << text;
  }
}

TEST(Stamp, MismatchAndRangeErrorsWriteNothing) {
  StampFiles f;
  make_pdf(f.tpl, text_pages("T", 3));
  make_pdf(f.ovl, text_pages("O", 2));
  struct Case {
    std::optional<StampPageMap> map;
    std::string message;
  };
  // In the last case {9, 9} is out of range on both sides, yet the template message is expected,
  // so the template index is checked first. The valid item 0 before a bad item 1 must not leave a
  // partial file.
  const std::vector<Case> cases = {
      {std::nullopt, "template/overlay page count mismatch without explicit page map (template=3, overlay=2)"},
      {StampPageMap{{5, 0}}, "page_map item 0 template index out of range: 5 (allowed 0..2)"},
      {StampPageMap{{0, 0}, {1, 2}}, "page_map item 1 overlay index out of range: 2 (allowed 0..1)"},
      {StampPageMap{{0, 0}, {9, 9}}, "page_map item 1 template index out of range: 9 (allowed 0..2)"},
  };
  for (const auto& c : cases) {
    auto r = stamp_overlay_on_template_pdf(f.tpl, f.ovl, f.out, c.map, 0, 0);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "invalid configuration: " + c.message);
    EXPECT_FALSE(std::filesystem::exists(f.out));
  }
  auto missing = stamp_overlay_on_template_pdf(f.tpl, f.dir.file("none.pdf"), f.out, std::nullopt, 0, 0);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().payload(),
            "pdf compose error: overlay PDF \"" + f.dir.file("none.pdf") + "\": No such file or directory");
}

// A few kilobytes that decode to one byte more than a page may hold, as the first page's content.
void give_first_page_a_content_bomb(QPDF& pdf) {
  const std::string zeros(kMaxPageContentBytes + 1, '\0');
  // compressBound gives the worst-case packed size, so the buffer is big enough; compress2 then
  // overwrites size with the length really used.
  uLongf size = compressBound(zeros.size());
  std::string packed(size, '\0');
  // A failed ASSERT leaves just this function, not the test that called it, and needs the void
  // return type.
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(zeros.data()),
                      zeros.size(), 9),
            Z_OK);
  packed.resize(size);
  Handle bomb = pdf.newStream();
  // Naming the filter declares the data as already compressed; the null parameters mean plain
  // Flate decoding.
  bomb.replaceStreamData(packed, Handle::newName("/FlateDecode"), Handle::newNull());
  QPDFPageDocumentHelper(pdf).getAllPages()[0].getObjectHandle().replaceKey("/Contents", bomb);
}

TEST(Stamp, ContentPastThePageBudgetIsRefused) {
  const std::string over = "pdf compose error: page content larger than " + std::to_string(kMaxPageContentBytes) + " bytes";
  // One input carries the oversized page in each round, so the limit and its message are checked
  // for the template and the overlay separately.
  for (bool bomb_in_template : {false, true}) {
    StampFiles f;
    make_pdf(f.tpl, text_pages("T", 1), bomb_in_template ? give_first_page_a_content_bomb : nullptr);
    make_pdf(f.ovl, text_pages("O", 1), bomb_in_template ? nullptr : give_first_page_a_content_bomb);
    auto r = stamp_overlay_on_template_pdf(f.tpl, f.ovl, f.out, std::nullopt, 0, 0);
    ASSERT_FALSE(r) << bomb_in_template;
    EXPECT_EQ(r.error().payload(), over);
    EXPECT_FALSE(std::filesystem::exists(f.out));
  }
}

TEST(Stamp, OutputPathWithANulReplacesNothing) {
  StampFiles f;
  make_pdf(f.tpl, text_pages("T", 1));
  make_pdf(f.ovl, text_pages("O", 1));
  { std::ofstream(f.out) << "kept"; }
  // The explicit length 5 keeps the leading NUL; without it the literal would end there and append
  // nothing. A C file function would cut this path at the NUL and reach f.out, the file holding
  // "kept".
  const std::string nul_out = f.out + std::string("\0.new", 5);
  auto stamped = stamp_overlay_on_template_pdf(f.tpl, f.ovl, nul_out, std::nullopt, 0, 0);
  ASSERT_FALSE(stamped);
  EXPECT_EQ(stamped.error().display(), "io error: path contains a NUL character");
  // Refused before the plan and the catalog are looked at.
  auto composed = compose_overlay_with_template_catalog_with_annotation_mode(TemplateCatalog{}, f.ovl, nul_out, {},
                                                                             AnnotationMode::LinkOnly);
  ASSERT_FALSE(composed);
  EXPECT_EQ(composed.error().display(), "io error: path contains a NUL character");
  EXPECT_EQ(slurp(f.out), "kept");
}

TEST(Stamp, PageMapOffsetsAndEmptyMap) {
  StampFiles f;
  make_pdf(f.tpl, text_pages("T", 2));
  make_pdf(f.ovl, text_pages("O", 2));
  // Both items name template page 0, so two stamps land on that page and none on page 1. The count
  // is of stamps, not of stamped pages.
  auto n = stamp_overlay_on_template_pdf(f.tpl, f.ovl, f.out, StampPageMap{{0, 0}, {0, 1}}, 10, -5.5f);
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, 2u);
  ASSERT_TRUE(qpdf_check(f.out));
  auto out = open_pdf(f.out);
  const std::string content = content_of(out.pages()[0]);
  const auto first = content.find("q 1 0 0 1 10 -5.5 cm /VD_OVL_1 Do Q\n");
  ASSERT_NE(first, std::string::npos) << content;
  EXPECT_TRUE(ends_with(content, "q 1 0 0 1 10 -5.5 cm /VD_OVL_2 Do Q\n"));  // the second stamp lies on top
  EXPECT_EQ(content_of(out.pages()[1]).find("VD_OVL"), std::string::npos);

  // An empty map is not the same as no map: it asks for no pairs, so the call succeeds with 0 and
  // the output is still a two-page PDF.
  auto zero = stamp_overlay_on_template_pdf(f.tpl, f.ovl, f.out, StampPageMap{}, 0, 0);
  ASSERT_TRUE(zero);
  EXPECT_EQ(*zero, 0u);
  EXPECT_EQ(open_pdf(f.out).pages().size(), 2u);
}

// Inherited resources, an unbalanced template stream and a second stamp onto an already stamped file.
TEST(Stamp, TemplateStateIsKept) {
  StampFiles f;
  // The last two q's stay open, so the 4x scale and the shift are still in force where this stream
  // ends and would also move and scale anything simply appended.
  make_pdf(f.tpl, {content_page("BT /F1 24 Tf 72 700 Td (KEPT) Tj ET q 4 0 0 4 0 0 cm q 1 0 0 1 50 50 cm\n")},
           [](QPDF& pdf) {
             // The page's resources live on its /Pages parent.
             auto page = pdf.getAllPages().front();
             // A page's own /Resources hides its parent's instead of merging with it, so adding
             // the form must carry the inherited /Font along or the KEPT text loses its font.
             pdf.getRoot().getKey("/Pages").replaceKey("/Resources", page.getKey("/Resources"));
             page.removeKey("/Resources");
           });
  PageSpec square = content_page("0 0 1 rg 0 0 20 20 re f\n");
  square.crop_box = std::vector<double>{0, 0, 20, 20};
  make_pdf(f.ovl, {square});
  ASSERT_TRUE(stamp_overlay_on_template_pdf(f.tpl, f.ovl, f.out, std::nullopt, 0, 0));
  const std::string twice = f.dir.file("twice.pdf");
  // The first output is now the template, so the name /VD_OVL_1 is already taken on the page and
  // the new form has to get another.
  ASSERT_TRUE(stamp_overlay_on_template_pdf(f.out, f.ovl, twice, std::nullopt, 3, 4));
  ASSERT_TRUE(qpdf_check(twice));
  auto out = open_pdf(twice);
  auto page = out.pages().front();
  auto resources = page.getKey("/Resources");
  EXPECT_TRUE(resources.getKey("/Font").getKey("/F1").isDictionary());
  auto xobjects = resources.getKey("/XObject");
  ASSERT_TRUE(xobjects.getKey("/VD_OVL_1").isStream());
  ASSERT_TRUE(xobjects.getKey("/VD_OVL_2").isStream());  // the earlier stamp keeps its own form
  EXPECT_EQ(xobjects.getKey("/VD_OVL_1").getDict().getKey("/BBox").unparse(), "[ 0 0 20 20 ]");
  const std::string content = content_of(page);
  // The template's open q's are closed before each stamp, so the stamps draw in the page's own frame.
  EXPECT_NE(content.find("Q\nQ\nQ\nq 1 0 0 1 0 0 cm /VD_OVL_1 Do Q\n"), std::string::npos) << content;
  EXPECT_TRUE(ends_with(content, "Q\nq 1 0 0 1 3 4 cm /VD_OVL_2 Do Q\n")) << content;
  EXPECT_NE(page_text(twice, 1).find("KEPT"), std::string::npos);
  // The blue square sits at the page's corner unscaled: blue inside its 20 x 20 points, white beyond them (the
  // template's open 4x scale would have spread it to 80 x 80).
  auto pixel = [&](int x, int y) {
    // At 72 dpi one pixel is one point, and pdftoppm counts y down from the top edge.
    const std::string ppm = run_output("pdftoppm -r 72 -f 1 -l 1 -x " + std::to_string(x) + " -y " +
                                       std::to_string(y) + " -W 1 -H 1 '" + twice + "'");
    // This is EXPECT because a fatal assertion cannot be used in a lambda that returns a value.
    // The size test below then keeps substr from getting a wrapped-around start.
    EXPECT_GE(ppm.size(), 3u);
    // The last three bytes of a one-pixel binary PPM are its red, green and blue.
    return ppm.size() < 3 ? std::string("???") : ppm.substr(ppm.size() - 3);
  };
  // On a page 792 points high, y 780 lies about 12 above the bottom, inside both squares; (40,
  // 740) is about 52 up and outside both. The length 3 is needed because the expected string
  // starts with NUL bytes.
  EXPECT_EQ(pixel(8, 780), std::string("\x00\x00\xff", 3));
  EXPECT_EQ(pixel(40, 740), "\xff\xff\xff");
}

TEST(Stamp, OutputMayReplaceTheTemplate) {
  StampFiles f;
  make_pdf(f.tpl, text_pages("T", 1));
  make_pdf(f.ovl, text_pages("O", 1));
  // Output and template are the same path, so the template must be read before its bytes are
  // replaced; T1 and O1 must both survive.
  ASSERT_TRUE(stamp_overlay_on_template_pdf(f.tpl, f.ovl, f.tpl, std::nullopt, 0, 0));
  ASSERT_TRUE(qpdf_check(f.tpl));
  const std::string text = page_text(f.tpl, 1);
  EXPECT_NE(text.find("T1"), std::string::npos);
  EXPECT_NE(text.find("O1"), std::string::npos);
}

}  // namespace
}  // namespace vellumdex::finalize::test
