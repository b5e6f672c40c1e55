// The book of justified prose rendered with the worker pool held to one thread and at its full width, as a flat
// story and with every chapter in one block: what the pool gains a single document (story flowables and a
// container's children measured on it, besides compression). Compare the two rows of each document from one run.
#include <benchmark/benchmark.h>
#include <tbb/global_control.h>
#include <tbb/task_arena.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/engine_builder.h"
#include "engine/render_calls.h"

using namespace vellumdex;

namespace {

const char* const kWords[] = {"the", "marsh", "tide", "of", "and", "survey", "count", "bird", "channel", "mud",
                              "grass", "a", "in", "water", "season", "report", "line", "page", "with", "north"};

const char* const kCss =
    "body{font-family:'DejaVu Serif',serif;font-size:11pt;line-height:1.4}"
    "h1,h2{font-family:'DejaVu Sans',sans-serif;color:#17456b}p{text-align:justify;margin:0 0 6pt 0}"
    "@page{size:A4;margin:2cm}";

// The book of scripts/sample_documents.py, optionally inside one block.
std::string book(bool wrapped) {
  uint64_t state = 42;
  std::string html = wrapped ? "<div>" : "";
  for (int c = 0; c < 10; ++c) {
    html += "<h1>Chapter " + std::to_string(c + 1) + "</h1>";
    for (int p = 0; p < 50; ++p) {
      html += "<p>";
      for (int i = 0; i < 110; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        if (i) html += ' ';
        html += kWords[(state >> 33) % (sizeof(kWords) / sizeof(kWords[0]))];
      }
      html += "</p>";
    }
  }
  return html + (wrapped ? "</div>" : "");
}

// range(0): 1 for one thread, 0 for the whole pool; range(1): 1 for the book inside one block.
void BM_BookThreads(benchmark::State& state) {
  engine::VellumDexBuilder builder;
  builder.register_font_dir("/usr/share/fonts/truetype/dejavu");
  const engine::VellumDex engine = std::move(std::move(builder).build().value());
  const std::string html = book(state.range(1) == 1);
  std::optional<tbb::global_control> limit;
  if (state.range(0) == 1) limit.emplace(tbb::global_control::max_allowed_parallelism, 1);
  (void)engine::render_to_buffer(engine, html, kCss);  // warm caches and fonts
  for (auto _ : state) {
    auto pdf = engine::render_to_buffer(engine, html, kCss);
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["threads"] = state.range(0) == 1 ? 1 : tbb::this_task_arena::max_concurrency();
}
BENCHMARK(BM_BookThreads)->ArgsProduct({{1, 0}, {0, 1}})->ArgNames({"one_thread", "wrapped"})
    ->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
