/*
 * Builds small PDFs in memory with QPDF, writes them to bytes and checks the command pages read
 * back from them. Cases cover page boxes, inheritance from the page tree, sharing of images, fonts
 * and forms, error texts and the content budget. Most tests use `pdf_bytes_to_command_pages`,
 * which returns all pages together; the font and form test uses `for_each_pdf_command_page`, whose
 * `PdfPageReading` also carries counters. Going through bytes matters, because sharing then rests
 * on the references in the file and not on handles the test still holds.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "finalize/pdf_page_commands.h"
#include "finalize/pdf_stream_read.h"
#include "pdf_read_test_support.h"

namespace vellumdex::finalize {
namespace {

namespace cmd = canvas::cmd;
using canvas::Command;
using Handle = QPDFObjectHandle;

// A PDF whose page tree is written out by hand: `kids` are page dictionaries (text with "CONTENT" standing for
// a content stream of `content`), `pages_extra` goes into the /Pages node.
std::string make_pdf(const std::vector<std::string>& kids, const std::string& content,
                     const std::string& pages_extra = "") {
  QPDF pdf;
  pdf.emptyPDF();
  // Handles refer to the object itself, so changes made through `pages` reach the document without
  // storing it back.
  Handle pages = pdf.getRoot().getKey("/Pages");
  std::vector<Handle> kid_handles;
  for (const auto& k : kids) {
    // Each page gets a stream of its own with the same content, so pages made here share no
    // content object.
    Handle stream = Handle::newStream(&pdf, content);
    Handle page = pdf.makeIndirectObject(Handle::parse(&pdf, k));
    page.replaceKey("/Contents", stream);
    page.replaceKey("/Parent", pages);
    kid_handles.push_back(page);
  }
  pages.replaceKey("/Kids", Handle::newArray(kid_handles));
  pages.replaceKey("/Count", Handle::newInteger(static_cast<long long>(kids.size())));
  if (!pages_extra.empty()) {
    Handle extra = Handle::parse(&pdf, pages_extra);
    // These keys are set last, so an entry in `pages_extra` would replace /Kids or /Count as well
    // as add new keys.
    for (const auto& key : extra.getKeys()) pages.replaceKey(key, extra.getKey(key));
  }
  QPDFWriter w(pdf);
  w.setOutputMemory();
  w.write();
  auto buf = w.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
}

TEST(PdfPageCommands, PagesSizesAndTheBoxOrigin) {
  auto r = pdf_bytes_to_command_pages(
      make_pdf({"<< /Type /Page /MediaBox [100 100 300 400] >>", "<< /Type /Page >>"}, "110 120 m 130 140 l S"));
  ASSERT_TRUE(r) << r.error().payload();
  ASSERT_EQ(r->pages.size(), 2u);
  // Sizes are differences of the box corners: 300 - 100 = 200 wide and 400 - 100 = 300 high. The
  // point (110, 120) then lands at x = 110 - 100 = 10 and y = 300 - (120 - 100) = 280.
  const auto& first = r->pages[0];
  EXPECT_EQ(first.width, Pt::from_f32(200));
  EXPECT_EQ(first.height, Pt::from_f32(300));
  // The box's lower-left corner (100, 100) is the image's origin.
  EXPECT_EQ(first.commands[0], Command(cmd::MoveTo{Pt::from_f32(10), Pt::from_f32(280)}));
  // No box anywhere: a letter page.
  EXPECT_EQ(r->pages[1].width, Pt::from_f32(612));
  EXPECT_EQ(r->pages[1].height, Pt::from_f32(792));
  // With the origin at zero only the flip is left: 792 - 120 = 672.
  EXPECT_EQ(r->pages[1].commands[0], Command(cmd::MoveTo{Pt::from_f32(110), Pt::from_f32(672)}));
}

TEST(PdfPageCommands, TheCropBoxIsCutToTheMediaBox) {
  struct Case {
    const char* page;
    float width, height, move_x, move_y;  // the page size and where the point (110, 120) lands
  };
  // In the first case the crop box lies inside the media box and sets both size and origin: 200 -
  // 105 = 95 by 300 - 110 = 190, with the point at x = 110 - 105 = 5 and y = 190 - (120 - 110) =
  // 180. The other two give the plain media box result.
  const Case cases[] = {
      {"<< /Type /Page /MediaBox [100 100 300 400] /CropBox [105 110 200 300] >>", 95, 190, 5, 180},
      // A crop box reaching past the media box shows only the media box.
      {"<< /Type /Page /MediaBox [100 100 300 400] /CropBox [0 0 1000 1000] >>", 200, 300, 10, 280},
      // A crop box wholly outside the media box is ignored.
      {"<< /Type /Page /MediaBox [100 100 300 400] /CropBox [500 500 600 600] >>", 200, 300, 10, 280},
  };
  for (const auto& c : cases) {
    auto r = pdf_bytes_to_command_pages(make_pdf({c.page}, "110 120 m 130 140 l S"));
    ASSERT_TRUE(r) << r.error().payload();
    const auto& page = r->pages.at(0);
    EXPECT_EQ(page.width, Pt::from_f32(c.width)) << c.page;
    EXPECT_EQ(page.height, Pt::from_f32(c.height)) << c.page;
    EXPECT_EQ(page.commands.at(0), Command(cmd::MoveTo{Pt::from_f32(c.move_x), Pt::from_f32(c.move_y)})) << c.page;
  }
}

TEST(PdfPageCommands, ResourcesAndBoxesAreInheritedFromThePageTree) {
  // The page's own box has three numbers and is unusable, so the one from the /Pages node applies.
  // The page has no /Resources either, so /F1 must be found through the parent.
  auto r = pdf_bytes_to_command_pages(make_pdf(
      {"<< /Type /Page /MediaBox [0 0 1] >>"}, "BT /F1 10 Tf ET",
      "<< /MediaBox [0 0 200 100] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >> >> >>"));
  ASSERT_TRUE(r) << r.error().payload();
  ASSERT_EQ(r->pages.size(), 1u);
  EXPECT_EQ(r->pages[0].width, Pt::from_f32(200));
  // The command carries the /BaseFont name and not the resource name F1.
  EXPECT_EQ(r->pages[0].commands[0], Command(cmd::SetFontName{"Courier"}));
}

// Serializes a document built by a test. Indirect objects are written once and referred to by
// number, while direct ones are written inside each holder; the sharing tests depend on that
// difference.
std::string written(QPDF& pdf) {
  QPDFWriter w(pdf);
  w.setOutputMemory();
  w.write();
  auto buf = w.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
}

TEST(PdfPageCommands, WhatPagesShareIsReadOnceAndPageSizedFormBoxesClipNothing) {
  QPDF pdf;
  pdf.emptyPDF();
  // Makes a stream and copies the entries of `dict` into its dictionary one by one, so what QPDF
  // keeps there itself is not lost.
  auto stream = [&](const std::string& data, const std::string& dict) {
    Handle s = Handle::newStream(&pdf, data);
    Handle d = Handle::parse(&pdf, dict);
    for (const auto& key : d.getKeys()) s.getDict().replaceKey(key, d.getKey(key));
    return pdf.makeIndirectObject(s);
  };
  // Spells a reference for use in parsed text, so the handle must already be indirect and belong
  // to `pdf`.
  auto ref = [](Handle h) { return std::to_string(h.getObjectID()) + " 0 R"; };
  // The body only begins like a JPEG. That is enough here, since the bytes go into a data URI and
  // the test compares no pixels.
  Handle jpeg = stream(std::string("\xff\xd8\xff\xe0 jpeg body", 14),
                       "<< /Subtype /Image /Width 1 /Height 1 /Filter /DCTDecode >>");
  // Both forms paint a 300 by 300 square, larger than the page. The box of `whole` equals the
  // page, so clipping to it would change nothing; that of `part` cuts the square to 50 by 50 and
  // needs a clip.
  Handle whole = stream("0 0 1 rg 0 0 300 300 re f", "<< /Subtype /Form /BBox [0 0 200 100] >>");
  Handle part = stream("0 1 0 rg 0 0 300 300 re f", "<< /Subtype /Form /BBox [0 0 50 50] >>");
  // One indirect object serves all five pages, which lets the reader recognize the resources as
  // the same.
  Handle resources = pdf.makeIndirectObject(Handle::parse(
      &pdf, "<< /XObject << /J " + ref(jpeg) + " /Whole " + ref(whole) + " /Part " + ref(part) + " >> >>"));
  Handle pages = pdf.getRoot().getKey("/Pages");
  std::vector<Handle> kids;
  for (int i = 0; i < 5; ++i) {
    Handle page = pdf.makeIndirectObject(Handle::parse(&pdf, "<< /Type /Page /MediaBox [0 0 200 100] >>"));
    page.replaceKey("/Resources", resources);
    // The q and Q keep the image's scale of 10 away from the forms, whose boxes would otherwise be
    // scaled too and no longer compare with the page as intended.
    page.replaceKey("/Contents", Handle::newStream(&pdf, "q 10 0 0 10 5 5 cm /J Do Q /Whole Do /Part Do"));
    page.replaceKey("/Parent", pages);
    kids.push_back(page);
  }
  pages.replaceKey("/Kids", Handle::newArray(kids));
  pages.replaceKey("/Count", Handle::newInteger(5));

  auto r = pdf_bytes_to_command_pages(written(pdf));
  ASSERT_TRUE(r) << r.error().payload();
  ASSERT_EQ(r->pages.size(), 5u);
  const std::string* first_uri = nullptr;
  for (const auto& page : r->pages) {
    EXPECT_EQ(page.commands, r->pages[0].commands);
    std::vector<const cmd::DrawImage*> images;
    size_t clips = 0;
    for (const auto& c : page.commands) {
      if (auto* d = c.get_if<cmd::DrawImage>()) images.push_back(d);
      clips += c.is<cmd::ClipPath>();
    }
    ASSERT_EQ(images.size(), 1u);
    // The JPEG became one data URI for the whole file: every page's drawing holds the same text.
    if (!first_uri) first_uri = &images[0]->resource_id.str();
    // Compares addresses, not text: equal copies would pass a string comparison while still using
    // memory per page. The pointer stays valid because `r` holds all pages until the test ends.
    EXPECT_EQ(&images[0]->resource_id.str(), first_uri);
    // Only the form whose box is smaller than the page clips.
    EXPECT_EQ(clips, 1u);
  }
}

// Fonts and forms are read once per document however often a form is drawn and however its font is held: a page
// draws a form four times, which draws the next four times, four levels down to the forms showing "x" (256 draws
// of those). The page holds fonts of its own, which the forms see beneath their own resources.
TEST(PdfPageCommands, FormsDrawnOverAndOverReadTheirFontsAndContentOnce) {
  const std::string helvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  struct LastLevel {
    std::string xobjects;  // the /XObject entries of the level above
    std::string draws;     // its content
  };
  struct Case {
    const char* name;
    std::function<LastLevel(QPDF&)> last_level;  // adds the forms showing "x"
    uint64_t fonts, forms;                       // resolved, read
    const char* drawn_font;
  };
  // Makes a form XObject. Empty `resources` leave the key out entirely, which is how the last case
  // makes a form that must look to the page for its font.
  auto form = [](QPDF& pdf, const std::string& content, const std::string& resources) {
    Handle s = Handle::newStream(&pdf, content);
    s.getDict().replaceKey("/Subtype", Handle::newName("/Form"));
    s.getDict().replaceKey("/BBox", Handle::parse(&pdf, "[0 0 100 100]"));
    if (!resources.empty()) s.getDict().replaceKey("/Resources", Handle::parse(&pdf, resources));
    return pdf.makeIndirectObject(s);
  };
  auto ref = [](Handle h) { return std::to_string(h.getObjectID()) + " 0 R"; };
  // The usual last level: one form, drawn four times by the level above.
  auto four_times = [&](QPDF& pdf, const std::string& content, const std::string& resources) {
    return LastLevel{"/L " + ref(form(pdf, content, resources)), "/L Do /L Do /L Do /L Do"};
  };
  // The page holds two fonts, P1 and P2, and both are resolved although P2 is never used. A font
  // in the forms makes three. Forms are one leaf plus three levels above it, so four, or five when
  // there are two leaves. The first case names its font P1 like the page's, so Helvetica shows
  // that the form's own entry wins.
  const Case cases[] = {
      {"font held directly, named as a page font it shadows",
       [&](QPDF& pdf) { return four_times(pdf, "BT /P1 12 Tf (x) Tj ET", "<< /Font << /P1 " + helvetica + " >> >>"); },
       3, 4, "Helvetica"},
      {"font held by reference",
       [&](QPDF& pdf) {
         Handle font = pdf.makeIndirectObject(Handle::parse(&pdf, helvetica));
         return four_times(pdf, "BT /F3 12 Tf (x) Tj ET", "<< /Font << /F3 " + ref(font) + " >> >>");
       },
       3, 4, "Helvetica"},
      {"two forms sharing one resources object that holds the font directly",
       [&](QPDF& pdf) {
         Handle res = pdf.makeIndirectObject(Handle::parse(&pdf, "<< /Font << /F3 " + helvetica + " >> >>"));
         // Each call makes a new form that points to the same `res`, so the direct font inside is
         // reached through two forms but must be resolved once.
         auto sharing = [&] {
           Handle f = form(pdf, "BT /F3 12 Tf (x) Tj ET", "");
           f.getDict().replaceKey("/Resources", res);
           return ref(f);
         };
         // Four draws again, split between two forms, so the total of 256 stays the same.
         return LastLevel{"/L " + sharing() + " /M " + sharing(), "/L Do /M Do /L Do /M Do"};
       },
       3, 5, "Helvetica"},
      {"no font of its own: the page's, four forms up",
       [&](QPDF& pdf) { return four_times(pdf, "BT /P1 12 Tf (x) Tj ET", ""); }, 2, 4, "Times-Roman"},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh document, since handles belong to the QPDF that made them and the
    // counters must start from nothing.
    QPDF pdf;
    pdf.emptyPDF();
    const LastLevel last = c.last_level(pdf);
    Handle level = form(pdf, last.draws, "<< /XObject << " + last.xobjects + " >> >>");
    // Builds from the inside out: each pass wraps the previous level in a form that draws it four
    // times. With the level above the leaves, that gives three nested forms.
    for (int i = 0; i < 2; ++i)
      level = form(pdf, "/N Do /N Do /N Do /N Do", "<< /XObject << /N " + ref(level) + " >> >>");
    Handle page = pdf.makeIndirectObject(Handle::parse(&pdf, "<< /Type /Page /MediaBox [0 0 200 200] >>"));
    page.replaceKey("/Resources",
                    Handle::parse(&pdf, "<< /Font << /P1 << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >> "
                                        "/P2 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >> "
                                        "/XObject << /A " + ref(level) + " >> >>"));
    // The fourth factor: 4 * 4 * 4 * 4 = 256 draws of the leaves.
    page.replaceKey("/Contents", Handle::newStream(&pdf, "/A Do /A Do /A Do /A Do"));
    Handle pages = pdf.getRoot().getKey("/Pages");
    page.replaceKey("/Parent", pages);
    pages.replaceKey("/Kids", Handle::newArray({page}));
    pages.replaceKey("/Count", Handle::newInteger(1));

    // Declared out here because the counters are read after all pages have been handed over.
    PdfPageReading reading;
    size_t shown = 0, in_font = 0;
    // Pages come one at a time by rvalue. The callback adds to the totals and returns success so
    // that reading goes on.
    auto r = for_each_pdf_command_page(written(pdf), reading, [&](PdfCommandPage&& drawn) -> Result<void> {
      for (const Command& command : drawn.commands) {
        if (auto* text = command.get_if<cmd::DrawString>()) shown += text->text == "x";
        if (auto* font = command.get_if<cmd::SetFontName>()) in_font += font->name == c.drawn_font;
      }
      return {};
    });
    ASSERT_TRUE(r) << c.name << ": " << r.error().payload();
    EXPECT_EQ(shown, 256u) << c.name;
    // The font must be set at every draw even though it is resolved once, so reuse may not drop
    // commands from the output.
    EXPECT_EQ(in_font, 256u) << c.name;
    EXPECT_EQ(reading.counts.fonts_resolved, c.fonts) << c.name;
    EXPECT_EQ(reading.counts.forms_read, c.forms) << c.name;
  }
}

TEST(PdfPageCommands, FailuresAreRasterErrors) {
  // One input is no PDF at all, the other a well-formed file with an empty page tree.
  for (const std::string& bad : {std::string("not a pdf at all"), make_pdf({}, "")}) {
    auto r = pdf_bytes_to_command_pages(bad);
    ASSERT_FALSE(r);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(r.error().payload().rfind("pdf raster error: ", 0), 0u) << r.error().payload();
  }
  EXPECT_EQ(pdf_bytes_to_command_pages(make_pdf({}, "")).error().payload(), "pdf raster error: no pages");
  // The parenthesis never closes, so the string swallows the Tj. The error in one page's content
  // fails the whole read, and its message must still name the cause.
  auto bad_content = pdf_bytes_to_command_pages(make_pdf({"<< /Type /Page >>"}, "(unterminated Tj"));
  ASSERT_FALSE(bad_content);
  EXPECT_NE(bad_content.error().payload().find("unterminated string"), std::string::npos);
}

// Page content past the page's budget is refused before it fills memory, whether it comes from the page's own
// streams or from a form drawn many times.
TEST(PdfPageCommands, ContentPastThePageBudgetIsRefused) {
  // Built from the constant, so the expected text follows a change of the limit.
  const std::string over = "pdf raster error: page content larger than " + std::to_string(kMaxPageContentBytes) + " bytes";
  QPDF pdf;
  pdf.emptyPDF();
  Handle pages = pdf.getRoot().getKey("/Pages");
  // A form of 1 MiB (a path and spaces), compressed to a few kilobytes.
  const std::string form_content = "0 0 m 10 10 l S" + std::string((size_t(1) << 20) - 15, ' ');
  Handle form = Handle::newStream(&pdf, form_content);
  form.getDict().replaceKey("/Subtype", Handle::newName("/Form"));
  form.getDict().replaceKey("/BBox", Handle::parse(&pdf, "[0 0 612 792]"));
  form = pdf.makeIndirectObject(form);
  // Makes a page but does not add it to /Kids; the loop below does that, one case at a time.
  auto add_page = [&](Handle contents) {
    Handle page = pdf.makeIndirectObject(Handle::parse(&pdf, "<< /Type /Page >>"));
    page.replaceKey("/Resources", Handle::parse(&pdf, "<< /XObject << /A " + std::to_string(form.getObjectID()) + " 0 R >> >>"));
    page.replaceKey("/Contents", contents);
    page.replaceKey("/Parent", pages);
    return page;
  };
  auto draws = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "/A Do\n";
    return s;
  };
  Handle bomb = Handle::newStream(&pdf);
  // The data is already compressed, so it is stored as it is with its filter named and no decode
  // parameters. It inflates to one byte more than the budget, the smallest excess there is.
  bomb.replaceStreamData(test::deflated_zeros(kMaxPageContentBytes + 1), Handle::newName("/FlateDecode"),
                         Handle::newNull());
  struct Case {
    Handle contents;
    std::string error;  // empty: the page renders
  };
  // Draw counts are tied to the 1 MiB form: 31 draws stay within the budget and 33 exceed it, with
  // room on both sides for the page's own few bytes of operators. A change of the budget means
  // changing these counts.
  const std::vector<Case> cases = {
      {bomb, over},
      // The bomb as the second stream of an array: the budget spans the page's streams.
      {Handle::newArray({Handle::newStream(&pdf, "0 0 m"), bomb}), over},
      {Handle::newStream(&pdf, draws(31)), ""},
      // A form counts at every draw, though it is decoded once.
      {Handle::newStream(&pdf, draws(33)), over},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Replacing /Kids drops the page of the previous case from the tree, and QPDF writes only what
    // can be reached, so each file holds one page.
    pages.replaceKey("/Kids", Handle::newArray({add_page(cases[i].contents)}));
    pages.replaceKey("/Count", Handle::newInteger(1));
    auto r = pdf_bytes_to_command_pages(written(pdf));
    if (cases[i].error.empty()) {
      ASSERT_TRUE(r) << i << ": " << r.error().payload();
      EXPECT_FALSE(r->pages[0].commands.empty());
    } else {
      ASSERT_FALSE(r) << i;
      EXPECT_EQ(r.error().payload(), cases[i].error) << i;
    }
  }
}

}  // namespace
}  // namespace vellumdex::finalize
