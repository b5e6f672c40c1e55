/*
 * Checks the last step of a render, where background, content and overlay become one document, and
 * the log lines written about it. The layers are either merged directly or turned into a plan
 * whose paint operations are replayed, and the modes must agree on the resulting document.
 * Painting a plan in parallel must equal painting it in sequence. Log text is compared by flushing
 * the logger and reading its file back.
 */
#include <gtest/gtest.h>
#include <tbb/parallel_for.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../common/temp_dir.h"
#include "engine/jit_finalize.h"
#include "engine/jit_paint.h"

using namespace vellumdex;
using namespace vellumdex::canvas;
using namespace vellumdex::engine;
using types::Pt;
using vellumdex::testing_support::TempDir;

namespace {

const Size kPage{Pt::new_pt(200), Pt::new_pt(300)};
Command text(const char* s) { return cmd::DrawString{Pt::new_pt(1), Pt::new_pt(2), s}; }

Document doc(std::vector<std::vector<const char*>> pages) {
  Document d{kPage, {}};
  for (const auto& p : pages) {
    Page page;
    for (const char* s : p) page.commands.push_back(text(s));
    d.pages.push_back(std::move(page));
  }
  return d;
}

// The directory is declared before the engine, so it is destroyed after it and outlives the log
// file the engine writes there.
struct Engine {
  TempDir dir;
  VellumDex engine;
  explicit Engine(JitMode mode) {
    VellumDexBuilder b;
    b.jit_mode = mode;
    b.debug_log_path = (dir / "debug.log").string();
    engine = std::move(b).build().value();
  }
  std::string log() const {
    // The file is read through a separate stream, which sees buffered lines only once they are
    // flushed.
    engine.debug_log()->flush();
    std::ifstream in(dir / "debug.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

bool contains(const std::string& text, const std::string& needle) { return text.find(needle) != std::string::npos; }

}  // namespace

TEST(JitFinalize, MergesLayersWhenPageCountsMatch) {
  Engine off(JitMode::Off);
  // Overlay is passed before background, yet painting order is background, content, overlay. The
  // empty second overlay page adds nothing to page 2.
  const Document merged = finalize_with_jit(off.engine, 0, doc({{"c1"}, {"c2"}}), doc({{"o1"}, {}}),
                                            doc({{"b1"}, {"b2"}}), std::nullopt, std::nullopt);
  EXPECT_EQ(merged, doc({{"b1", "c1", "o1"}, {"b2", "c2"}}));
  // Three overlay pages against two of content: the whole overlay is dropped, not just the extra
  // page. Planning differs, as it pairs the pages it can and ignores the surplus.
  const Document no_overlay = finalize_with_jit(off.engine, 0, doc({{"c1"}, {"c2"}}), doc({{"o1"}, {"o2"}, {"o3"}}),
                                                std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(no_overlay, doc({{"c1"}, {"c2"}}));
  EXPECT_EQ(off.log(), "");
}

TEST(JitFinalize, PlanModesGiveTheSameDocumentAsOff) {
  const auto finalize = [](const VellumDex& e, std::optional<jit::DocPlan> plan = std::nullopt) {
    return finalize_with_jit(e, 1, doc({{"c1"}, {}}), doc({{"o1"}, {"o2"}}), doc({{"b1"}, {"b2"}}), std::nullopt,
                             std::move(plan));
  };
  Engine off(JitMode::Off), plan_only(JitMode::PlanOnly), replay(JitMode::PlanAndReplay);
  const Document expected = finalize(off.engine);
  EXPECT_EQ(finalize(plan_only.engine), expected);
  EXPECT_TRUE(contains(plan_only.log(), R"({"type":"jit.plan","doc_id":1,)"));
  EXPECT_EQ(finalize(replay.engine), expected);
  // Page 2 has no content, so its two commands are the background's b2 and the overlay's o2.
  EXPECT_TRUE(contains(replay.log(), R"({"type":"jit.paint","doc_id":1,"page":2,"commands":2})"));

  // A plan passed in is replayed as it stands: nothing is planned again.
  Engine given(JitMode::PlanAndReplay);
  const Document only = doc({{"x"}});
  // Planned with a null logger, so this call leaves no jit.plan line that could be mistaken for
  // one from finalize. The result must be the planned "x" page, not the layers the lambda passes
  // along with the plan.
  jit::DocPlan plan = jit::plan_document_with_overlay(5, only, nullptr, nullptr, std::nullopt, std::nullopt, nullptr);
  EXPECT_EQ(finalize(given.engine, plan), only);
  EXPECT_FALSE(contains(given.log(), "jit.plan"));
}

TEST(JitPaint, SequentialAndParallelPaintingAgree) {
  Document big{kPage, {}};
  // Two commands in each of three equal layers give 6 on a painted page. The empty page appended
  // next is copied into the other layers too, so page 201 must come out present but without
  // commands.
  for (int i = 0; i < 200; ++i) big.pages.push_back(Page{{text("c"), text("d")}});
  big.pages.push_back(Page{});
  Document under = big, over = big;
  const jit::DocPlan plan = jit::plan_document_with_overlay(0, big, &under, &over, std::nullopt, std::nullopt, nullptr);
  const auto sequential = jit::paint_plan(plan, std::nullopt);
  ASSERT_EQ(sequential.size(), 201u);
  EXPECT_EQ(sequential[0].commands.size(), 6u);
  EXPECT_TRUE(sequential[200].commands.empty());
  EXPECT_EQ(jit::paint_plan_parallel(plan, std::nullopt), sequential);

  // Called from pool tasks, as the streamed batch does.
  std::vector<std::vector<jit::PageOps>> nested(8);
  // Each task writes its own element of a vector sized beforehand, so the results need no lock.
  tbb::parallel_for(size_t{0}, nested.size(), [&](size_t i) { nested[i] = jit::paint_plan_parallel(plan, std::nullopt); });
  for (const auto& n : nested) EXPECT_EQ(n, sequential);

  const Document replayed = jit::ops_to_document(plan.page_size, sequential);
  EXPECT_EQ(replayed.page_size, kPage);
  EXPECT_EQ(replayed.pages.size(), 201u);
}

TEST(JitMetrics, CountsTheFinalDocumentAndTheOverlay) {
  TempDir dir;
  auto logger = debug::DebugLogger::create(dir / "m.log");
  ASSERT_TRUE(logger.ok());
  std::vector<Page> pages = {Page{{cmd::DefineForm{"svg:a", Pt::new_pt(1), Pt::new_pt(1), {}},
                                   cmd::DrawForm{Pt(), Pt(), Pt::new_pt(1), Pt::new_pt(1), "svg:a"}, text("x")}}};
  // Draws are counted over pages and overlay, here 1 + 1 = 2 form_draws, but just the name
  // starting with "svg:" counts as an SVG form. The overlay's command is reported apart from the 3
  // in the pages.
  Document overlay{kPage, {Page{{cmd::DrawForm{Pt(), Pt(), Pt::new_pt(1), Pt::new_pt(1), "hdr-1"}}}}};
  pdf::PdfOptions options;
  options.pdf_version = pdf::PdfVersion::Pdf20;
  options.pdf_profile = pdf::PdfProfile::Pdfua2;
  // 0.0004 ms prints as 0.000 with three decimals, while the absent finalize time prints as null.
  // With no plan passed, paintables and placements are 0.
  log_jit_metrics(*logger, 2, JitMode::Off, options, {1.5, 2.25, 0.0004, std::nullopt}, pages, &overlay, nullptr,
                  nullptr);
  // Default options must be logged as version 1.7 with profile "none", and PlanAndReplay as
  // "replay".
  log_jit_metrics(*logger, 3, JitMode::PlanAndReplay, {}, {0, 0, 0, 1.0}, {}, nullptr, nullptr, nullptr);
  logger->flush();
  std::ifstream in(dir / "m.log");
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first,
            R"({"type":"jit.metrics","doc_id":2,"mode":"off","pdf_version":"2.0","pdf_profile":"pdfua2",)"
            R"("timing_ms":{"story":1.500,"layout":2.250,"plan":0.000,"finalize":null},"counts":{"pages":1,)"
            R"("commands":3,"overlay_commands":1,"form_defs":1,"form_draws":2,"svg_form_defs":1,"svg_form_draws":1,)"
            R"("paintables":0,"placements":0,"page_data_entries":0}})");
  EXPECT_TRUE(contains(second, R"("mode":"replay","pdf_version":"1.7","pdf_profile":"none",)"));
  EXPECT_TRUE(contains(second, R"("finalize":1.000})"));
}
