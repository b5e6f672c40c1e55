// Documents whose cost grows with one dimension of their input, each rendered at two sizes (HTML + CSS to PDF
// bytes): many fixed boxes over as many pages, a long list, many counters in scope of many elements with a
// ::before rule, one paragraph running over many pages, and the same words inside an inline-block. Linear cost shows as the same items_per_s at both
// sizes; a cost that doubles per item with the size shows as half the rate at the larger one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench_engine.h"
#include "engine/render_calls.h"
#include "engine/render_context.h"

using namespace vellumdex;

namespace {

void render_items(benchmark::State& state, const std::string& html, const std::string& css) {
  const engine::VellumDex engine = bench::dejavu_engine();
  for (auto _ : state) {
    auto pdf = engine::render_to_buffer(engine, html, css);
    if (!pdf) {
      state.SkipWithError(pdf.error().display().c_str());
      return;
    }
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["items_per_s"] =
      benchmark::Counter(static_cast<double>(state.range(0) * state.iterations()), benchmark::Counter::kIsRate);
}

// n fixed boxes and n forced page breaks: every page shows every box.
void BM_FixedBoxesOverPages(benchmark::State& state) {
  std::string html;
  for (int64_t i = 0; i < state.range(0); ++i) {
    html += "<div style='position:fixed;top:" + std::to_string(i % 50 * 14) + "px;left:" +
            std::to_string(i / 50 * 40) + "px'>f" + std::to_string(i) + "</div>";
  }
  for (int64_t i = 0; i < state.range(0); ++i) html += "<p style='break-before:page'>page</p>";
  render_items(state, html, "");
}

void BM_ListItems(benchmark::State& state) {
  std::string html = "<ol>";
  for (int64_t i = 0; i < state.range(0); ++i) html += "<li>item</li>";
  render_items(state, html + "</ol>", "");
}

// n counters reset on one element with n children, each child with a ::before that changes one of them.
void BM_CountersInScope(benchmark::State& state) {
  std::string html = "<div style='counter-reset:";
  for (int64_t i = 0; i < state.range(0); ++i) html += " c" + std::to_string(i);
  html += "'>";
  for (int64_t i = 0; i < state.range(0); ++i) html += "<p>x</p>";
  render_items(state, html + "</div>", "p::before{content:counter(c1);counter-increment:c1}");
}

// One preformatted paragraph of n lines.
void BM_ParagraphOverPages(benchmark::State& state) {
  std::string html = "<pre>";
  for (int64_t i = 0; i < state.range(0); ++i) html += "line " + std::to_string(i) + "\n";
  render_items(state, html + "</pre>", "");
}

// One inline-block of n words after a short block: the row is cut page after page inside the inline-block.
void BM_InlineBlockOverPages(benchmark::State& state) {
  std::string html = "<div><div>b</div><div style='display:inline-block'>";
  for (int64_t i = 0; i < state.range(0); ++i) html += "w" + std::to_string(i) + " ";
  render_items(state, html + "</div></div>", "");
}

BENCHMARK(BM_FixedBoxesOverPages)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ListItems)->Arg(25'000)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CountersInScope)->Arg(3'200)->Arg(6'400)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ParagraphOverPages)->Arg(16'000)->Arg(32'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InlineBlockOverPages)->Arg(64'000)->Arg(128'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
