/*
 * Checks how a document and its optional background and overlay become a plan, and how that plan
 * is logged. Planning stores each non-empty layer page as a command list and refers to it by id
 * from a paintable that carries its box and layer; the content document sets the number of pages.
 * The two JSON lines are compared as text, so key order and number format are part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../common/temp_dir.h"
#include "engine/jit_plan.h"

using namespace vellumdex;
using namespace vellumdex::canvas;
using namespace vellumdex::jit;
using types::Pt;
using vellumdex::testing_support::TempDir;

namespace {

Pt pt(double v) { return Pt::from_f64(v); }
Page page_of(std::vector<Command> cs) { return Page{std::move(cs)}; }
Command rect(double x, double y, double w, double h) { return cmd::DrawRect{pt(x), pt(y), pt(w), pt(h)}; }
const Size kPage{Pt::from_millis(595'280), Pt::from_millis(841'890)};

}  // namespace

TEST(JitPlan, LayersIdsAndFallbackBoxes) {
  const Document doc{kPage, {page_of({cmd::SetFillColor{}}), page_of({}), page_of({rect(1, 2, 3, 4)})}};
  const Document bg{kPage, {page_of({rect(0, 0, 10, 10)}), page_of({rect(5, 5, 1, 1)})}};  // fewer pages
  const Document over{kPage, {page_of({}), page_of({}), page_of({rect(9, 9, 1, 1)}), page_of({rect(0, 0, 1, 1)})}};
  // Background comes before overlay here, the reverse of finalize_with_jit; both are documents, so
  // the compiler would not notice a swap.
  const DocPlan plan = plan_document_with_overlay(4, doc, &bg, &over, std::nullopt, std::nullopt, nullptr);

  ASSERT_EQ(plan.pages.size(), 3u);
  EXPECT_EQ(plan.page_count, 3u);
  // Two lists come from page 1, one from page 2 and two from page 3; the empty pages get none.
  EXPECT_EQ(plan.command_lists.size(), 5u);
  // Page 1: a content list that draws nothing gets the whole page as its box; the background sorts first.
  ASSERT_EQ(plan.pages[0].paintables.size(), 2u);
  // Ids index command_lists and are handed out content first, so the background has id 1 although
  // it is painted before the content with id 0.
  EXPECT_EQ(plan.pages[0].paintables[0], (Paintable{CommandBox{pt(0), pt(0), pt(10), pt(10)}, 1, {}, PaintLayer::Bg}));
  EXPECT_EQ(plan.pages[0].paintables[1],
            (Paintable{CommandBox{pt(0), pt(0), kPage.width, kPage.height}, 0, {}, PaintLayer::Content}));
  // Page 2: empty content, only the background list, with the next free id.
  ASSERT_EQ(plan.pages[1].paintables.size(), 1u);
  EXPECT_EQ(plan.pages[1].paintables[0].id, 2u);
  EXPECT_EQ(plan.pages[1].paintables[0].layer, PaintLayer::Bg);
  // Page 3: content then overlay; the overlay's fourth page is ignored.
  ASSERT_EQ(plan.pages[2].paintables.size(), 2u);
  EXPECT_EQ(plan.pages[2].paintables[0].id, 3u);
  EXPECT_EQ(plan.pages[2].paintables[1].id, 4u);
  EXPECT_EQ(plan.pages[2].n, 3u);
  EXPECT_EQ(plan.command_lists[4], over.pages[2].commands);

  // The overlay count is 4 although one of its pages is ignored. Page 3 joins (1, 2) to (4, 6)
  // with (9, 9) to (10, 10), giving w 9 and h 8.
  EXPECT_EQ(plan_summary_json(plan, 4, 2),
            R"({"type":"jit.plan","doc_id":4,"pages":3,"paintables":5,"overlay_pages":4,"background_pages":2,)"
            R"("page_data":false,"page_bounds":[{"x":0,"y":0,"w":595.28,"h":841.89},{"x":5,"y":5,"w":1,"h":1},)"
            R"({"x":1,"y":2,"w":9,"h":8}]})");
}

TEST(JitPlan, DocplanLineWithPageData) {
  page_data::PageDataContext data;
  data.page_count = 2;
  // One value above and exactly at the 200 the log line prints: 201 values are cut and marked with
  // "truncated" and "total", 200 are printed without either mark.
  std::vector<std::string> many(201, "v");
  std::vector<std::string> exact(200, "w");
  // "b" is given before "a", and the expected line has them sorted by key.
  data.pages = {{{"b", page_data::EveryValues{many}}, {"a", page_data::SumValue{1234, 2}}},
                {{"c", page_data::CountValue{3}}, {"d", page_data::EveryValues{exact}}}};
  const Document doc{kPage, {page_of({rect(1, 1, 1, 1)}), page_of({})}};

  TempDir dir;
  auto logger = debug::DebugLogger::create(dir / "debug.log");
  ASSERT_TRUE(logger.ok());
  // Given a logger, planning writes the summary line and then the docplan line; the failed third
  // read below shows nothing else follows. The empty second page has null bounds and no
  // placements.
  const DocPlan plan = plan_document_with_overlay(0, doc, nullptr, nullptr, data, *logger, nullptr);
  logger->flush();
  std::ifstream in(dir / "debug.log");
  std::string plan_line, docplan_line, extra;
  std::getline(in, plan_line);
  std::getline(in, docplan_line);
  EXPECT_FALSE(std::getline(in, extra));
  EXPECT_TRUE(plan_line.ends_with(R"("page_data":true,"page_bounds":[{"x":1,"y":1,"w":1,"h":1},null]})"));

  std::string every_200 = "[";
  for (int i = 0; i < 200; ++i) every_200 += std::string(i ? "," : "") + "\"v\"";
  every_200 += "]";
  std::string every_w = "[";
  for (int i = 0; i < 200; ++i) every_w += std::string(i ? "," : "") + "\"w\"";
  every_w += "]";
  EXPECT_EQ(docplan_line,
            R"({"type":"jit.docplan","doc_id":0,"page_size":{"w":595.28,"h":841.89},"page_count":2,"font_use":0,)"
            R"("pages":[{"n":1,"page_count":2,"placements":[{"id":0,"layer":"content","bbox":{"x":1,"y":1,"w":1,)"
            R"("h":1}}],"data":{"a":{"sum":1234,"scale":2},"b":{"every":)" +
                every_200 + R"(,"truncated":true,"total":201}}},{"n":2,"page_count":2,"placements":[],"data":{)"
                            R"("c":{"count":3},"d":{"every":)" +
                every_w + "}}}]}");
  // Truncation affects the log line alone: the plan keeps the page data with its 201 values.
  EXPECT_EQ(plan.page_data, data);
}
