/*
 * Overlay building turns the engine's header, footer and watermark settings into documents that
 * run page by page beside the body document. Each test configures a builder, builds an engine,
 * passes a body of mostly blank pages through one helper, and inspects the commands or strings
 * that come back. Text templates, HTML snippets laid out by a callback, the choice between overlay
 * and background layer, and the counting of missing glyphs are covered. The callbacks are fakes
 * that record their calls, so the tests can tell how often layout ran.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/temp_dir.h"
#include "engine/overlays.h"

using namespace vellumdex;
using namespace vellumdex::canvas;
using namespace vellumdex::engine;
using types::Pt;
using vellumdex::testing_support::TempDir;

namespace {

const Size kA4{Pt::from_millis(595'280), Pt::from_millis(841'890)};
using Texts = std::optional<std::string>;

// Blank pages without commands; n may be 0, which gives a document with a size but no pages.
Document pages(size_t n) { return Document{kA4, std::vector<Page>(n)}; }

// The builder is taken by value, so a test can pass its own, change it afterwards and build a
// second engine. A failed build is not reported separately here: the result is unwrapped at once.
VellumDex build(VellumDexBuilder b) { return std::move(b).build().value(); }

// The DrawString texts of each overlay page.
std::vector<std::vector<std::string>> texts(const std::optional<Document>& d) {
  // A missing document and one with no pages both give an empty list; a test that must tell them
  // apart checks the optional itself.
  std::vector<std::vector<std::string>> out;
  if (!d) return out;
  for (const Page& p : d->pages) {
    std::vector<std::string> page;
    for (const Command& c : p.commands) {
      // Other commands are skipped, so the expected lists hold only visible strings. A page
      // without any string still adds an empty inner list, which keeps list positions equal to
      // page positions.
      if (const auto* s = c.get_if<cmd::DrawString>()) page.push_back(s->text);
    }
    out.push_back(page);
  }
  return out;
}

// The default renderer is an empty std::function, which would throw if called, so it suits only
// tests whose settings need no HTML layout.
OverlayDocuments overlays(const VellumDex& e, const Document& d, const HtmlSnippetRenderer& r = {},
                          glyph_report::MissingGlyphReport* report = nullptr) {
  return build_overlay_documents(e, d, nullptr, report, r);
}

}  // namespace

TEST(Overlays, NothingConfiguredGivesNoDocuments) {
  const OverlayDocuments o = overlays(build({}), pages(2));
  EXPECT_FALSE(o.overlay || o.background);
}

TEST(Overlays, TemplateChoicePerPage) {
  VellumDexBuilder b;
  // The three texts are for the first page, the pages between and the last page. On three pages,
  // page 1 gets "one", page 2 gets "mid 2" and page 3 gets "end".
  b.set_page_header("one", "mid {page}", "end", "Helvetica", 10, 20, 9, {});
  b.set_page_footer(std::nullopt, "foot {page}/{pages}", std::nullopt, "Helvetica", 10, 24, 9, {});
  const VellumDex all = build(b);
  EXPECT_EQ(texts(overlays(all, pages(3)).overlay),
            (std::vector<std::vector<std::string>>{{"one", "foot 1/3"}, {"mid 2", "foot 2/3"}, {"end", "foot 3/3"}}));

  b.set_page_header(std::nullopt, "each", std::nullopt, "Helvetica", 10, 20, 9, {});
  const VellumDex each_only = build(b);
  // Header and footer differ when the first text is unset: page 1 stays without a header, while
  // the footer uses its middle text there. With the last text unset, both fall back to the middle
  // one on page 3.
  EXPECT_EQ(texts(overlays(each_only, pages(3)).overlay),
            (std::vector<std::vector<std::string>>{{"foot 1/3"}, {"each", "foot 2/3"}, {"each", "foot 3/3"}}));
  // A single page is first and last at once, and the first-page rule wins: the header's middle
  // text is not used.
  EXPECT_EQ(texts(overlays(each_only, pages(1)).overlay), (std::vector<std::vector<std::string>>{{"foot 1/1"}}));

  // Configured texts on a body without pages still give a document, just an empty one, unlike an
  // engine with nothing configured.
  const OverlayDocuments none = overlays(each_only, pages(0));
  ASSERT_TRUE(none.overlay);
  EXPECT_TRUE(none.overlay->pages.empty());
}

TEST(Overlays, FooterSitsAboveTheBottomEdge) {
  VellumDexBuilder b;
  b.set_page_footer("f", std::nullopt, std::nullopt, "Helvetica", 36, 24, 9, {});
  const OverlayDocuments o = overlays(build(b), pages(1));
  const auto& cs = o.overlay->pages[0].commands;
  // A footer artifact of the page: marked on tagged pages only.
  ASSERT_EQ(cs.size(), 6u);
  EXPECT_EQ(cs[0], Command(cmd::BeginArtifact{"Footer", true, true}));
  // The string's y is counted from the top edge: 841.890 page height - 24 offset - 9 font size =
  // 808.890 pt.
  EXPECT_EQ(cs[4].get<cmd::DrawString>().y.to_millis(), 808'890);
  EXPECT_EQ(cs[5], Command(cmd::EndMarkedContent{}));
}

TEST(Overlays, HtmlHeaderIsLaidOutOncePerDistinctText) {
  std::vector<std::string> rendered;
  // Records each text it is given and echoes it as a single string. The expectations inside run on
  // every call, so each layout is checked for page size, frame size and opacity.
  const HtmlSnippetRenderer renderer = [&](std::string_view html, Size page, Size frame, bool transparent,
                                           glyph_report::MissingGlyphReport*) {
    rendered.emplace_back(html);
    EXPECT_EQ(page, kA4);
    EXPECT_EQ(frame, (Size{Pt::new_pt(500), Pt::new_pt(30)}));
    EXPECT_FALSE(transparent);
    return std::vector<Command>{cmd::DrawString{Pt(), Pt(), std::string(html)}};
  };
  VellumDexBuilder b;
  b.set_page_header_html(std::nullopt, "<p style='letter-spacing:2px'>Page {page}</p>", std::nullopt, 40, 10, 500, 30);
  b.set_page_header("text", "text", "text", "Helvetica", 1, 1, 9, {});  // ignored beside the HTML header
  const OverlayDocuments o = overlays(build(b), pages(5), renderer);
  // The page number is in the text before layout: each page's own text is laid out (and only once each).
  EXPECT_EQ(rendered.size(), 4u);  // pages 2 to 5; page 1 has no "first"
  EXPECT_EQ(rendered[0], "<p style='letter-spacing:2px'>Page 2</p>");
  const auto& page2 = o.overlay->pages[1].commands;
  ASSERT_EQ(page2.size(), 8u);
  // The form is defined inside the running element's artifact, where it is drawn.
  EXPECT_EQ(page2[0], Command(cmd::BeginArtifact{"Header", true, true}));
  const auto& form = page2[1].get<cmd::DefineForm>();
  // The form's name is derived from the text after {page} is filled in. Equal texts thus share a
  // name, while page 3, whose text differs, must get another one.
  EXPECT_EQ(form.resource_id, header_form_name(rendered[0]));
  // The frame's offset is applied by this translation alone, so the clip and the form that follow
  // both start at the origin.
  EXPECT_EQ(page2[3], Command(cmd::Translate{Pt::new_pt(40), Pt::new_pt(10)}));
  EXPECT_EQ(page2[4], Command(cmd::ClipRect{Pt(), Pt(), Pt::new_pt(500), Pt::new_pt(30)}));
  EXPECT_EQ(page2[5], Command(cmd::DrawForm{Pt(), Pt(), Pt::new_pt(500), Pt::new_pt(30), form.resource_id}));
  EXPECT_EQ(page2[7], Command(cmd::EndMarkedContent{}));
  // With no HTML for the first page, page 1 gets no artifact marks at all, and the plain text
  // header does not step in.
  EXPECT_TRUE(o.overlay->pages[0].commands.empty());
  EXPECT_NE(o.overlay->pages[2].commands[1].get<cmd::DefineForm>().resource_id, form.resource_id);

  // The renderer holds this list by reference, so it must be emptied before the second engine's
  // layouts are counted.
  rendered.clear();
  VellumDexBuilder fixed;
  fixed.set_page_header_html("<b>Same</b>", "<b>Same</b>", "<b>Same</b>", 0, 0, 500, 30);
  const OverlayDocuments same = overlays(build(fixed), pages(4), renderer);
  EXPECT_EQ(rendered.size(), 1u);
  // Page 4 still carries its own form definition although layout ran just once for the four pages:
  // the laid-out result is reused, not the page's command list omitted.
  EXPECT_EQ(same.overlay->pages[3].commands[1].get<cmd::DefineForm>().resource_id, header_form_name("<b>Same</b>"));
}

TEST(Overlays, BackgroundWatermarkMovesOnTopOfFullPageBackgrounds) {
  TempDir dir;
  VellumDexBuilder b;
  WatermarkSpec wm = WatermarkSpec::text("W");
  wm.layer = WatermarkLayer::Background;
  b.set_watermark(wm);
  b.debug_log_path = (dir / "debug.log").string();
  const VellumDex e = build(b);

  Document covered = pages(3);
  // One page decides for the whole document: a rectangle from the origin on page 3 counts as a
  // full-page background even at 595 by 800 pt on a 595.28 by 841.89 pt page, and the watermark
  // moves to the overlay on all three pages.
  covered.pages[2].commands.push_back(cmd::DrawRect{Pt(), Pt(), Pt::new_pt(595), Pt::new_pt(800)});
  const OverlayDocuments on_top = overlays(e, covered);
  EXPECT_FALSE(on_top.background);
  EXPECT_EQ(texts(on_top.overlay), (std::vector<std::vector<std::string>>{{"W"}, {"W"}, {"W"}}));

  Document shifted = pages(3);
  // The same rectangle moved 21 pt to the right no longer counts as covering the page, so the
  // watermark stays below the body.
  shifted.pages[0].commands.push_back(cmd::DrawRect{Pt::new_pt(21), Pt(), Pt::new_pt(595), Pt::new_pt(800)});
  const OverlayDocuments below = overlays(e, shifted);
  EXPECT_FALSE(below.overlay);
  ASSERT_TRUE(below.background);
  EXPECT_EQ(below.background->pages.size(), 3u);

  e.debug_log()->flush();
  std::ifstream in(dir / "debug.log");
  std::stringstream log;
  log << in.rdbuf();
  // The whole log is compared: the move is recorded once, not once per page, and the second call,
  // where nothing moved, adds no line.
  EXPECT_EQ(log.str(), R"({"type":"jit.watermark","layer":"background","fallback":"overlay","reason":"body_background"})"
                       "\n");
}

TEST(Overlays, MissingGlyphsAreCountedOncePerPage) {
  VellumDexBuilder b;
  b.register_font_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // The three bytes are the UTF-8 form of U+4E00, a character this font cannot show.
  b.set_page_footer(std::nullopt, "\xE4\xB8\x80 {page}", std::nullopt, "DejaVu Sans", 10, 24, 9, {});
  glyph_report::MissingGlyphReport report;
  overlays(build(b), pages(3), {}, &report);
  ASSERT_TRUE(report.contains(U'\u4e00'));
  EXPECT_EQ(report.at(U'\u4e00').count, 3u);
  // Three pages raise the count to 3, but the way it was met is listed once because it is the same
  // each time.
  ASSERT_EQ(report.at(U'\u4e00').ways.size(), 1u);
  EXPECT_EQ(report.at(U'\u4e00').ways[0].font_option, "footer_font_name");
}

TEST(Overlays, AnHtmlHeaderLaidOutOnceCountsItsMissingCharactersOnEveryPage) {
  size_t laid_out = 0;
  const HtmlSnippetRenderer renderer = [&](std::string_view html, Size, Size, bool,
                                           glyph_report::MissingGlyphReport* report) {
    ++laid_out;
    const std::string_view fonts[] = {"F"};
    // The report is null when the caller asked for none, as in the second run below.
    if (report != nullptr) glyph_report::record_missing_glyph(*report, U'\u4e00', fonts);
    return std::vector<Command>{cmd::DrawString{Pt(), Pt(), std::string(html)}};
  };
  VellumDexBuilder b;
  b.set_page_header_html("<b>x</b>", "<b>x</b>", "<b>x</b>", 0, 0, 500, 30);
  glyph_report::MissingGlyphReport report;
  const OverlayDocuments with_report = overlays(build(b), pages(4), renderer, &report);
  EXPECT_EQ(laid_out, 1u);
  // One layout that misses one character, used on four pages, counts 1 x 4 = 4.
  EXPECT_EQ(report.at(U'\u4e00').count, 4u);
  const OverlayDocuments without = overlays(build(b), pages(4), renderer);
  EXPECT_EQ(laid_out, 2u);
  // Asking for a report must not change what is drawn.
  EXPECT_EQ(with_report.overlay->pages, without.overlay->pages);
}
