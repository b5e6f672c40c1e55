// Tables made of display values beside the same cells as an HTML table, rendered end to end (HTML + CSS to PDF
// bytes): 100,000 one-cell rows, and one row of 140,000 cells. Reports the peak of the heap a render holds at once
// (peak_heap_mb, and per cell), counted by this program's allocation functions: CSS table parts should cost
// about what HTML ones do.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "bench_engine.h"
#include "engine/render_calls.h"

namespace {
std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};

void note_allocated(void* p) {
  const auto size = static_cast<int64_t>(malloc_usable_size(p));
  const int64_t live = g_live.fetch_add(size, std::memory_order_relaxed) + size;
  int64_t peak = g_peak.load(std::memory_order_relaxed);
  while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
}

void release(void* p) noexcept {
  if (p == nullptr) return;
  g_live.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  note_allocated(p);
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
// Out of line: inlined into a delete expression, GCC would see free() of what a new expression returned.
[[gnu::noinline]] void operator delete(void* p) noexcept { release(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { release(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { release(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

using namespace vellumdex;

constexpr const char* kTableCss = ".t{display:table} .r{display:table-row} .c{display:table-cell}";

// Renders the document; the counters give the heap held at the render's peak above what was held before it.
void render_cells(benchmark::State& state, const std::string& html, const std::string& css) {
  const engine::VellumDex engine = bench::dejavu_engine();
  int64_t peak = 0;
  for (auto _ : state) {
    const int64_t before = g_live.load();
    g_peak.store(before);
    auto pdf = engine::render_to_buffer(engine, html, css);
    if (!pdf) {
      state.SkipWithError(pdf.error().display().c_str());
      return;
    }
    benchmark::DoNotOptimize(pdf);
    peak = std::max(peak, g_peak.load() - before);
  }
  const auto cells = static_cast<double>(state.range(0));
  state.counters["peak_heap_mb"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["heap_bytes_per_cell"] = static_cast<double>(peak) / cells;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_CssTableOneCellRows(benchmark::State& state) {
  std::string html = "<div class='t'>";
  for (int64_t i = 0; i < state.range(0); ++i) {
    html += "<div class='r'><div class='c'>c" + std::to_string(i) + "</div></div>";
  }
  render_cells(state, html + "</div>", kTableCss);
}

void BM_HtmlTableOneCellRows(benchmark::State& state) {
  std::string html = "<table>";
  for (int64_t i = 0; i < state.range(0); ++i) html += "<tr><td>c" + std::to_string(i) + "</td></tr>";
  render_cells(state, html + "</table>", "");
}

void BM_CssTableOneRowOfCells(benchmark::State& state) {
  std::string html = "<div class='t'><div class='r'>";
  for (int64_t i = 0; i < state.range(0); ++i) html += "<div class='c'>c" + std::to_string(i) + "</div>";
  render_cells(state, html + "</div></div>", kTableCss);
}

void BM_HtmlTableOneRowOfCells(benchmark::State& state) {
  std::string html = "<table><tr>";
  for (int64_t i = 0; i < state.range(0); ++i) html += "<td>c" + std::to_string(i) + "</td>";
  render_cells(state, html + "</tr></table>", "");
}

BENCHMARK(BM_CssTableOneCellRows)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlTableOneCellRows)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CssTableOneRowOfCells)->Arg(140000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlTableOneRowOfCells)->Arg(140000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
