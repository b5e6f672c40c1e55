/*
 * Checks how an engine's builder settings and a document's CSS combine into the page templates,
 * frames and viewport used for layout. Each test sets fields on a builder, turns it into an
 * engine, and passes that engine with some CSS to the context builder. Results are read through
 * two small helpers, and refusals are compared by their full message. Lengths are mostly compared
 * exactly, in thousandths of a point.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../common/temp_dir.h"
#include "engine/render_context.h"
#include "engine_test_support.h"

using namespace vellumdex;
using namespace vellumdex::engine;
using vellumdex::testing_support::TempDir;
using vellumdex::testing_support::engine_with;
using vellumdex::testing_support::read_file;

namespace {

// A failed build is reported with its message, but the helper returns a value, so it cannot use
// ASSERT to stop the test here.
RenderContext context(const VellumDex& e, std::string_view css) {
  auto c = build_render_context(e, css, 0);
  EXPECT_TRUE(c.ok()) << c.error().display();
  return std::move(c).value();
}

types::Rect frame(const RenderContext& c, size_t i = 0) { return c.page_templates.at(i).frames.at(0); }

}  // namespace

TEST(RenderContext, MergesBundleCss) {
  VellumDexBuilder b;
  const VellumDex plain = engine_with(b);
  // Without a bundle the caller's CSS comes back untouched, even when it is only blanks. With one,
  // blank caller CSS is dropped and no separator is added.
  EXPECT_EQ(merge_css(plain, "  "), "  ");
  b.register_bundle({{{"a.css", "p{}", {}, false, assets::AssetKind::Css}}});
  const VellumDex bundled = engine_with(b);
  EXPECT_EQ(merge_css(bundled, "  "), "p{}");
  // Bundle CSS comes first, so at equal specificity the caller's rules win by cascade order.
  EXPECT_EQ(merge_css(bundled, "i{}"), "p{}\n\ni{}");
}

TEST(RenderContext, CssPageSizeAndMarginsApplyUnlessExplicit) {
  const VellumDex e = engine_with({});
  const RenderContext a5 = context(e, "@page { size: A5; margin-top: 10pt }");
  ASSERT_EQ(a5.page_templates.size(), 1u);
  EXPECT_EQ(a5.page_templates[0].name, "Page1");
  EXPECT_NEAR(a5.page_templates[0].page_size.width.to_f64(), 419.53, 0.01);
  // Only the top margin comes from CSS; the other three stay at 36 pt. So the width loses 36 + 36
  // = 72 and the height 10 + 36 = 46.
  EXPECT_EQ(frame(a5), (types::Rect{Pt::new_pt(36), Pt::new_pt(10), a5.page_templates[0].page_size.width -
                                                                         Pt::new_pt(72),
                                    a5.page_templates[0].page_size.height - Pt::new_pt(46)}));
  EXPECT_EQ(a5.resolver.viewport_width, a5.page_templates[0].page_size.width);

  TempDir dir;
  VellumDexBuilder b;
  // These two flags make the builder's size and margins win over @page. The CSS values are still
  // parsed, because the log reports what was overridden.
  b.page_size_explicit = true;
  b.margins_explicit = true;
  b.debug_log_path = (dir / "debug.log").string();
  const VellumDex explicit_engine = engine_with(b);
  const RenderContext kept = context(explicit_engine, "@page { size: A5; margin: 1pt }");
  EXPECT_EQ(kept.page_templates[0].page_size, b.page_size);
  EXPECT_EQ(frame(kept).x, Pt::new_pt(36));
  explicit_engine.debug_log()->emit_summary("test");
  // The engine is still alive when the file is read, so buffered lines have to be pushed out
  // first.
  explicit_engine.debug_log()->flush();
  const std::string log = read_file(dir / "debug.log");
  EXPECT_NE(log.find(R"({"type":"jit.known_loss","doc_id":0,"code":"PAGE_SIZE_OVERRIDDEN","runtime":{"w":595.280,)"
                     R"("h":841.890},"css":{"w":419.528,"h":595.276}})"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(R"({"type":"jit.page_setup","doc_id":0,"page_size":{"w":595.280,"h":841.890},)"
                     R"("margins":{"top":36.000,"right":36.000,"bottom":36.000,"left":36.000},)"
                     R"("css":{"size_present":true,"margin_present":true}})"),
            std::string::npos);
  EXPECT_NE(log.find(R"("jit.known_loss.page_size_overridden":1)"), std::string::npos);
  EXPECT_NE(log.find(R"("jit.page_margin.css_overridden":1)"), std::string::npos);
  // The elapsed time differs between runs, so the match stops before the number.
  EXPECT_NE(log.find(R"({"type":"jit.css","doc_id":0,"css_ms":)"), std::string::npos);
}

TEST(RenderContext, PerPageMarginsMakeOneTemplatePerPage) {
  VellumDexBuilder b;
  // The highest page number sets the template count: pages 1 and 2 get templates with the general
  // margins, and page 3 gets its own.
  b.page_margins[3] = Margins::all(Pt::new_pt(200));
  const VellumDex e = engine_with(b);
  const RenderContext c = context(e, "");
  ASSERT_EQ(c.page_templates.size(), 3u);
  EXPECT_EQ(c.page_templates[2].name, "Page3");
  EXPECT_EQ(frame(c, 0).x, Pt::new_pt(36));
  // 595.280 - 2 x 200 = 195.280 wide, and 841.890 - 2 x 200 = 441.890 high.
  EXPECT_EQ(frame(c, 2).width, Pt::from_millis(195'280));
  EXPECT_EQ(frame(c, 2).height, Pt::from_millis(441'890));
  // Margins that leave a page no frame are refused by name, not laid out into nothing.
  VellumDexBuilder full = b;
  full.page_margins[3] = Margins::all(Pt::new_pt(500));
  auto refused = build_render_context(engine_with(full), "", 0);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().display(),
            "invalid configuration: page_margins of page 3: top 500.000, right 500.000, bottom 500.000, left 500.000 "
            "pt leave no room on a page of 595.280 x 841.890 pt");
  // CSS margins replace the engine's and drop the per-page ones.
  EXPECT_EQ(context(e, "@page { margin-left: 5pt }").page_templates.size(), 1u);

  // Page numbers start at 1: a margin for page 0 is refused when the engine is built.
  VellumDexBuilder zero;
  zero.page_margins[0] = Margins{};
  auto built = std::move(zero).build();
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(built.error().display(), "invalid configuration: page_margins: page numbers start at 1, got 0");
}

TEST(RenderContext, RefusesPagesBeyondThePdfLimit) {
  VellumDexBuilder b;
  b.page_size = {Pt::new_pt(20'000), Pt::new_pt(100)};
  b.page_size_explicit = true;
  auto huge = build_render_context(engine_with(b), "", 0);
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error().display(),
            "invalid configuration: page size 20000.000 x 100.000 pt exceeds the maximum of 14400 pt per side");

  const VellumDex e = engine_with({});
  // One side over the limit is enough to refuse the page; exactly 14400 pt is still accepted.
  EXPECT_FALSE(build_render_context(e, "@page { size: 14401pt 10pt }", 0).ok());
  EXPECT_TRUE(build_render_context(e, "@page { size: 14400pt 14400pt }", 0).ok());

  VellumDexBuilder flat;
  // The upper limit does not catch a zero or negative size. The margin check does, since 0 - 72
  // leaves no width.
  flat.page_size = {Pt::zero(), Pt::new_pt(-5)};
  auto no_room = build_render_context(engine_with(flat), "", std::nullopt);
  ASSERT_FALSE(no_room.ok());
  EXPECT_EQ(no_room.error().display(),
            "invalid configuration: margins: top 36.000, right 36.000, bottom 36.000, left 36.000 pt leave no room on "
            "a page of 0.000 x -5.000 pt");
}
