// Composing pages from a template catalog and an overlay.
#include <gtest/gtest.h>

#include "finalize/compose.h"
#include "finalize_test_support.h"
#include "../common/test_paths.h"

namespace vellumdex::finalize::test {
namespace {

// Fixture shared by the first two tests: two templates, an overlay and a catalog holding both
// templates. The catalog is filled only after the files exist on disk. `out` is just a path that
// nothing here creates, so a test can take its existence as proof that composing wrote something.
struct ComposeFiles {
  // Members are initialised in declaration order, so `dir` must stay first: the four paths below
  // are built from it. It is also destroyed last, after everything that refers to its files.
  TempDir dir;
  std::string a = dir.file("a.pdf"), b = dir.file("b.pdf"), ovl = dir.file("overlay.pdf"), out = dir.file("out.pdf");
  TemplateCatalog catalog;
  ComposeFiles() {
    make_pdf(a, text_pages("ALPHA", 2));
    make_pdf(b, text_pages("BETA", 1));
    make_pdf(ovl, text_pages("OVERLAY", 2));
    // The third field is the expected page count. With `nullopt` the count goes unchecked, while a
    // number must match the file, as the mismatch test below shows with 3 against 2.
    EXPECT_TRUE(catalog.insert({"tpl-b", b, std::nullopt}));
    EXPECT_TRUE(catalog.insert({"tpl-a", a, std::nullopt}));
  }
};

TEST(Compose, PlanGivesOnePagePerItem) {
  ComposeFiles f;
  // An item is template id, template page, overlay page, then the overlay's x and y offset. Both
  // page numbers count from 0. Items 0 and 1 use the same template page with different overlay
  // pages, and item 2 pairs the second template page with the first overlay page.
  const std::vector<ComposePlanItem> plan = {
      {"tpl-a", 0, 0, 10, -5.5f}, {"tpl-a", 0, 1, 0, 0}, {"tpl-a", 1, 0, 0, 0}};
  auto n = compose_overlay_with_template_catalog_with_annotation_mode(f.catalog, f.ovl, f.out, plan,
                                                                      AnnotationMode::LinkOnly);
  ASSERT_TRUE(n) << n.error().display();
  EXPECT_EQ(*n, 3u);
  ASSERT_TRUE(qpdf_check(f.out));
  auto out = open_pdf(f.out);
  // Fixture files are written as version 1.3, so 1.7 has to come from composing and is not carried
  // over from an input.
  EXPECT_EQ(out.pdf->getPDFVersion(), "1.7");
  auto pages = out.pages();
  ASSERT_EQ(pages.size(), 3u);
  // The template is drawn first and unshifted, so the overlay lands on top. Each form has its own
  // q/Q pair, which keeps the overlay's move of 10 and -5.5 from leaking into anything drawn after
  // it.
  EXPECT_EQ(content_of(pages[0]), "q 1 0 0 1 0 0 cm /VD_TPL_1 Do Q\nq 1 0 0 1 10 -5.5 cm /VD_OVL_1 Do Q\n");
  // Object ids collected in a set collapse when two pages share a form. Items 0 and 1 name the
  // same template page, so a shared form would leave two entries instead of three.
  std::set<QPDFObjGen> template_forms;
  for (int i = 0; i < 3; ++i) {
    const std::string k = std::to_string(i + 1);
    auto xobjects = pages[i].getKey("/Resources").getKey("/XObject");
    // The suffix is the output page number counted from 1, not the source page. The third output
    // page therefore has /VD_TPL_3 although it shows template page index 1.
    EXPECT_EQ(xobjects.getKeys(), (std::set<std::string>{"/VD_OVL_" + k, "/VD_TPL_" + k}));
    template_forms.insert(xobjects.getKey("/VD_TPL_" + k).getObjGen());
    EXPECT_EQ(pages[i].getKey("/MediaBox").unparse(), "[ 0 0 612 792 ]");
  }
  EXPECT_EQ(template_forms.size(), 3u);  // each page its own copy
  // `page_text` counts pages from 1 and the fixture texts do too, while the plan counts from 0.
  // Template page 0 reads ALPHA1, overlay page 1 reads OVERLAY2 and template page 1 reads ALPHA2.
  EXPECT_NE(page_text(f.out, 1).find("ALPHA1"), std::string::npos);
  EXPECT_NE(page_text(f.out, 2).find("OVERLAY2"), std::string::npos);
  EXPECT_NE(page_text(f.out, 3).find("ALPHA2"), std::string::npos);
  // The unused template is checked and loaded but does not reach the output.
  EXPECT_EQ(slurp(f.out).find("BETA"), std::string::npos);
  // The raw byte search above would miss text inside a compressed stream; pdftotext decodes
  // streams, so this looks at the text a reader would see.
  EXPECT_EQ(run_output("pdftotext '" + f.out + "' - 2>/dev/null").find("BETA"), std::string::npos);
}

// Each failure must be found before the output is opened. All cases share one output path, so a
// file left by any of them would also fail the checks that follow.
TEST(Compose, ErrorsBeforeAnythingIsWritten) {
  ComposeFiles f;
  struct Case {
    std::vector<ComposePlanItem> plan;
    std::string message;
  };
  // Item numbers in the messages count from 0, and the allowed range is the last valid index.
  // tpl-b has one page, so page 1 is outside 0..0; the overlay has two, so page 4 is outside 0..1.
  // The unknown id comes second in its plan, which shows that the index reported is that of the
  // bad item and not simply 0.
  const std::vector<Case> cases = {
      {{}, "compose plan cannot be empty"},
      {{{"tpl-a", 0, 0, 0, 0}, {"nope", 0, 0, 0, 0}}, "plan item 1 references unknown template_id: nope"},
      {{{"tpl-b", 1, 0, 0, 0}}, "plan item 0 template_page out of range: 1 (allowed 0..0)"},
      {{{"tpl-a", 0, 0, 0, 0}, {"tpl-a", 0, 4, 0, 0}}, "plan item 1 overlay_page out of range: 4 (allowed 0..1)"},
  };
  for (const auto& c : cases) {
    auto r = compose_overlay_with_template_catalog_with_annotation_mode(f.catalog, f.ovl, f.out, c.plan,
                                                                        AnnotationMode::LinkOnly);
    ASSERT_FALSE(r);
    // `display()` puts the error kind's text in front of the message. The checks further down
    // compare `payload()`, which has no such prefix.
    EXPECT_EQ(r.error().display(), "invalid configuration: " + c.message);
    EXPECT_FALSE(std::filesystem::exists(f.out));
  }
  // This plan is valid for the fixture's catalog, so the failures below come from the catalogs.
  // With an empty catalog "tpl-a" would be unknown too, yet the message is about the catalog, so
  // that check comes ahead of the plan items.
  const std::vector<ComposePlanItem> one = {{"tpl-a", 0, 0, 0, 0}};
  EXPECT_EQ(compose_overlay_with_template_catalog_with_annotation_mode(TemplateCatalog{}, f.ovl, f.out, one,
                                                                       AnnotationMode::None)
                .error()
                .payload(),
            "template catalog cannot be empty");

  TemplateCatalog counted;
  // a.pdf has two pages, so an expected count of 3 has to be refused even though the plan only
  // uses page 0, which exists.
  ASSERT_TRUE(counted.insert({"tpl-a", f.a, 3}));
  EXPECT_EQ(compose_overlay_with_template_catalog_with_annotation_mode(counted, f.ovl, f.out, one,
                                                                       AnnotationMode::None)
                .error()
                .payload(),
            "template page count mismatch for template_id=tpl-a: expected 3 found 2");

  // An unreadable template fails the call even when the plan does not name it.
  TemplateCatalog broken = f.catalog;
  ASSERT_TRUE(broken.insert({"tpl-z", f.dir.file("missing.pdf"), std::nullopt}));
  EXPECT_EQ(compose_overlay_with_template_catalog_with_annotation_mode(broken, f.ovl, f.out, one,
                                                                       AnnotationMode::None)
                .error()
                .payload(),
            "pdf compose error: template PDF \"" + f.dir.file("missing.pdf") + "\": No such file or directory");
  // One check covers the three catalog failures above, as no call in this test has succeeded.
  EXPECT_FALSE(std::filesystem::exists(f.out));
}

// Page 1 of the template has a link to its page 2, a link to its page 3, a URI link and a widget.
void make_annotated_template(const std::string& path) {
  // The edit hook runs once the pages are in the document and before it is written. That is needed
  // here because the links must refer to real page objects.
  make_pdf(path, text_pages("T", 3), [](QPDF& pdf) {
    auto pages = pdf.getAllPages();
    auto annots = Handle::newArray();
    auto to_page2 = pdf.makeIndirectObject(Handle::parse("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>"));
    // A destination names its page by object reference, which the parsed text cannot express, so
    // it is added afterwards. This link keeps it directly in /Dest, the next one inside a GoTo
    // action, so both forms have to be handled when composing.
    to_page2.replaceKey("/Dest", Handle::newArray({pages[1], Handle::newName("/Fit")}));
    auto to_page3 = pdf.makeIndirectObject(Handle::parse("<< /Type /Annot /Subtype /Link /Rect [0 20 10 30] >>"));
    to_page3.replaceKey("/A", Handle::parse("<< /S /GoTo >>"));
    // `getKey` returns a handle to the same dictionary, so adding /D through it changes the
    // annotation itself.
    to_page3.getKey("/A").replaceKey("/D", Handle::newArray({pages[2], Handle::newName("/Fit")}));
    auto uri = pdf.makeIndirectObject(
        Handle::parse("<< /Type /Annot /Subtype /Link /Rect [0 40 10 50] /A << /S /URI /URI (https://example.org) >> >>"));
    auto widget = pdf.makeIndirectObject(
        Handle::parse("<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [0 60 10 70] >>"));
    for (auto a : {to_page2, to_page3, uri, widget}) {
      // /P ties every annotation to the template page. Composing has to point it at the new page,
      // which the mode test checks.
      a.replaceKey("/P", pages[0]);
      annots.appendItem(a);
    }
    pages[0].replaceKey("/Annots", annots);
    pages[1].replaceKey("/Annots", Handle::newInteger(5));  // not an array: nothing carried
  });
}

// Runs one plan under the three modes. The first two output pages both come from the annotated
// template page, so each needs annotations that belong to it alone.
TEST(Compose, AnnotationsPerMode) {
  TempDir dir;
  const std::string tpl = dir.file("tpl.pdf"), ovl = dir.file("ovl.pdf"), out = dir.file("out.pdf");
  make_annotated_template(tpl);
  make_pdf(ovl, text_pages("O", 1));
  TemplateCatalog catalog;
  ASSERT_TRUE(catalog.insert({"t", tpl, std::nullopt}));
  // The template's page 2 becomes output page 3; its page 3 never reaches the output.
  const std::vector<ComposePlanItem> plan = {{"t", 0, 0, 0, 0}, {"t", 0, 0, 0, 0}, {"t", 1, 0, 0, 0}};
  struct Case {
    AnnotationMode mode;
    std::vector<std::string> subtypes;
  };
  // The template page offers four annotations in the order link to page 2, link to page 3, URI
  // link, widget. The link to page 3 is dropped as its target is not in the output, which leaves
  // two links, and `CarryWidgets` adds the widget after them.
  for (const auto& c : std::vector<Case>{{AnnotationMode::None, {}},
                                         {AnnotationMode::LinkOnly, {"/Link", "/Link"}},
                                         {AnnotationMode::CarryWidgets, {"/Link", "/Link", "/Widget"}}}) {
    SCOPED_TRACE(annotation_mode_name(c.mode));
    ASSERT_TRUE(compose_overlay_with_template_catalog_with_annotation_mode(catalog, ovl, out, plan, c.mode));
    ASSERT_TRUE(qpdf_check(out));
    auto opened = open_pdf(out);
    auto pages = opened.pages();
    ASSERT_EQ(pages.size(), 3u);
    // This page comes from the template page whose /Annots is the integer 5. The key must be
    // absent altogether, not copied as it was.
    EXPECT_FALSE(pages[2].hasKey("/Annots"));
    for (int p = 0; p < 2; ++p) {
      std::vector<std::string> subtypes;
      auto annots = pages[p].getKey("/Annots");
      // Under `None` there is no /Annots array, so the `isArray` test ends the loop at once and
      // the empty list matches the expected one.
      for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i) {
        auto a = annots.getArrayItem(i);
        subtypes.push_back(a.getKey("/Subtype").getName());
        EXPECT_EQ(a.getKey("/P").getObjGen(), pages[p].getObjGen());
        // The link to template page 2 now points at output page 3; the link to page 3 is gone.
        if (a.hasKey("/Dest")) {
          EXPECT_EQ(a.getKey("/Dest").getArrayItem(0).getObjGen(), pages[2].getObjGen());
        }
      }
      EXPECT_EQ(subtypes, c.subtypes);
    }
    // Reads the file again with a separate Python script in the mode that carries the most. The
    // third line ends after its last bar because that page has no annotations.
    if (c.mode == AnnotationMode::CarryWidgets) {
      EXPECT_EQ(run_output("python3 '" + std::string(VD_SOURCE_DIR) + "/tests/cpp/finalize/check_finalized.py' '" +
                           out + "'"),
                "/VD_OVL_1 /VD_TPL_1 | stream | /Link@page /Link@page /Widget@page\n"
                "/VD_OVL_2 /VD_TPL_2 | stream | /Link@page /Link@page /Widget@page\n"
                "/VD_OVL_3 /VD_TPL_3 | stream | \n");
    }
    // No template page is dragged in as an orphan: three pages' worth of page dictionaries only.
    size_t page_dicts = 0;
    // `isDictionary` is tested first so that `isPageObject` is asked only of dictionaries; each
    // match adds one to the count.
    for (auto& obj : opened.pdf->getAllObjects()) page_dicts += obj.isDictionary() && obj.isPageObject();
    EXPECT_EQ(page_dicts, 3u);
  }
}

// The template's box starts away from the origin and its rotation is inherited, so composing has
// to keep the coordinates and also find a value that is not on the page itself.
TEST(Compose, RotatedAndOffsetTemplatesKeepTheirFrame) {
  TempDir dir;
  const std::string tpl = dir.file("tpl.pdf"), ovl = dir.file("ovl.pdf"), out = dir.file("out.pdf");
  PageSpec rotated = content_page("1 0 0 rg 100 100 50 50 re f\n");
  // The box is 300 wide and 200 high with its lower-left corner at (100, 100), exactly where the
  // 50 by 50 red square sits.
  rotated.media_box = {100, 100, 400, 300};
  rotated.rotate = 90;
  make_pdf(tpl, {rotated}, [](QPDF& pdf) {
    // The rotation is inherited from the page tree.
    auto page = pdf.getAllPages().front();
    // `make_pdf` has put the spec's /Rotate on the page. It must go, or the page would have its
    // own value and the inherited one would not be tested.
    page.removeKey("/Rotate");
    pdf.getRoot().getKey("/Pages").replaceKey("/Rotate", Handle::newInteger(90));
  });
  make_pdf(ovl, text_pages("O", 1));
  TemplateCatalog catalog;
  ASSERT_TRUE(catalog.insert({"t", tpl, std::nullopt}));
  ASSERT_TRUE(compose_overlay_with_template_catalog_with_annotation_mode(catalog, ovl, out, {{"t", 0, 0, 0, 0}},
                                                                         AnnotationMode::None));
  ASSERT_TRUE(qpdf_check(out));
  auto opened = open_pdf(out);
  auto page = opened.pages().front();
  // `getKey` looks only at the page's own dictionary, so this passes only if the rotation was
  // written onto the output page.
  EXPECT_EQ(page.getKey("/Rotate").getIntValue(), 90);
  EXPECT_EQ(page.getKey("/MediaBox").unparse(), "[ 100 100 400 300 ]");
  // A form is clipped to its /BBox. The box must keep the template's coordinates, since the form
  // is placed without a shift and its content is drawn from 100 upwards.
  EXPECT_EQ(page.getKey("/Resources").getKey("/XObject").getKey("/VD_TPL_1").getDict().getKey("/BBox").unparse(),
            "[ 100 100 400 300 ]");
  // The page shows what the template page shows: turned a quarter clockwise, its bottom-left red square comes
  // out at the top-left.
  for (const auto& file : {tpl, out}) {
    // At 72 dpi one point is one pixel. The turned square covers the top-left 50 by 50 pixels, so
    // the single pixel cut out at (10, 10) lies inside it. The last three bytes of the PPM are its
    // red, green and blue.
    const std::string ppm = run_output("pdftoppm -r 72 -x 10 -y 10 -W 1 -H 1 '" + file + "'");
    // Without this, empty tool output would make `size() - 3` wrap around and `substr` throw.
    ASSERT_GE(ppm.size(), 3u);
    // The length is given because the literal holds zero bytes, at which an ordinary conversion
    // from a C string would stop.
    EXPECT_EQ(ppm.substr(ppm.size() - 3), std::string("\xff\x00\x00", 3)) << file;
  }
}

}  // namespace
}  // namespace vellumdex::finalize::test
