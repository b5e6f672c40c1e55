// The pagination driver hands its debug logger and document index to box painting while it paints.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../pdf/pdf_test_support.h"
#include "core/debug.h"
#include "layout/paint/background_painter.h"
#include "layout/pagination/doc_template.h"
#include "layout/paint_log.h"
#include "painting_test_support.h"

namespace vellumdex::flowable {
namespace {

using test::pt;

// A 100 x 50 box whose gradient layer is tiled every 0.01 pt: far past the per-layer tile limit.
FlowableBox finely_tiled_box() {
  ContainerFlowable c = test::sized_box();
  BackgroundPaint gradient{BackgroundPaint::LinearGradient{90, {{0, Color{1, 0, 0}}, {1, Color{0, 0, 1}}}}};
  c = std::move(c).with_background_layers(
      {gradient}, {BackgroundSizeSpec{test::P(0.01), test::P(0.01), BackgroundSizeMode::Explicit}}, {}, {}, {}, {});
  return std::make_unique<ContainerFlowable>(std::move(c));
}

TEST(PaintLog, SkippedLayersReachTheDocumentsDebugLog) {
  pdf::test::TempDir dir;
  const auto path = dir.path() / "debug.log";
  auto logger = debug::DebugLogger::create(path);
  ASSERT_TRUE(logger.ok());

  DocTemplate t;
  t.doc_index = 3;
  t.debug_logger = *logger;
  t.page_templates = {PageTemplate{"Page1", {Rect{pt(10), pt(10), pt(180), pt(280)}}, Size{pt(200), pt(300)}, {}}};
  t.story.push_back(finely_tiled_box());
  auto doc = std::move(t).build();
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(current_paint_log().logger, nullptr);  // the slot is empty again after the build

  logger->flush();
  std::ifstream in(path);
  std::string line;
  bool found = false;
  while (std::getline(in, line)) {
    const auto j = nlohmann::json::parse(line);
    if (j.value("type", "") != "layout.background_tiles_skipped") continue;
    found = true;
    EXPECT_EQ(j["doc_id"], 3);
    EXPECT_EQ(j["layer"], 0);
  }
  EXPECT_TRUE(found);

  // Without a logger the same build logs nothing and still succeeds.
  DocTemplate quiet;
  quiet.page_templates = {PageTemplate{"Page1", {Rect{pt(10), pt(10), pt(180), pt(280)}}, Size{pt(200), pt(300)}, {}}};
  quiet.story.push_back(finely_tiled_box());
  EXPECT_TRUE(std::move(quiet).build().ok());
}

}  // namespace
}  // namespace vellumdex::flowable
