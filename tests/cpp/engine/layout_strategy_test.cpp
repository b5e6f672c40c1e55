/*
 * Checks how often a document is laid out and which result is kept. The eager strategy runs one
 * pass; the lazy one repeats until two passes agree, the pass limit is reached or the time budget
 * is spent. The story callback runs once per pass, so tests count its calls and change its output
 * to steer convergence. The debug log confirms the pass count and why the loop ended.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "../common/temp_dir.h"
#include "../tables/table_test_support.h"
#include "engine/layout_strategy.h"
#include "engine/render_context.h"
#include "layout/boxes/spacer_flowable.h"

using namespace vellumdex;
using namespace vellumdex::engine;
using flowable::FlowableBox;
using vellumdex::testing_support::TempDir;

namespace {

struct Run {
  Result<StoryLayoutResult> result;
  std::string log;
};

// Builds an engine with the strategy, renders through `story`, and returns the result with the debug log.
Run run(LayoutStrategy strategy, uint64_t passes, double budget_ms, const StoryBuilder& story,
        glyph_report::MissingGlyphReport* report = nullptr,
        std::optional<std::vector<page_template::PageTemplate>> templates = std::nullopt) {
  // Declared before the engine so that the directory is removed after the engine is gone; the log
  // is therefore returned as text, not as a path.
  TempDir dir;
  VellumDexBuilder b;
  b.layout_strategy = strategy;
  b.accept_lazy_layout_cost = true;
  b.lazy_max_passes = passes;
  b.lazy_budget_ms = budget_ms;
  b.debug_log_path = (dir / "debug.log").string();
  auto engine = std::move(b).build();
  EXPECT_TRUE(engine.ok());
  auto context = build_render_context(*engine, "", 0);
  EXPECT_TRUE(context.ok());
  // One counter serves the whole document, across its passes, and reaches the story through
  // req.table_ids.
  flowable::TableIdCounter ids;
  auto result = build_document_with_layout_strategy(*engine, 3, "<p>x</p>",
                                                    templates ? *templates : context->page_templates,
                                                    context->resolver, report, ids, story);
  // The summary has to be written before the flush, or the text read back below would lack it.
  engine->debug_log()->emit_summary("test");
  engine->debug_log()->flush();
  std::ifstream in(dir / "debug.log");
  std::stringstream s;
  s << in.rdbuf();
  return {std::move(result), s.str()};
}

std::vector<FlowableBox> spacers(std::initializer_list<double> heights) {
  std::vector<FlowableBox> story;
  for (double h : heights) story.push_back(std::make_unique<flowable::Spacer>(Pt::from_f64(h)));
  return story;
}

bool contains(const std::string& text, const std::string& needle) { return text.find(needle) != std::string::npos; }

}  // namespace

TEST(LayoutStrategy, EagerRunsOnePass) {
  int calls = 0;
  // A limit of 9 is passed in, yet the log must show pass_limit 1: the eager strategy does not use
  // the setting.
  const auto r = run(LayoutStrategy::Eager, 9, 50, [&](const StoryBuildRequest& req) {
    ++calls;
    EXPECT_EQ(req.html, "<p>x</p>");
    EXPECT_EQ(req.doc_index, 3u);
    return spacers({10});
  });
  ASSERT_TRUE(r.result.ok());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.result->document.pages.size(), 1u);
  EXPECT_TRUE(contains(r.log, R"({"type":"jit.layout_strategy","doc_id":3,"strategy":"eager","pass_limit":1,)"
                              R"("passes":1,"converged":true,"budget_ms":50.000,"elapsed_ms":)"))
      << r.log;
  EXPECT_TRUE(contains(r.log, R"("budget_hit":false})"));
  EXPECT_FALSE(contains(r.log, "no_convergence"));
}

TEST(LayoutStrategy, LazyStopsWhenTwoPassesAgree) {
  // Tables numbered from the document's counter: the restart before each pass keeps their ids equal.
  int calls = 0;
  // The 60 second budget is there so that agreement, not time, ends the loop. Pass 2 repeats pass
  // 1, so two calls out of four suffice. Without the counter's restart, its tables would take the
  // next two ids and differ from those of the first pass.
  const auto r = run(LayoutStrategy::Lazy, 4, 60'000, [&](const StoryBuildRequest& req) {
    ++calls;
    std::vector<FlowableBox> story;
    for (int i = 0; i < 2; ++i) {
      story.push_back(std::make_unique<flowable::TableFlowable>(
          flowable::TableFlowable(flowable::ttest::rows_of_heights({20}), *req.table_ids).with_tag_role("Table")));
    }
    return story;
  });
  ASSERT_TRUE(r.result.ok());
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(contains(r.log, R"("strategy":"lazy","pass_limit":4,"passes":2,"converged":true)"));
  EXPECT_TRUE(contains(r.result->document.to_text(), "table_id: Some(2)")) << r.result->document.to_text();
}

TEST(LayoutStrategy, LazyWithoutConvergenceReturnsTheLastPass) {
  int calls = 0;
  // The second spacer grows from 10 to 20 to 30, so no two passes agree and the limit of 3 ends
  // the loop. The result is still a success; the log and a counter record the missing convergence.
  const auto r = run(LayoutStrategy::Lazy, 3, 60'000, [&](const StoryBuildRequest&) {
    ++calls;
    return spacers({10, 10.0 * calls});
  });
  ASSERT_TRUE(r.result.ok());
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(contains(r.log, R"("passes":3,"converged":false)"));
  EXPECT_TRUE(contains(r.log, R"("jit.known_loss.lazy_layout_no_convergence":1)"));

  int slow_calls = 0;
  // Sleeping 2 ms exceeds the 0.001 ms budget within the first pass. That pass is still returned,
  // with converged false as there was no second one to compare.
  const auto slow = run(LayoutStrategy::Lazy, 5, 0.001, [&](const StoryBuildRequest&) {
    ++slow_calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return spacers({10});
  });
  ASSERT_TRUE(slow.result.ok());
  EXPECT_EQ(slow_calls, 1);
  EXPECT_TRUE(contains(slow.log, R"("passes":1,"converged":false)"));
  EXPECT_TRUE(contains(slow.log, R"("budget_hit":true})"));
}

TEST(LayoutStrategy, ReportsOnlyTheLastPassAndFailuresOfLaterPasses) {
  glyph_report::MissingGlyphReport report;
  report[U'\u00e9'].count = 99;  // replaced by the last pass's report
  int calls = 0;
  // Heights of 10 and then 20 keep the passes from agreeing, so both run and record different
  // characters. A merged report would hold three entries, with the seeded one and the first
  // pass's.
  const auto r = run(
      LayoutStrategy::Lazy, 2, 60'000,
      [&](const StoryBuildRequest& req) {
        ++calls;
        glyph_report::record_missing_glyph(*req.report, calls == 1 ? U'\u4e00' : U'\u4e8c', {});
        return spacers({10.0 * calls});
      },
      &report);
  ASSERT_TRUE(r.result.ok());
  ASSERT_EQ(report.size(), 1u);
  EXPECT_TRUE(report.contains(U'\u4e8c'));

  // The second pass breaks onto a page whose template has no frame: pagination fails there.
  std::vector<page_template::PageTemplate> templates(2);
  templates[0].page_size = templates[1].page_size = {Pt::new_pt(100), Pt::new_pt(100)};
  // The first template alone gets a frame. Both 10 pt spacers fit into its 100 pt, so the first
  // pass stays on one page and succeeds.
  templates[0].frames = {types::Rect{Pt::zero(), Pt::zero(), Pt::new_pt(100), Pt::new_pt(100)}};
  glyph_report::MissingGlyphReport kept;
  kept[U'x'].count = 1;
  int failing_calls = 0;
  const auto failed = run(
      LayoutStrategy::Lazy, 4, 60'000,
      [&](const StoryBuildRequest&) {
        auto story = spacers({10, 10});
        // From the second call on the story would differ; here the break sends the second spacer
        // to page 2 and its frameless template.
        if (++failing_calls == 2) {
          static_cast<flowable::Spacer&>(*story[1]).pagination_record.break_before = flowable::BreakAfter::Page;
        }
        return story;
      },
      &kept, templates);
  ASSERT_FALSE(failed.result.ok());
  // The limit is 4, so stopping at two calls shows that a failed pass ends the loop at once, with
  // no fallback to the first pass's result.
  EXPECT_EQ(failing_calls, 2);
  EXPECT_EQ(failed.result.error().kind(), error::ErrorKind::NoPageTemplate);
  // On failure the caller's report keeps its earlier entry, and no strategy line is logged.
  EXPECT_TRUE(kept.contains(U'x'));
  EXPECT_FALSE(contains(failed.log, "jit.layout_strategy")) << failed.log;
}
