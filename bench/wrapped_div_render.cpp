// A document whose content sits in one wrapping div (a theme's document box): 16k and 100k short paragraphs
// inside it, rendered end to end. Each page should cost what it lays out, so the time grows linearly with the
// paragraph count, as it does with the same paragraphs directly in the body (the third case).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render_calls.h"

using namespace vellumdex;

namespace {

std::string paragraphs(int count, bool wrapped) {
  std::string html = wrapped ? "<html><body><div class=\"document\">" : "<html><body>";
  for (int i = 0; i < count; ++i) html += "<p>Paragraph " + std::to_string(i) + " of a long document.</p>";
  html += wrapped ? "</div></body></html>" : "</body></html>";
  return html;
}

void render(benchmark::State& state, int count, bool wrapped) {
  engine::VellumDexBuilder builder;
  builder.register_font_dir("/usr/share/fonts/truetype/dejavu");
  const engine::VellumDex engine = std::move(std::move(builder).build().value());
  const std::string html = paragraphs(count, wrapped);
  for (auto _ : state) {
    auto pdf = engine::render_to_buffer(engine, html, "");
    if (!pdf) {
      state.SkipWithError(pdf.error().display().c_str());
      return;
    }
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["paragraphs"] = count;
}

void BM_Div16kParagraphs(benchmark::State& state) { render(state, 16'000, true); }
void BM_Div100kParagraphs(benchmark::State& state) { render(state, 100'000, true); }
void BM_Body16kParagraphs(benchmark::State& state) { render(state, 16'000, false); }
BENCHMARK(BM_Div16kParagraphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Div100kParagraphs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Body16kParagraphs)->Unit(benchmark::kMillisecond);

}  // namespace
