#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "audit/images/sparse_page_pair.h"
#include "../../common/temp_dir.h"
#include "core/png_encode.h"
#include "../png_fixtures.h"

namespace au = vellumdex::audit;
using vellumdex::testing_support::png_header_only;
using vellumdex::testing_support::TempDir;

namespace {

au::LumaImage white(uint32_t w, uint32_t h) { return {w, h, std::vector<uint8_t>(std::size_t{w} * h, 255)}; }

void fill(au::LumaImage& img, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint8_t level = 0) {
  for (uint32_t y = y0; y < y1; ++y) {
    for (uint32_t x = x0; x < x1; ++x) img.pixels[std::size_t{y} * img.width + x] = level;
  }
}

// The sparse header fixture at `scale` times the preview size: three dark lines, 2 preview pixels high and full
// width, across the middle of each of the top three grid rows.
au::LumaImage three_line_header(uint32_t scale = 1) {
  au::LumaImage img = white(240 * scale, 320 * scale);
  for (uint32_t row = 0; row < 3; ++row) fill(img, 0, (row * 20 + 9) * scale, img.width, (row * 20 + 11) * scale);
  return img;
}

// Whitens the first `cells` header cells (row-major, 20 x 20 preview pixels each).
au::LumaImage without_cells(au::LumaImage img, uint32_t cells) {
  for (uint32_t i = 0; i < cells; ++i) fill(img, (i % 12) * 20, (i / 12) * 20, (i % 12) * 20 + 20, (i / 12) * 20 + 20, 255);
  return img;
}

std::string png_of(const au::LumaImage& img) {
  std::vector<uint8_t> px(std::size_t{img.width} * img.height * 4, 255);
  for (std::size_t i = 0; i < img.pixels.size(); ++i) px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = img.pixels[i];
  std::string png, error;
  EXPECT_TRUE(vellumdex::png_encode::encode_rgba_png(px.data(), img.width, img.height, img.width * 4, png, error))
      << error;
  return png;
}


std::string error_of(const std::string& source, const std::string& render) {
  auto result = au::analyze_sparse_page_visual_pair(source, render);
  return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "";
}

}  // namespace

