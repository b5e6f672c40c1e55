/*
 * Feeds hand-built canvas documents, and one rendered from HTML, to the structure trace builder
 * and checks the counts it reports. Small helpers turn strings into draw, tag and artifact
 * commands. The tests place these on pages, build the trace and read it through chained find()
 * calls or as JSON text. The order of commands on a page is what matters, since a text draw is
 * classed by the tags and artifacts open when it is reached.
 */
#include <gtest/gtest.h>

#include "audit/traces/structure_trace.h"
#include "engine/engine_builder.h"
#include "engine/render_pipeline.h"

namespace au = vellumdex::audit;
namespace cmd = vellumdex::canvas::cmd;
using vellumdex::canvas::Command;
using vellumdex::canvas::Document;
using vellumdex::canvas::Page;
using vellumdex::types::Pt;

namespace {

Command text(const char* t) { return cmd::DrawString{Pt::new_pt(10), Pt::new_pt(10), t}; }
// Only the role is set, so a sample event made from this tag reports mcid and scope as null and
// alt_present as false.
Command tag(const char* role) {
  cmd::BeginTag t;
  t.role = role;
  return t;
}
Command artifact(const char* subtype) {
  cmd::BeginArtifact a;
  a.subtype = subtype;
  return a;
}

// Both find() results are dereferenced unchecked, so the trace must hold a summary and the key
// must exist in it.
std::uint64_t summary_count(const au::Value& trace, const char* key) {
  return trace.find("summary")->find(key)->as_uint();
}

}  // namespace

// Five text draws are expected: "before any tag" and "after" are untagged, "in cell" and the
// transformed string are tagged, and "page 1" belongs to the artifact. The text inside the form
// definition is in none of these counts, nor does drawing the form add it.
TEST(StructureTrace, CountsTagsArtifactsAndTextDrawsOfEachKind) {
  cmd::BeginTag cell;
  cell.role = "TD";
  cell.mcid = 7;
  // Setting alt turns alt_present to true for this tag; the two tags made by tag() leave it unset
  // and report false.
  cell.alt = "";
  cell.scope = "Row";
  cmd::DrawGlyphRun glyphs;
  glyphs.glyph_ids = {1, 2};
  cmd::DrawStringTransformed turned{Pt::new_pt(0), Pt::new_pt(0), "turned"};

  Document doc;
  doc.page_size = {Pt::new_pt(600), Pt::new_pt(800)};
  // Sample events carry the position in this list, counted from 0 over commands of every kind.
  // Document is at 1, the cell at 2, the artifact at 5 and the second TD at 12.
  doc.pages.push_back(Page{{
      text("before any tag"),
      tag("Document"),
      cell,
      text("in cell"),
      turned,
      artifact("Pagination"),  // an artifact inside a tag: its text is artifact text
      text("page 1"),
      cmd::EndMarkedContent{},
      glyphs,  // glyph runs are no text draws
      cmd::DefineForm{"f", Pt::new_pt(5), Pt::new_pt(5), {text("inside form")}},
      cmd::DrawForm{Pt::new_pt(0), Pt::new_pt(0), Pt::new_pt(5), Pt::new_pt(5), "f"},
      cmd::EndTag{},
      tag("TD"),
      cmd::EndTag{},
      cmd::EndTag{},
      cmd::EndMarkedContent{},  // depth 0: only counted
      text("after"),
  }});

  const au::Value trace = au::build_render_time_structure_trace(doc);
  // The comparison is on text, so the order of keys counts as well as their values. The timestamp
  // differs from run to run and is therefore masked here, then checked on its own below.
  EXPECT_EQ(au::to_json_text(trace, {"generated_at_unix_ms"}),
            R"({"schema": "vellumdex.pdf.structure_trace.v1", "schema_version": 1, "seed_only": true, )"
            R"("extractor": "render_time_commands", "source": "engine_render_time", "ok": true, "summary": )"
            R"({"page_count": 1, "struct_tree_root_present": true, "mark_info_present": true, )"
            R"("marked_true_present": true, "lang_token_present": null, "title_token_present": null, )"
            R"("begin_tag_count": 3, "end_tag_count": 3, "begin_artifact_count": 1, "end_marked_content_count": 2, )"
            R"("tagged_text_draw_count": 2, "untagged_text_draw_count": 2, "artifact_text_draw_count": 1, )"
            R"("tagged_pages": 1, "tag_balance_underflow_count": 0, "tag_balance_ok": true}, )"
            R"("token_counts": {"Document": 1, "TD": 2}, "pages": [{"page_index": 0, "page": 1, )"
            R"("begin_tag_count": 3, "text_draw_count": 5, "tagged_text_draw_count": 2, "sample_events": [)"
            R"({"command_index": 1, "kind": "begin_tag", "role": "Document", "mcid": null, "alt_present": false, )"
            R"("scope": null}, {"command_index": 2, "kind": "begin_tag", "role": "TD", "mcid": 7, )"
            R"("alt_present": true, "scope": "Row"}, {"command_index": 5, "kind": "begin_artifact", )"
            R"("subtype": "Pagination"}, {"command_index": 12, "kind": "begin_tag", "role": "TD", "mcid": null, )"
            R"("alt_present": false, "scope": null}]}], "warnings": [], "generated_at_unix_ms": "<masked>"})");
  EXPECT_GT(trace.find("generated_at_unix_ms")->as_int(), 0);
}

