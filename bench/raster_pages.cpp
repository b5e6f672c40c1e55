// Rasterizing speed: a 20-page document of boxes, strokes, gradients and clips at 150 dpi; 20 pages of text at
// 150 dpi; one page of blurs and drop shadows at 300 dpi. Reported as milliseconds per page.
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/command.h"
#include "core/font.h"
#include "raster/page_driver.h"

using namespace vellumdex;
namespace cmd = vellumdex::canvas::cmd;
using canvas::Command;

namespace {

// Hand-written canvas commands go straight to the PNG rasterizer, so no layout work enters the
// figures. The page builders fill command lists, a4_document wraps them, and run() passes the
// finished document to document_to_png_pages once per iteration. Documents are built before the
// timing loop starts. run() sums its own clock readings, and report_ms_per_page turns that sum
// into the counter.
Pt pt(double v) { return Pt::from_f64(v); }

canvas::Document a4_document(std::vector<canvas::Page> pages) {
  canvas::Document d;
  d.page_size = Size{Pt::from_millis(595280), Pt::from_millis(841890)};
  d.pages = std::move(pages);
  return d;
}

// Thirty rows at a 25 pt pitch: the last starts at 40 + 29 * 25 = 765 and ends at 787, inside the
// A4 height of 841.89. The seed matters only modulo 5.
canvas::Page box_page(int seed) {
  std::vector<Command> c;
  for (int row = 0; row < 30; ++row) {
    const double y = 40 + row * 25;
    // Clips intersect within one graphics state, so without this save and the restore below, the
    // second row's clip would meet the first's in an empty area.
    c.push_back(cmd::SaveState{});
    c.push_back(cmd::ClipRect{pt(36), pt(y), pt(520), pt(22)});
    c.push_back(cmd::SetFillColor{Color{0.9f, 0.9f - 0.02f * (row % 10), 0.95f}});
    c.push_back(cmd::DrawRect{pt(36), pt(y), pt(520), pt(22)});
    c.push_back(cmd::SetStrokeColor{Color{0.2f, 0.2f, 0.4f}});
    c.push_back(cmd::SetLineWidth{pt(0.75)});
    c.push_back(cmd::MoveTo{pt(36), pt(y + 22)});
    c.push_back(cmd::LineTo{pt(556), pt(y + 22)});
    c.push_back(cmd::Stroke{});
    // Six of the thirty rows get a gradient whatever the seed: seed 0 picks rows 0, 5, 10 and so
    // on, seed 1 picks 4, 9, 14.
    if ((row + seed) % 5 == 0) {
      c.push_back(cmd::ShadingFill{types::AxialShading{36, 0, 556, 0, {{0, Color{1, 1, 1}}, {1, Color{0.6f, 0.7f, 0.9f}}}}});
    }
    c.push_back(cmd::RestoreState{});
  }
  return canvas::Page{std::move(c)};
}

canvas::Page text_page(int seed) {
  std::vector<Command> c{cmd::SetFontName{"DejaVuSans"}, cmd::SetFontSize{pt(10)}};
  for (int line = 0; line < 60; ++line) {
    c.push_back(cmd::DrawString{pt(40), pt(40 + line * 12.5),
                                "Line " + std::to_string(line + seed) +
                                    " of ordinary running text, set in a sans-serif face for the benchmark."});
  }
  return canvas::Page{std::move(c)};
}

void report_ms_per_page(benchmark::State& state, std::chrono::steady_clock::duration total, size_t pages) {
  // For example, 4,000 ms over 10 iterations of 20 pages gives 20 ms/page.
  const double ms = std::chrono::duration<double, std::milli>(total).count();
  state.counters["ms/page"] = ms / static_cast<double>(pages * state.iterations());
}

void run(benchmark::State& state, const canvas::Document& doc, uint32_t dpi, const font::FontRegistry* fonts) {
  std::chrono::steady_clock::duration total{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto pngs = raster::document_to_png_pages(doc, dpi, fonts, true);
    // The clock stops before the PNGs are freed, so their destruction is left out of ms/page.
    total += std::chrono::steady_clock::now() - start;
    if (!pngs) state.SkipWithError(pngs.error().display().c_str());
    benchmark::DoNotOptimize(pngs);
  }
  report_ms_per_page(state, total, doc.pages.size());
}

void BM_BoxPages150(benchmark::State& state) {
  std::vector<canvas::Page> pages;
  for (int i = 0; i < 20; ++i) pages.push_back(box_page(i));
  run(state, a4_document(std::move(pages)), 150, nullptr);
}
BENCHMARK(BM_BoxPages150)->Unit(benchmark::kMillisecond);

void BM_TextPages150(benchmark::State& state) {
  // Only a pointer to this registry reaches the rasterizer, so it has to outlive run().
  font::FontRegistry fonts;
  fonts.register_dir("/usr/share/fonts/truetype/dejavu");
  std::vector<canvas::Page> pages;
  for (int i = 0; i < 20; ++i) pages.push_back(text_page(i));
  run(state, a4_document(std::move(pages)), 150, &fonts);
}
BENCHMARK(BM_TextPages150)->Unit(benchmark::kMillisecond);

void BM_FilterPage300(benchmark::State& state) {
  std::vector<Command> c;
  // The form is defined ahead of the draws that name it, and its 200 x 100 size equals theirs.
  c.push_back(cmd::DefineForm{"card", pt(200), pt(100),
                              {cmd::SetFillColor{Color{0.2f, 0.5f, 0.8f}}, cmd::DrawRect{pt(0), pt(0), pt(200), pt(100)}}});
  for (int i = 0; i < 4; ++i) {
    PaintFilterSpec f;
    // Blur radii run 2, 4, 6, 8 pt down the page, while the shadow stays the same.
    f.blur_radius = pt(2 + 2 * i);
    FilterDropShadowSpec shadow;
    shadow.offset_x = pt(4);
    shadow.offset_y = pt(6);
    shadow.blur_radius = pt(8);
    shadow.opacity = 0.5f;
    f.drop_shadows.push_back(shadow);
    c.push_back(cmd::DrawFilteredForm{pt(60), pt(60 + 180 * i), pt(200), pt(100), "card", f});
    PaintFilterSpec backdrop;
    backdrop.blur_radius = pt(6);
    backdrop.saturate = 0.3f;
    c.push_back(cmd::ApplyBackdropFilter{pt(300), pt(40 + 180 * i), pt(240), pt(150), pt(12), backdrop});
  }
  std::vector<canvas::Page> pages{canvas::Page{std::move(c)}};
  run(state, a4_document(std::move(pages)), 300, nullptr);
}
BENCHMARK(BM_FilterPage300)->Unit(benchmark::kMillisecond);

}  // namespace