TEST(SparsePagePair, HeaderFixtureAgainstRendersThatLoseParts) {
  const au::LumaImage source = three_line_header();
  // Render that lost 22 cells but moved ink into the band: the 14 kept cells are solid black.
  au::LumaImage moved = white(240, 320);
  for (uint32_t i = 22; i < 36; ++i) fill(moved, (i % 12) * 20, (i / 12) * 20, (i % 12) * 20 + 20, (i / 12) * 20 + 20);
  struct Case {
    const char* name;
    au::LumaImage render;
    uint32_t missing;
    const char* verdict;
    const char* message;
  };
  const Case cases[] = {
      {"white band", white(240, 320), 36, "fail",
       "Sparse-page header omission detected: 36 of 36 source header cells are missing in the render."},
      {"12 lost", without_cells(source, 12), 12, "warn",
       "Sparse-page header drift detected: 12 of 36 source header cells are missing in the render."},
      {"5 lost", without_cells(source, 5), 5, "pass",
       "Sparse-page header cluster is materially preserved in the render preview."},
      {"22 lost, ink moved", moved, 22, "warn",
       "Sparse-page header drift detected: 22 of 36 source header cells are missing in the render."},
      {"identical", source, 0, "pass", "Sparse-page header cluster is materially preserved in the render preview."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto a = au::compare_sparse_page_previews(source, c.render);
    EXPECT_DOUBLE_EQ(a.source_ink_ratio, 1440.0 / 76800.0);
    EXPECT_DOUBLE_EQ(a.source_header_ink_ratio, 1440.0 / (58.0 * 240.0));
    EXPECT_TRUE(a.sparse_source_page);
    EXPECT_EQ(a.source_header_occupied_cells, 36u);
    EXPECT_EQ(a.render_header_occupied_cells, c.name == std::string("22 lost, ink moved") ? 14u : 36u - c.missing);
    EXPECT_EQ(a.missing_header_cell_count, c.missing);
    EXPECT_DOUBLE_EQ(a.header_omission_ratio, c.missing / 36.0);
    EXPECT_EQ(a.verdict, c.verdict);
    EXPECT_EQ(a.confidence, std::string(c.verdict) == "fail" ? "high" : "medium");
    EXPECT_EQ(a.header_omission_detected, std::string(c.verdict) == "fail");
    EXPECT_EQ(a.message, c.message);
  }
}

TEST(SparsePagePair, FailNeedsFourMissingCells) {
  // A header cluster made by ink alone: few cells, but solid, so the band's ink ratio is well over 1 %.
  for (uint32_t cells : {3u, 4u}) {
    au::LumaImage source = white(240, 320);
    for (uint32_t i = 0; i < cells; ++i) fill(source, i * 20, 0, i * 20 + 20, 20);
    const auto a = au::compare_sparse_page_previews(source, white(240, 320));
    EXPECT_EQ(a.missing_header_cell_count, cells);
    EXPECT_EQ(a.header_omission_ratio, 1.0);
    EXPECT_EQ(a.verdict, cells == 3 ? "warn" : "fail") << cells;
  }
}

TEST(SparsePagePair, PagesWithoutASparseHeaderAreNotApplicable) {
  const auto blank = au::compare_sparse_page_previews(white(240, 320), white(240, 320));
  EXPECT_EQ(blank.verdict, "not_applicable");
  EXPECT_EQ(blank.confidence, "medium");
  EXPECT_TRUE(blank.sparse_source_page);
  EXPECT_EQ(blank.message, "Sparse-page source does not contain a prominent header cluster to compare.");
  EXPECT_EQ(blank.source_header_occupied_cells + blank.render_header_occupied_cells + blank.missing_header_cell_count,
            0u);
  EXPECT_EQ(blank.header_omission_ratio, 0.0);

  // Ink on just over 12 % of the page (39 of 320 rows): not sparse, whatever the render holds.
  au::LumaImage dense = three_line_header();
  fill(dense, 0, 200, 240, 239);
  const auto busy = au::compare_sparse_page_previews(dense, white(240, 320));
  EXPECT_GT(busy.source_ink_ratio, 0.12);
  EXPECT_FALSE(busy.sparse_source_page);
  EXPECT_EQ(busy.verdict, "not_applicable");
  EXPECT_EQ(busy.message, "Source page is not sparse enough for sparse-page header omission diagnostics.");
  EXPECT_EQ(busy.missing_header_cell_count, 36u);
}

TEST(SparsePagePair, OnlyThePreviewSizeSkipsResampling) {
  // A one-pixel grey column: kept as one column at 240 wide, spread over two at 241.
  au::LumaImage exact = white(240, 320);
  fill(exact, 120, 0, 121, 320, 200);
  au::LumaImage wider = white(241, 320);
  fill(wider, 120, 0, 121, 320, 200);
  EXPECT_DOUBLE_EQ(au::compare_sparse_page_previews(exact, exact).source_ink_ratio, 320.0 / 76800.0);
  EXPECT_DOUBLE_EQ(au::compare_sparse_page_previews(wider, wider).source_ink_ratio, 640.0 / 76800.0);
}

TEST(SparsePagePair, ShrinkingKeepsThinStrokes) {
  // At five times the preview size, header lines one pixel high still occupy every header cell after shrinking;
  // they fall between the preview's sample rows, where an unwidened filter would miss them.
  au::LumaImage big = white(1200, 1600);
  for (uint32_t row = 0; row < 3; ++row) fill(big, 0, (row * 20 + 10) * 5, 1200, (row * 20 + 10) * 5 + 1);
  const auto lost = au::compare_sparse_page_previews(big, white(1200, 1600));
  EXPECT_EQ(lost.source_header_occupied_cells, 36u);
  EXPECT_EQ(lost.verdict, "fail");
  EXPECT_EQ(au::compare_sparse_page_previews(big, three_line_header()).verdict, "pass");

  // The scaled-up fixture and one of odd size give the same cells as the fixture itself.
  for (const auto& img : {three_line_header(2), au::resize_luma_triangle(three_line_header(), 517, 731)}) {
    const auto a = au::compare_sparse_page_previews(img, white(300, 400));
    EXPECT_EQ(a.source_header_occupied_cells, 36u) << img.width;
    EXPECT_EQ(a.missing_header_cell_count, 36u);
    EXPECT_EQ(a.verdict, "fail");
    EXPECT_EQ(a.width, 240u);
    EXPECT_EQ(a.height, 320u);
  }
}

TEST(SparsePagePair, ResizeClampsEdgesAndHandlesTinyImages) {
  // A uniform image stays uniform at every size (edge taps repeat the edge pixel instead of reading white).
  au::LumaImage grey = white(7, 3);
  fill(grey, 0, 0, 7, 3, 100);
  for (const auto& [w, h] : {std::pair{240u, 320u}, std::pair{2u, 1u}, std::pair{1u, 1u}}) {
    const auto out = au::resize_luma_triangle(grey, w, h);
    ASSERT_EQ(out.pixels.size(), std::size_t{w} * h);
    for (uint8_t v : out.pixels) ASSERT_EQ(v, 100) << w << "x" << h;
  }
  // A one-pixel black image fills the whole preview; an empty one gives white.
  const auto dot = au::compare_sparse_page_previews(white(1, 1), {1, 1, {0}});
  EXPECT_EQ(dot.render_ink_ratio, 1.0);
  EXPECT_EQ(au::resize_luma_triangle({}, 4, 4).pixels, std::vector<uint8_t>(16, 255));
}

TEST(SparsePagePair, TallStripsResizeColumnsFirstWithTheSameGeometry) {
  // A strip 3 wide and 32000 high shrinks its columns first (its resized rows would need 32000 x 240 samples):
  // a dark band across rows 9000-9200 must land across preview rows 90-92 and nowhere else, at full width.
  au::LumaImage strip = white(3, 32000);
  fill(strip, 0, 9000, 3, 9200);
  const auto out = au::resize_luma_triangle(strip, 240, 320);
  for (uint32_t x = 0; x < 240; ++x) {
    EXPECT_LT(out.at(x, 91), 245) << x;
    EXPECT_EQ(out.at(x, 50), 255) << x;
    EXPECT_EQ(out.at(x, 95), 255) << x;
  }
  // Its transpose shrinks rows first and gives the band as dark columns at the matching place.
  au::LumaImage wide = white(32000, 3);
  fill(wide, 9000, 0, 9200, 3);
  const auto across = au::resize_luma_triangle(wide, 320, 240);
  for (uint32_t y = 0; y < 240; ++y) EXPECT_EQ(across.at(91, y), out.at(y, 91)) << y;
}

TEST(SparsePagePair, LumaWeighsChannelsAndDropsAlpha) {
  const vellumdex::image_rgba::RgbaImage img{4, 1, std::string("\xff\x00\x00\xff"
                                                               "\x00\xff\x00\xff"
                                                               "\x00\x00\x00\x00"
                                                               "\xff\xff\xff\x00",
                                                               16)};
  EXPECT_EQ(au::luma_of_rgba(img).pixels, (std::vector<uint8_t>{54, 182, 0, 255}));
}

TEST(SparsePagePair, FilesAreComparedAndReportedWithTheirPaths) {
  TempDir dir;
  const std::string source = dir.write_file("source.png", png_of(three_line_header()));
  const std::string render = dir.write_file("render.png", png_of(white(480, 640)));
  auto result = au::analyze_sparse_page_visual_pair(source, render);
  ASSERT_TRUE(std::holds_alternative<au::SparsePageVisualPairAnalysis>(result)) << std::get<std::string>(result);
  const auto& a = std::get<au::SparsePageVisualPairAnalysis>(result);
  EXPECT_EQ(a.verdict, "fail");
  EXPECT_EQ(a.missing_header_cell_count, 36u);
  EXPECT_EQ(a.source_preview_png_path, source);
  EXPECT_EQ(a.render_preview_png_path, render);

  const auto blank = au::compare_sparse_page_previews(white(240, 320), white(240, 320));
  EXPECT_EQ(au::to_json_text(au::sparse_page_visual_pair_value(blank)),
            "{\"schema\": \"vellumdex.visual.sparse_page_pair.v1\", \"source_preview_png_path\": \"\", "
            "\"render_preview_png_path\": \"\", \"width\": 240, \"height\": 320, \"sparse_source_page\": true, "
            "\"header_omission_detected\": false, \"source_ink_ratio\": 0.0, \"render_ink_ratio\": 0.0, "
            "\"source_header_ink_ratio\": 0.0, \"render_header_ink_ratio\": 0.0, "
            "\"source_header_occupied_cells\": 0, \"render_header_occupied_cells\": 0, "
            "\"missing_header_cell_count\": 0, \"header_omission_ratio\": 0.0, \"verdict\": \"not_applicable\", "
            "\"confidence\": \"medium\", \"message\": \"Sparse-page source does not contain a prominent header "
            "cluster to compare.\"}");
}

TEST(SparsePagePair, UnreadableFilesGiveTheLoaderErrors) {
  TempDir dir;
  const std::string good = dir.write_file("good.png", png_of(white(10, 10)));
  const std::string text = dir.write_file("a.txt", "just some text");
  const std::string missing = (dir / "missing.png").string();
  const std::string fifo = (dir / "pipe.png").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string png = png_of(white(4, 4));
  const std::string cut = dir.write_file("cut.png", png.substr(0, png.size() - 20));
  const std::string huge = dir.write_file("huge.png", png_header_only(60000, 60000));

  struct Case {
    std::string source, render, error_start;
  };
  const Case cases[] = {
      {missing, good, "failed to open preview PNG: No such file or directory"},
      {good, missing, "failed to open preview PNG: No such file or directory"},
      {missing, text, "failed to open preview PNG: "},  // the source fails first; the render is never read
      {dir.path().string(), good, "failed to detect preview image format: "},
      {good, text, "failed to decode preview image: unrecognised image format"},
      {good, cut, "failed to decode preview image: "},
      {fifo, good, "failed to open preview PNG: not a regular file"},  // returns at once, no writer needed
      {good, huge,
       "failed to decode preview image: image of 60000 x 60000 pixels exceeds the limit of 67108864 pixels"},
  };
  for (const auto& c : cases) {
    const std::string error = error_of(c.source, c.render);
    EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << c.source << " / " << c.render << ": " << error;
  }
}