TEST(StructureTrace, SamplesAreCappedAndTagBalanceIsJudgedPerPage) {
  Document doc;
  doc.page_size = {Pt::new_pt(600), Pt::new_pt(800)};
  Page many;
  for (int i = 0; i < 40; ++i) many.commands.push_back(tag("Span"));  // left open: dropped at the page's end
  doc.pages.push_back(many);
  // Depth starts again at 0 on this page, so the lone EndTag is an underflow and the text is
  // untagged. Were the 40 open tags carried over, the underflow count would be 0 and the text
  // would be tagged.
  doc.pages.push_back(Page{{cmd::EndTag{}, text("untagged")}});  // page 1's open tags do not cover this one

  const au::Value trace = au::build_render_time_structure_trace(doc);
  const au::Value& first = trace.find("pages")->as_array()[0];
  EXPECT_EQ(first.find("begin_tag_count")->as_uint(), 40u);
  // The cap of 32 limits only the samples; begin_tag_count and token_counts still see all 40 tags.
  EXPECT_EQ(first.find("sample_events")->as_array().size(), 32u);
  EXPECT_EQ(trace.find("token_counts")->find("Span")->as_uint(), 40u);
  EXPECT_EQ(summary_count(trace, "tag_balance_underflow_count"), 1u);
  EXPECT_FALSE(trace.find("summary")->find("tag_balance_ok")->as_bool());
  EXPECT_EQ(summary_count(trace, "untagged_text_draw_count"), 1u);
  EXPECT_EQ(summary_count(trace, "tagged_pages"), 1u);
}

// Without a begin tag there is no structure root, yet the balance is fine because no end tag lacks
// its partner. A document with no pages must give zero counts and an empty page list.
TEST(StructureTrace, UntaggedAndEmptyDocuments) {
  Document untagged;
  untagged.page_size = {Pt::new_pt(600), Pt::new_pt(800)};
  untagged.pages.push_back(Page{{text("a"), text("b")}});
  const au::Value t = au::build_render_time_structure_trace(untagged);
  EXPECT_FALSE(t.find("summary")->find("struct_tree_root_present")->as_bool());
  EXPECT_TRUE(t.find("summary")->find("tag_balance_ok")->as_bool());
  EXPECT_EQ(summary_count(t, "untagged_text_draw_count"), 2u);
  EXPECT_EQ(summary_count(t, "tagged_pages"), 0u);
  EXPECT_TRUE(t.find("token_counts")->as_object().empty());

  const au::Value empty = au::build_render_time_structure_trace(Document{});
  EXPECT_EQ(summary_count(empty, "page_count"), 0u);
  EXPECT_TRUE(empty.find("pages")->as_array().empty());
  EXPECT_EQ(summary_count(empty, "begin_tag_count"), 0u);
}

TEST(StructureTrace, RenderedDocumentIsBalanced) {
  auto engine = vellumdex::engine::VellumDexBuilder{}.build();
  ASSERT_TRUE(engine.ok()) << engine.error().display();
  const auto doc = vellumdex::engine::render_to_document(
      engine.value(), "<h1>Title</h1><p>Body text</p><ul><li>One</li></ul><table><tr><td>Cell</td></tr></table>", "");
  ASSERT_TRUE(doc.ok()) << doc.error().display();
  const au::Value trace = au::build_render_time_structure_trace(doc.value());
  const au::Value& summary = *trace.find("summary");
  EXPECT_TRUE(summary.find("tag_balance_ok")->as_bool());
  // Equal totals alone would not prove balance, as an end tag could precede its begin;
  // tag_balance_ok above covers that.
  EXPECT_EQ(summary_count(trace, "begin_tag_count"), summary_count(trace, "end_tag_count"));
  std::uint64_t page_draws = 0;
  for (const au::Value& page : trace.find("pages")->as_array()) page_draws += page.find("text_draw_count")->as_uint();
  EXPECT_GT(page_draws, 0u);
  // The three classes must split the draws without overlap or gap, as 2 + 2 + 1 = 5 does in the
  // first test. The check for more than zero draws keeps this from passing as 0 = 0.
  EXPECT_EQ(page_draws, summary_count(trace, "tagged_text_draw_count") + summary_count(trace, "untagged_text_draw_count") +
                            summary_count(trace, "artifact_text_draw_count"));
}
