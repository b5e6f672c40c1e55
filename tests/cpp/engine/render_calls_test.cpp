/*
 * The public render calls are run from HTML and CSS to documents, PDF bytes, files and page
 * images, together with the logs they leave. Most tests build an engine from a builder, make one
 * or more calls and check the returned value, the written file or the log text. Two pipeline tests
 * go a level deeper: one alters the page templates between building the context and rendering, to
 * force a layout failure, and the other looks at page data. Files go to a temporary directory per
 * test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../common/temp_dir.h"
#include "engine/render_calls.h"
#include "engine/render_context.h"
#include "engine/render_pipeline.h"
#include "html/html_snippet.h"
#include "engine_test_support.h"

using namespace vellumdex;
using namespace vellumdex::engine;
using vellumdex::testing_support::TempDir;
using vellumdex::testing_support::engine_with;
using vellumdex::testing_support::read_file;

TEST(RenderCalls, CssPageSizeUnlessTheEngineSetsOne) {
  const VellumDex plain = engine_with({});
  auto a5 = render_to_document(plain, "<p>Hi</p>", "@page{size:A5}");
  ASSERT_TRUE(a5.ok()) << a5.error().display();
  // A5 is 148 mm wide: 148 / 25.4 x 72 = 419.53 pt.
  EXPECT_NEAR(a5->page_size.width.to_f64(), 419.53, 0.01);
  ASSERT_EQ(a5->pages.size(), 1u);
  auto pdf = render_to_buffer(plain, "<p>Hi</p>", "@page{size:A5}");
  ASSERT_TRUE(pdf.ok());
  EXPECT_EQ(pdf->rfind("%PDF-", 0), 0u);

  TempDir dir;
  VellumDexBuilder b;
  // Only the flag is set, not a size: the engine's default page, A4 by the width checked below,
  // then wins over the @page rule.
  b.page_size_explicit = true;
  b.debug_log_path = (dir.path() / "debug.log").string();
  const VellumDex explicit_a4 = engine_with(std::move(b));
  auto a4 = render_to_document(explicit_a4, "<p>Hi</p>", "@page{size:A5}");
  ASSERT_TRUE(a4.ok());
  EXPECT_NEAR(a4->page_size.width.to_f64(), 595.28, 0.01);
  ASSERT_TRUE(render_to_buffer(explicit_a4, "<p>Hi</p>", "@page{size:A5}").ok());
  const std::string log = read_file(dir.path() / "debug.log");
  // The CSS size is not dropped silently: the log has to name the override.
  EXPECT_NE(log.find("PAGE_SIZE_OVERRIDDEN"), std::string::npos);
  EXPECT_NE(log.find("\"type\":\"jit.layout_strategy\""), std::string::npos);
  EXPECT_NE(log.find("\"context\":\"render_to_buffer\""), std::string::npos) << log;
}

TEST(RenderCalls, TextReachesThePage) {
  const VellumDex e = engine_with({});
  auto doc = render_to_document(e, "<h1>Title</h1><p>Body <b>text</b></p><div style='background:#eee;border:1px solid red'>Box</div>", "");
  ASSERT_TRUE(doc.ok());
  const std::string text = doc->to_text();
  // "Body text" crosses the start of the b element, so the extracted text must join both runs with
  // their space.
  for (const char* word : {"Title", "Body text", "Box"}) EXPECT_NE(text.find(word), std::string::npos) << word;
}

TEST(RenderCalls, RenderToFile) {
  TempDir dir;
  VellumDexBuilder b;
  b.debug_log_path = (dir.path() / "debug.log").string();
  const VellumDex e = engine_with(std::move(b));
  auto written = render_to_file(e, "<p>Hi</p>", "", dir.path() / "out.pdf");
  ASSERT_TRUE(written.ok()) << written.error().display();
  // The returned number is the size of the written file in bytes.
  EXPECT_EQ(*written, std::filesystem::file_size(dir.path() / "out.pdf"));

  // A directory that does not exist fails before any layout work.
  auto missing = render_to_file(e, "<p>Hi</p>", "", dir.path() / "no" / "out.pdf");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind(), error::ErrorKind::IoError);
  e.debug_logger->flush();
  const std::string log = read_file(dir.path() / "debug.log");
  // The first and the last hit are the same position when the failed call added no second record.
  EXPECT_EQ(log.find("jit.layout_strategy"), log.rfind("jit.layout_strategy"));  // only the first call's
}

TEST(RenderCalls, PerfSpansWithoutDebugLog) {
  TempDir dir;
  VellumDexBuilder b;
  // Only the perf log is set; its spans must not depend on a debug log being open.
  b.perf_log_path = (dir.path() / "perf.log").string();
  const VellumDex e = engine_with(std::move(b));
  ASSERT_TRUE(render_to_buffer(e, "<p>Hi</p>", "").ok());
  const std::string log = read_file(dir.path() / "perf.log");
  for (const char* span : {"\"story\"", "\"layout\"", "\"plan\"", "\"doc\"", "story.collect"}) {
    EXPECT_NE(log.find(span), std::string::npos) << span;
  }
  EXPECT_EQ(log.find("\"finalize\""), std::string::npos);
}

TEST(RenderCalls, Artifacts) {
  TempDir dir;
  VellumDexBuilder b;
  // Holds characters with a meaning in HTML, to show that the title is escaped while the body,
  // here with a bare "<", is passed through as given.
  b.pdf_options.document_title = "A <b> & 'c'";
  const VellumDex e = engine_with(std::move(b));
  // "sub" does not exist and is created, unlike in render_to_file, where a missing directory is an
  // error.
  auto html = emit_html_artifact(e, "<p>x<y</p>", dir.path() / "sub" / "a.html", true);
  ASSERT_TRUE(html.ok());
  EXPECT_EQ(*html,
            "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\" /><meta name=\"viewport\" "
            "content=\"width=device-width, initial-scale=1\" /><title>A &lt;b&gt; &amp; &#39;c&#39;</title></head>"
            "<body><p>x<y</p></body></html>");
  EXPECT_EQ(read_file(dir.path() / "sub" / "a.html"), *html);
  // With false as the last argument the input comes back without the document shell around it;
  // with true and no title set, a default title is used.
  EXPECT_EQ(html_artifact_text(engine_with({}), "<i>", false), "<i>");
  EXPECT_NE(html_artifact_text(engine_with({}), "", true).find("<title>vellumdex document</title>"),
            std::string::npos);

  auto css = emit_css_artifact(e, "p{}", dir.path() / "b.css");
  ASSERT_TRUE(css.ok());
  EXPECT_EQ(read_file(dir.path() / "b.css"), "p{}");
  // Both quote characters are escaped as well, while the non-ASCII letter stays as it is.
  EXPECT_EQ(html::escape_html_text("Tom & Jerry's <b> \"é\""), "Tom &amp; Jerry&#39;s &lt;b&gt; &quot;é&quot;");
}

TEST(HtmlSnippet, KeepsWhatFitsTheFrame) {
  const VellumDex e = engine_with({});
  // The zero margin leaves only the lines themselves to take up height, so the frame heights below
  // decide how many paragraphs fit.
  const auto resolver = style::StyleResolver::new_with_debug_and_viewport("p{margin:0}", std::nullopt, std::nullopt);
  const auto text_of = [&](Pt frame_h) {
    std::string out;
    for (const auto& c : html::render_html_snippet_to_commands("<p>first</p><p>second</p>", resolver,
                                                               Pt::new_pt(200), Pt::new_pt(200), Pt::new_pt(200),
                                                               frame_h, e.font_registry, nullptr, nullptr, false,
                                                               false, false, nullptr)) {
      out += c.to_text();
    }
    return out;
  };
  const std::string both = text_of(Pt::new_pt(100));
  EXPECT_NE(both.find("second"), std::string::npos);
  // 20 pt has room for the first paragraph but not for both. The one that does not fit is left
  // out, and what came before it is kept.
  const std::string first_only = text_of(Pt::new_pt(20));
  EXPECT_NE(first_only.find("first"), std::string::npos);
  EXPECT_EQ(first_only.find("second"), std::string::npos);
  // Empty HTML gives no commands, even with no font registry passed.
  EXPECT_TRUE(html::render_html_snippet_to_commands("", resolver, Pt::new_pt(10), Pt::new_pt(10), Pt::new_pt(10),
                                                    Pt::new_pt(10), nullptr, nullptr, nullptr, false, false, true,
                                                    nullptr)
                  .empty());
}

TEST(RenderCalls, ImagePagesToDir) {
  TempDir dir;
  const VellumDex e = engine_with({});
  // The stem is only spaces, which counts as unset: "render" takes its place. The "png" directory
  // does not exist before the call.
  auto blank_stem = render_image_pages_to_dir(e, "<p>a</p><p style='break-before:page'>b</p>", "", dir.path() / "png",
                                              36, "  ");
  ASSERT_TRUE(blank_stem.ok()) << blank_stem.error().display();
  ASSERT_EQ(blank_stem->size(), 2u);
  // File names count pages from 1, so index 1 is page 2.
  EXPECT_EQ((*blank_stem)[1], dir.path() / "png" / "render_page2.png");
  // A PNG signature has one non-text byte before the letters, hence the start at 1.
  EXPECT_EQ(read_file((*blank_stem)[0]).substr(1, 3), "PNG");
  // A stem with any other character is used exactly as given: its outer spaces are not trimmed.
  auto kept = render_image_pages_to_dir(e, "<p>a</p>", "", dir.path(), 36, " x ");
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept->at(0).filename(), " x _page1.png");
}

TEST(RenderCalls, TemplateBindings) {
  const std::string two_pages = "<p>a</p><p style='break-before:page'>b</p>";
  auto none = render_with_page_data_and_template_bindings(engine_with({}), two_pages, "");
  ASSERT_TRUE(none.ok());
  // Without a binding spec the render succeeds and the decisions are unset rather than an empty
  // list.
  EXPECT_FALSE(none->decisions);

  VellumDexBuilder b;
  // Both pages come without any feature marks of their own, and the second one must still be given
  // "plain".
  b.template_binding_spec = finalize::TemplateBindingSpec{"plain", {}, {}, "vd.feature."};
  auto bound = render_with_page_data_and_template_bindings_and_glyph_report(engine_with(std::move(b)), two_pages, "");
  ASSERT_TRUE(bound.ok()) << bound.error().display();
  ASSERT_TRUE(bound->decisions);
  // One decision per page, in page order.
  ASSERT_EQ(bound->decisions->size(), 2u);
  EXPECT_EQ(bound->decisions->at(1).template_id, "plain");

  // A spec that binds no page fails every render, also the ones that return no decisions.
  VellumDexBuilder unbound;
  unbound.template_binding_spec = finalize::TemplateBindingSpec{};
  const VellumDex failing = engine_with(std::move(unbound));
  EXPECT_FALSE(render_to_buffer(failing, two_pages, "").ok());
  EXPECT_FALSE(render_with_page_data_and_template_bindings(failing, two_pages, "").ok());
}

TEST(RenderPipeline, WarningsComeFirstAndLayoutErrorsPassThrough) {
  VellumDexBuilder b;
  b.page_size = Size{Pt::new_pt(100), Pt::new_pt(100)};
  b.page_size_explicit = true;
  const VellumDex e = engine_with(std::move(b));
  // The context is built first and then changed, because the templates it holds are what the
  // render call below lays out on.
  auto context = build_render_context(e, "", 0);
  ASSERT_TRUE(context.ok());
  // A frame with no room: the paragraph fits on no page.
  context->page_templates[0].frames[0].width = Pt::zero();
  context->page_templates[0].frames[0].height = Pt::zero();
  ::testing::internal::CaptureStderr();
  // The 3 is the document's number, which returns in the warning as "doc 3". The linked stylesheet
  // causes the warning and the zero-sized frame the error.
  auto result = render_to_document_and_page_data_with_resolver_and_report_at(
      e, 3, "<link rel=stylesheet href=a.css><p>x</p>", context->page_templates, context->resolver, nullptr);
  // Ends the capture before any expectation can fail, so test output goes to the real stderr
  // again.
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(result.ok());
  // The warning is there although the render failed, so it was written before layout gave up.
  EXPECT_NE(err.find("[vellumdex][assets] doc 3: "), std::string::npos) << err;
  EXPECT_NE(err.find(" (a.css)\n"), std::string::npos) << err;
}

TEST(RenderPipeline, PageDataDescribesThePagesBeforeOverlays) {
  VellumDexBuilder b;
  // Even an empty context switches page data on; the engine without one, at the end, returns none.
  b.set_paginated_context({});
  b.set_page_footer("Footer", "Footer", std::nullopt, "Helvetica", 36, 20, 9, Color::black());
  const VellumDex e = engine_with(std::move(b));
  auto with_data = render_with_page_data(e, "<p>a</p><p style='break-before:page'>b</p>", "");
  ASSERT_TRUE(with_data.ok()) << with_data.error().display();
  ASSERT_TRUE(with_data->page_data);
  EXPECT_EQ(with_data->page_data->pages.size(), 2u);
  EXPECT_FALSE(render_with_page_data(engine_with({}), "<p>a</p>", "")->page_data);
}
