/*
 * Checks the trace that lists a document's text blocks in the order in which they are drawn, with
 * their tags, owners and boxes, and counts what is left out: artifact text and text inside forms.
 * Documents are put together from canvas commands and sent through trace_of, which replaces font
 * metrics with a fixed width rule. One test compares the complete JSON text of a four-page sample;
 * the others look at pages without text, transformed text and the repeatability of the result.
 */
#include <gtest/gtest.h>

#include "audit/traces/reading_order_trace.h"

namespace au = vellumdex::audit;
namespace cmd = vellumdex::canvas::cmd;
using vellumdex::canvas::Command;
using vellumdex::canvas::Document;
using vellumdex::canvas::Page;
using vellumdex::types::Pt;

namespace {

Command text(const char* t, double x, double y) { return cmd::DrawString{Pt::from_f64(x), Pt::from_f64(y), t}; }
// Sets only the role; the other members of the tag keep their defaults. The caller must add the
// matching EndTag.
Command tag(const char* role) {
  cmd::BeginTag t;
  t.role = role;
  return t;
}
// The form holds a string of its own, so a trace that walked into forms would show an extra block.
Command form(const char* id) {
  return cmd::DefineForm{id, Pt::new_pt(10), Pt::new_pt(10), {text("inside form", 0, 0)}};
}
Command draw_form(const char* id) {
  return cmd::DrawForm{Pt::new_pt(0), Pt::new_pt(0), Pt::new_pt(10), Pt::new_pt(10), id};
}

// Text is half the font size wide per byte. The sample is measured at 12 pt, so "Heading" is 7 * 6
// = 42 pt wide and "Above" is 5 * 6 = 30, the widths expected in the JSON below.
au::Value trace_of(const Document& doc) {
  return au::build_render_time_reading_order_trace_with_width(
      doc, [](std::string_view, Pt size, std::string_view t) { return Pt::from_f64(size.to_f64() * 0.5 * t.size()); });
}

// Each page covers one case, and the order of the commands matters because the expected JSON holds
// their indexes: on page 1 "Heading" is command 3 and "Above" is command 7, with tags and metadata
// counted too. Page 4 draws a form that was defined on page 3, which keeps the counts of
// definitions and drawings apart.
Document sample_document() {
  Document doc;
  doc.page_size = {Pt::new_pt(600), Pt::new_pt(800)};
  // Page 1: a tagged heading drawn low on the page, then untagged text above it; an owner for the heading.
  doc.pages.push_back(Page{{
      tag("Document"),
      cmd::Meta{"vd.owner.selector", "h1.title"},
      tag("H1"),
      text("Heading", 50, 400),
      cmd::EndTag{},
      cmd::EndTag{},
      cmd::Meta{"vd.owner.selector", ""},
      text("Above", 50, 100),
  }});
  // Page 2: only artifact text.
  doc.pages.push_back(Page{{cmd::BeginArtifact{}, text("Page 2", 10, 10), cmd::EndMarkedContent{}}});
  // Page 3: a form defined and drawn; its text never becomes a block.
  doc.pages.push_back(Page{{form("F1"), draw_form("F1")}});
  // Page 4: another form drawing.
  doc.pages.push_back(Page{{draw_form("F1")}});
  return doc;
}

TEST(ReadingOrderTrace, PagesBlocksSummaryAndWarning) {
  const au::Value trace = trace_of(sample_document());
  // "Heading" at y 400 comes before "Above" at y 100, so blocks follow drawing order and not their
  // place on the page. Pages without blocks are still listed. Forms are drawn on two pages, giving
  // a total of 2, but the warning appears once for the whole document.
  EXPECT_EQ(au::to_json_text(trace, {"generated_at_unix_ms"}),
            "{\"schema\": \"vellumdex.pdf.reading_order_trace.v1\", \"schema_version\": 1, \"seed_only\": true, "
            "\"extractor\": \"render_time_commands\", \"source\": \"engine_render_time\", \"ok\": true, "
            "\"pages\": ["
            "{\"page_index\": 0, \"page\": 1, \"width\": 600.0, \"height\": 800.0, \"block_count\": 2, \"blocks\": ["
            "{\"index\": 0, \"command_index\": 3, \"kind\": \"draw_string\", \"text\": \"Heading\", \"x\": 50.0, "
            "\"y\": 400.0, \"w\": 42.0, \"h\": 12.0, \"bbox\": {\"x\": 50.0, \"y\": 400.0, \"w\": 42.0, \"h\": 12.0}, "
            "\"top_role\": \"H1\", \"tag_path\": [\"Document\", \"H1\"], \"owner\": {\"selector\": \"h1.title\", "
            "\"dom_path\": null, \"role\": null, \"component\": null, \"tag\": null, \"id\": null, \"classes\": null, "
            "\"label\": \"h1.title\"}}, "
            "{\"index\": 1, \"command_index\": 7, \"kind\": \"draw_string\", \"text\": \"Above\", \"x\": 50.0, "
            "\"y\": 100.0, \"w\": 30.0, \"h\": 12.0, \"bbox\": {\"x\": 50.0, \"y\": 100.0, \"w\": 30.0, \"h\": 12.0}, "
            "\"top_role\": null, \"tag_path\": [], \"owner\": null}], "
            "\"draw_form_count\": 0, \"define_form_count\": 0, \"artifact_text_blocks_excluded\": 0}, "
            "{\"page_index\": 1, \"page\": 2, \"width\": 600.0, \"height\": 800.0, \"block_count\": 0, \"blocks\": [], "
            "\"draw_form_count\": 0, \"define_form_count\": 0, \"artifact_text_blocks_excluded\": 1}, "
            "{\"page_index\": 2, \"page\": 3, \"width\": 600.0, \"height\": 800.0, \"block_count\": 0, \"blocks\": [], "
            "\"draw_form_count\": 1, \"define_form_count\": 1, \"artifact_text_blocks_excluded\": 0}, "
            "{\"page_index\": 3, \"page\": 4, \"width\": 600.0, \"height\": 800.0, \"block_count\": 0, \"blocks\": [], "
            "\"draw_form_count\": 1, \"define_form_count\": 0, \"artifact_text_blocks_excluded\": 0}], "
            "\"summary\": {\"page_count\": 4, \"total_blocks\": 2, \"non_empty_pages\": 1, "
            "\"artifact_text_blocks_excluded\": 1, \"untagged_text_blocks\": 1, \"draw_form_count_total\": 2, "
            "\"define_form_count_total\": 1}, "
            "\"warnings\": [{\"code\": \"RENDER_TIME_TRACE_DRAW_FORM_PRESENT\", \"message\": \"Render-time "
            "reading-order trace excludes text inside drawn form XObjects (seed limitation).\"}], "
            "\"generated_at_unix_ms\": \"<masked>\"}");
}

TEST(ReadingOrderTrace, DocumentWithoutTextHasEmptyPagesAndNoWarning) {
  Document doc;
  doc.page_size = {Pt::new_pt(100), Pt::new_pt(200)};
  // A rectangle is drawn but is not text, so the page is listed with no blocks and does not count
  // as non-empty.
  doc.pages.push_back(Page{{cmd::DrawRect{Pt::new_pt(0), Pt::new_pt(0), Pt::new_pt(5), Pt::new_pt(5)}}});
  const au::Value trace = trace_of(doc);
  const au::Value& page = trace.find("pages")->as_array().at(0);
  EXPECT_EQ(page.find("block_count")->as_uint(), 0u);
  EXPECT_TRUE(page.find("blocks")->as_array().empty());
  EXPECT_EQ(trace.find("summary")->find("non_empty_pages")->as_uint(), 0u);
  EXPECT_TRUE(trace.find("warnings")->as_array().empty());

  // With no pages at all, the trace still has its pages array and its summary, both showing zero
  // pages.
  const au::Value none = trace_of(Document{doc.page_size, {}});
  EXPECT_TRUE(none.find("pages")->as_array().empty());
  EXPECT_EQ(none.find("summary")->find("page_count")->as_uint(), 0u);
}

TEST(ReadingOrderTrace, MirroredAndTransformedText) {
  Document doc;
  doc.page_size = {Pt::new_pt(100), Pt::new_pt(100)};
  cmd::DrawStringTransformed turned{Pt::new_pt(20), Pt::new_pt(30), "cd"};
  // A quarter turn. Only the kind and index of this block are checked below, not its box.
  turned.m00 = 0, turned.m01 = 1, turned.m10 = -1, turned.m11 = 0;
  // Saving and restoring the state keeps the mirroring away from the second string. "ab" is 12 pt
  // wide and 12 pt high at (10, 10), so it spans 10 to 22 on both axes; scaling by -1 turns that
  // into -22 to -10, and the box must start at the smaller end.
  doc.pages.push_back(Page{{cmd::SaveState{}, cmd::Scale{-1.0f, -1.0f}, text("ab", 10, 10), cmd::RestoreState{},
                            turned}});
  const au::Value trace = trace_of(doc);
  const auto& blocks = trace.find("pages")->as_array().at(0).find("blocks")->as_array();
  ASSERT_EQ(blocks.size(), 2u);
  // The mirrored text's box lies up and to the left of the origin, with positive extents.
  EXPECT_EQ(au::to_json_text(*blocks[0].find("bbox")), "{\"x\": -22.0, \"y\": -22.0, \"w\": 12.0, \"h\": 12.0}");
  EXPECT_EQ(blocks[1].find("kind")->as_text(), "draw_string_transformed");
  // The index counts the state commands before it: save 0, scale 1, text 2, restore 3.
  EXPECT_EQ(blocks[1].find("command_index")->as_uint(), 4u);
}

TEST(ReadingOrderTrace, TwoTracesDifferOnlyInTheirTime) {
  const Document doc = sample_document();
  au::Value a = trace_of(doc);
  au::Value b = trace_of(doc);
  EXPECT_EQ(a.find("generated_at_unix_ms")->kind(), au::Value::Kind::Int);
  EXPECT_GT(a.find("generated_at_unix_ms")->as_int(), 0);
  // The two calls may read different clock values, so the time is blanked in both before the whole
  // values are compared. Anything else that varied between runs would fail here.
  a.set("generated_at_unix_ms", au::Value::none());
  b.set("generated_at_unix_ms", au::Value::none());
  EXPECT_EQ(a, b);
}

}  // namespace
