/*
 * Checks the trace that is built from a laid-out document and its metadata commands: page
 * coverage, layout and transition events, text overlaps and summary counts. Four tests build a
 * Document by hand and pass it through trace_of, whose made-up text widths let the expected
 * numbers be worked out on paper. The fifth renders HTML through the engine and measures with the
 * engine's own font registry. Results are compared either as whole JSON text, with the time masked
 * because it changes between runs, or value by value through find.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "audit/traces/pagination_trace.h"
#include "audit/pagination_trace_summary.h"
#include "core/base64.h"
#include "engine/engine_builder.h"
#include "engine/render_pipeline.h"
#include "../../common/test_paths.h"

namespace au = vellumdex::audit;
namespace cmd = vellumdex::canvas::cmd;
using vellumdex::canvas::Command;
using vellumdex::canvas::Document;
using vellumdex::canvas::Page;
using vellumdex::types::Pt;

namespace {

Command meta(std::string k, std::string v) { return cmd::Meta{std::move(k), std::move(v)}; }
Command text(const char* t, double x, double y) { return cmd::DrawString{Pt::from_f64(x), Pt::from_f64(y), t}; }
// Owner values travel encoded inside '|'-separated event text. The base64 alphabet has no '|', so
// a selector cannot end its own field early.
std::string b64(std::string_view s) { return vellumdex::base64::encode_url_safe(s); }

// Stands in for real font metrics: every byte is half the font size wide, whatever the first
// argument says. A ten-byte string is thus five font sizes wide on any machine, which keeps the
// overlap results repeatable.
au::Value trace_of(const Document& doc) {
  return au::build_render_time_pagination_trace_with_width(
      doc, [](std::string_view, Pt size, std::string_view t) { return Pt::from_f64(size.to_f64() * 0.5 * t.size()); });
}

// Binary mode keeps line endings as stored, so the comparison is byte for byte. A file that cannot
// be opened yields an empty string, which makes the golden comparison fail instead of stopping the
// run.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Three pages of 600 x 800 pt: two templates and a 0.04 % box on page 1, an owner-less page 2 with
// overprinting boxes and colliding text that takes its owner from the break hint, a 0.05 % box on page 3.
Document three_pages() {
  Document doc;
  // The page area is 600 * 800 = 480000 square points. Box and event lengths are written in
  // thousandths of a point, so the page 1 box "12000,16000" is 12 x 16 = 192 square points, or
  // 0.04 %, and the 12 x 20 box on page 3 is 240, or 0.05 %.
  doc.page_size = {Pt::new_pt(600), Pt::new_pt(800)};
  // Appended to the page 1 transition event, this is the break hint from which the text on page 2
  // gets its owner, since page 2 sets none itself.
  const std::string chapter = "|owner_selector_b64=" + b64("h2.chapter") + "|owner_component_b64=" + b64("Chapter");
  doc.pages.push_back(Page{{
      meta("vd.page_template", "first"),
      meta("vd.page_template", "main"),
      meta("__vd_diag_scope_begin", "flowable"),
      meta("vd.owner.selector", "section.intro"),
      meta("__vd_pagination_event",
           "event=layout|source_order=0|segment_index=0|flowable=Paragraph|frame_index=0|is_last_frame=1|"
           "placed_on_page_before=0|result=placed|reason=fits|overflow_severity=none|avail_w=500000|"
           "avail_h=700000|cursor_y_before=0|frame_x=50000|frame_y=50000|frame_w=500000|frame_h=700000|"
           "wrapped_w=12000|wrapped_h=16000|placed_x=50000|placed_y=50000|placed_w=12000|placed_h=16000|"
           "owner_selector_b64=" + b64("section.intro")),
      meta("__vd_bbox", "50000,50000,12000,16000"),
      cmd::BeginTag{"P", {}, {}, {}, {}, {}},
      text("Intro", 50, 50),
      cmd::EndTag{},
      meta("__vd_diag_scope_end", "flowable"),
      meta("__vd_pagination_event",
           "event=transition|from_page=1|to_page=2|from_frame_index=0|to_frame_index=0|source_order=1|"
           "segment_index=0|reason=break_before|flowable=Heading" + chapter),
  }});
  // The two boxes are 100 pt squares offset by 50 pt, so they share a 50 x 50 pt corner. The
  // events then grow sparser and odder: a negative segment index, missing page numbers, a negative
  // target page, no event key at all, and "Layout" with a capital. What each one yields is pinned
  // only by the golden file, so a change in event parsing shows up there.
  doc.pages.push_back(Page{{
      meta("__vd_bbox", "0,0,100000,100000"),
      meta("__vd_bbox", "50000,50000,100000,100000"),
      cmd::MoveTo{Pt::new_pt(0), Pt::new_pt(0)},
      cmd::Fill{},
      text("Overlapping one", 10, 10),
      text("Overlapping two", 12, 12),
      meta("__vd_pagination_event",
           "event=layout|source_order=2|segment_index=-1|flowable=Table|result=split|placed_w=0|placed_h=5"),
      meta("__vd_pagination_event", "event=layout|flowable=Image|result=overflow|overflow_severity=fatal_unplaceable"),
      meta("__vd_pagination_event", "event=layout|flowable=Box|result=overflow|overflow_severity=recoverable"),
      meta("__vd_pagination_event", "event=transition|flowable=Table|reason=frame_advance"),
      meta("__vd_pagination_event", "event=transition|from_page=2|to_page=-3|reason=frame_advance"),
      meta("__vd_pagination_event", "event=transition|from_page=2|to_page=3|reason=frame_overflow|flowable=Table"),
      meta("__vd_pagination_event", "result=placed"),
      meta("__vd_pagination_event", "event=Layout"),
  }});
  // One scope is opened but two are closed, so the builder has to cope with an end that has no
  // matching begin. The owner is given by tag and id here, not by selector, and the text is drawn
  // after the scope has closed.
  doc.pages.push_back(Page{{
      meta("__vd_diag_scope_begin", "flowable"),
      meta("vd.owner.tag", "footer"),
      meta("vd.owner.id", "end"),
      meta("__vd_bbox", "0,0,12000,20000"),
      meta("__vd_diag_scope_end", "flowable"),
      meta("__vd_diag_scope_end", "flowable"),
      text("End", 0, 0),
  }});
  return doc;
}

}  // namespace

TEST(PaginationTrace, GoldenThreePages) {
  const au::Value trace = trace_of(three_pages());
  // The time is masked so that the stored file stays valid from run to run; the last check of this
  // test looks at the real value instead. The added newline is part of the stored file.
  const std::string json = au::to_json_text(trace, {"generated_at_unix_ms"}) + "\n";
  const std::string path = std::string(VD_TEST_DATA) + "/audit/pagination_trace_three_pages.json";
  // Setting the variable to any value rewrites the golden file from the current output. The
  // temporary stream is closed at the end of this statement, so the read below sees the new
  // content and the comparison then passes; the file's diff is what needs to be looked at after
  // such a run.
  if (std::getenv("VD_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << json;
  EXPECT_EQ(json, read_file(path));
  EXPECT_GT(trace.find("generated_at_unix_ms")->as_int(), 1700000000000);
}

TEST(PaginationTrace, EmptyDocumentAndBlankPage) {
  Document doc;
  doc.page_size = {Pt::new_pt(100), Pt::new_pt(100)};
  // Every section is present even with no pages, and ok stays true. Comparing the full text also
  // pins the order of the members, so adding, renaming or moving a key fails here.
  EXPECT_EQ(au::to_json_text(trace_of(doc), {"generated_at_unix_ms"}),
            R"({"schema": "vellumdex.pagination_trace.v1", "schema_version": 1, "extractor": "render_time_layout", )"
            R"("source": "engine_doc_template", "ok": true, "page_size": {"width": 100.0, "height": 100.0}, )"
            R"("pages": [], "events": [], "page_break_attribution": [], "text_overlap_samples": [], )"
            R"("summary": {"page_count": 0, "event_count": 0, "transition_count": 0, "page_transition_count": 0, )"
            R"("frame_transition_count": 0, "placement_count": 0, "split_count": 0, "overflow_event_count": 0, )"
            R"("recoverable_overflow_count": 0, "fatal_overflow_count": 0, "low_coverage_page_count": 0, )"
            R"("flowable_overlap_count": 0, "text_overlap_count": 0, "layout_collapse_detected": false}, )"
            R"("layout_collapse_diagnostics": {"detected": false, "page_count": 0, "pages": []}, )"
            R"("dominant_break_triggers": [], "suspect_flowables": [], "warnings": [], )"
            R"("generated_at_unix_ms": "<masked>"})");

  // A blank page is low-coverage with only the small-region code; boxes beyond the page clamp the ratio to 1;
  // a page with text and no box is not low-coverage.
  doc.pages.resize(3);
  // Each box covers 90 * 90 = 8100 of 10000 square points. The areas are summed without removing
  // the shared part, giving 1.62, which is clamped to 1; a union would give 0.81. The boxes
  // coincide, which is why this page reports the overlap code below.
  doc.pages[1].commands = {meta("__vd_bbox", "0,0,90000,90000"), meta("__vd_bbox", "0,0,90000,90000")};
  doc.pages[2].commands = {text("t", 0, 0)};
  const au::Value trace = trace_of(doc);
  const auto& pages = trace.find("pages")->as_array();
  EXPECT_TRUE(pages[0].find("low_coverage")->as_bool());
  EXPECT_EQ(au::to_json_text(*pages[0].find("suspect_cause_codes")), R"(["content_collapsed_into_small_region"])");
  EXPECT_EQ(pages[1].find("occupied_area_ratio")->as_float(), 1.0);
  EXPECT_TRUE(pages[1].find("low_coverage")->as_bool());  // no visible command
  EXPECT_EQ(au::to_json_text(*pages[1].find("suspect_cause_codes")), R"(["absolute_or_out_of_flow_overlap"])");
  EXPECT_FALSE(pages[2].find("low_coverage")->as_bool());
  // Only the first two pages count: the blank one and the one with boxes but nothing visible.
  EXPECT_EQ(trace.find("layout_collapse_diagnostics")->find("page_count")->as_uint(), 2u);
}

TEST(PaginationTrace, CollapseTalliesKeepKeyOrder) {
  Document doc;
  doc.page_size = {Pt::new_pt(100), Pt::new_pt(100)};
  Page page;
  page.commands.push_back(cmd::Fill{});
  // The names arrive in reverse order, so a result in order of arrival would start with F. A comes
  // twice to give it a count of 2.
  for (const char* name : {"F", "E", "D", "C", "B", "A", "A"}) {
    page.commands.push_back(meta("__vd_pagination_event", std::string("event=layout|result=split|flowable=") + name));
  }
  for (const char* reason : {"z_reason", "a_reason", "z_reason"}) {
    page.commands.push_back(
        meta("__vd_pagination_event", std::string("event=transition|from_page=1|to_page=2|reason=") + reason));
  }
  doc.pages.push_back(page);
  const au::Value trace = trace_of(doc);
  // Six names were split on this page but its list holds five entries, so F is cut.
  EXPECT_EQ(au::to_json_text(*trace.find("pages")->as_array()[0].find("suspect_flowables")),
            R"([{"flowable_name": "A", "count": 2}, {"flowable_name": "B", "count": 1}, )"
            R"({"flowable_name": "C", "count": 1}, {"flowable_name": "D", "count": 1}, )"
            R"({"flowable_name": "E", "count": 1}])");
  // z_reason came first and is more frequent, yet a_reason leads: this list is sorted by key, not
  // by count or arrival.
  EXPECT_EQ(au::to_json_text(*trace.find("dominant_break_triggers")),
            R"([{"reason": "a_reason", "count": 1}, {"reason": "z_reason", "count": 2}])");
  // The document-wide list is not cut to five: it has the six names A to F plus one entry for
  // events that name no flowable.
  EXPECT_EQ(trace.find("suspect_flowables")->as_array().size(), 7u);  // "unknown" for the transitions
}

TEST(PaginationTrace, HtmlWithTwoForcedBreaks) {
  auto engine = vellumdex::engine::VellumDexBuilder{}.build();
  // A fatal assertion leaves the test here, so value() is not called on a failed result further
  // down.
  ASSERT_TRUE(engine.ok()) << engine.error().display();
  const auto doc = vellumdex::engine::render_to_document(
      engine.value(),
      "<section id='a'><p>One</p></section>"
      "<section id='b' style='break-before:page'><p>Two</p></section>"
      "<section id='c' style='break-before:page'><p>Three</p></section>",
      "");
  ASSERT_TRUE(doc.ok()) << doc.error().display();
  const au::Value trace = au::build_render_time_pagination_trace(doc.value(), *engine.value().font_registry);
  const au::Value& summary = *trace.find("summary");
  EXPECT_EQ(summary.find("page_count")->as_uint(), 3u);
  EXPECT_EQ(summary.find("page_transition_count")->as_uint(), 2u);
  const auto& breaks = trace.find("page_break_attribution")->as_array();
  ASSERT_EQ(breaks.size(), 2u);
  // A break is attributed to the section that asked for it and starts the new page, not to the one
  // that ended before it.
  EXPECT_EQ(breaks[0].find("owner")->find("id")->as_text(), "b");
  EXPECT_EQ(breaks[1].find("owner")->find("id")->as_text(), "c");

  // The summary's first thirteen members are the counts of a pagination trace summary, in its field order.
  au::PaginationTraceSummary read;
  const auto& members = summary.as_object();
  // The loop below indexes members by position, so the size must hold first. The fourteenth member
  // is layout_collapse_detected, a boolean that is checked separately because it is not a count.
  ASSERT_EQ(members.size(), 14u);
  for (std::size_t i = 0; i < au::kPaginationTraceSummaryFields.size(); ++i) {
    EXPECT_EQ(members[i].first, au::kPaginationTraceSummaryFields[i].key);
    // The field table pairs each key with a pointer to member, so this fills the struct without
    // naming its fields. A new count has to be added to both the table and the trace, at the same
    // position.
    read.*au::kPaginationTraceSummaryFields[i].member = static_cast<std::int64_t>(members[i].second.as_uint());
  }
  EXPECT_EQ(read.page_transition_count, 2);
  EXPECT_EQ(read.low_coverage_page_count, 0);
  EXPECT_FALSE(summary.find("layout_collapse_detected")->as_bool());
}

TEST(PaginationTrace, SampleCapsAndSmallestPlacedRect) {
  Document doc;
  doc.page_size = {Pt::new_pt(600), Pt::new_pt(800)};
  for (int p = 0; p < 3; ++p) {
    Page page;
    // The strings start 1 pt apart and are each five font sizes wide, so all four overlap one
    // another: 3 + 2 + 1 = 6 pairs per page.
    for (int i = 0; i < 4; ++i) page.commands.push_back(text("same place", 10 + i, 10));
    page.commands.push_back(meta("__vd_pagination_event", "event=layout|result=placed|placed_w=1|placed_h=1"));
    doc.pages.push_back(page);
  }
  const au::Value trace = trace_of(doc);
  const auto& samples = trace.find("text_overlap_samples")->as_array();
  ASSERT_EQ(samples.size(), 8u);  // three pages give 12: the document keeps the first eight
  // Pages 1 and 2 supply four samples each and fill the limit of eight, so page 3 has none in the
  // document list.
  EXPECT_EQ(samples.back().find("page")->as_uint(), 2u);
  const auto& page3 = trace.find("pages")->as_array()[2];
  // The count is taken before the cap: six pairs are counted while four are kept as samples.
  EXPECT_EQ(page3.find("text_overlap_count")->as_uint(), 6u);
  EXPECT_EQ(page3.find("text_overlap_samples")->as_array().size(), 4u);
  // Lengths are f32 points, widened as they are.
  const au::Value& placed = *trace.find("events")->as_array()[0].find("placed_rect");
  // The event gave a size but no position, so x is none and not zero.
  EXPECT_TRUE(placed.find("x")->is_none());
  // One thousandth of a point is stored as a float and then widened, which is not the same double
  // as the literal 0.001. The expected value has to take the same route for an exact comparison.
  EXPECT_EQ(placed.find("w")->as_float(), static_cast<double>(0.001f));
  EXPECT_EQ(placed.find("h")->as_float(), static_cast<double>(0.001f));
}
