// Text measurement through the font registry: cache hits, the measuring paths with the cache bypassed (simple
// metrics and shaping), and misses that insert and evict; each on one and on eight threads sharing one registry.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

#include "core/font.h"
#include "core/font_width_cache.h"

namespace {

using vellumdex::font::FontRegistry;
using vellumdex::font::FontSourceKind;
using vellumdex::types::Pt;

// Two registries over the same font directory live in function statics, one with a working width
// cache and one with the cache marked broken. The benchmarks choose between them and otherwise
// make the same measuring call, so the difference in time is the cost of the path taken. All
// threads of a run use the same registry object, which makes contention part of the eight-thread
// figures. The cached one keeps its entries from one benchmark to the next.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kLatin = "The quick brown fox jumps over the lazy dog";
constexpr const char* kHebrew = "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";
// Mixes Latin letters, a euro sign, a dash and Cyrillic in one string.
constexpr const char* kMixed = "Price \u20AC12 \u2014 \u0416\u0438\u0437\u043D\u044C";

FontRegistry make_registry(bool cache) {
  FontRegistry r;
  r.register_dir(kFontDir);
  // Done before the registry is handed out as const, so no measuring thread sees the change.
  if (!cache) r.width_cache().mark_broken();
  return r;
}

const FontRegistry& cached_registry() {
  // Initialisation of a function static is thread-safe, so eight threads arriving together still
  // build one registry.
  static const FontRegistry r = make_registry(true);
  return r;
}

const FontRegistry& bypassed_registry() {
  static const FontRegistry r = make_registry(false);
  return r;
}

void BM_MeasureCachedLatin(benchmark::State& state) {
  const FontRegistry& r = cached_registry();
  // Name, size and text stay the same, so calls after the first are answered from the cache.
  for (auto _ : state) benchmark::DoNotOptimize(r.measure_text_width("DejaVu Sans", Pt::new_pt(11), kLatin));
  state.SetItemsProcessed(state.iterations());
}
// Wall-clock time makes the items per second comparable between one and eight threads.
BENCHMARK(BM_MeasureCachedLatin)->Threads(1)->Threads(8)->UseRealTime();

void BM_MeasureUncachedLatin(benchmark::State& state) {
  const FontRegistry& r = bypassed_registry();
  for (auto _ : state) benchmark::DoNotOptimize(r.measure_text_width("DejaVu Sans", Pt::new_pt(11), kLatin));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureUncachedLatin)->Threads(1)->Threads(8)->UseRealTime();

void BM_MeasureUncachedShapedHebrew(benchmark::State& state) {
  const FontRegistry& r = bypassed_registry();
  for (auto _ : state) benchmark::DoNotOptimize(r.measure_text_width("DejaVu Sans", Pt::new_pt(11), kHebrew));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureUncachedShapedHebrew)->Threads(1)->Threads(8)->UseRealTime();

void BM_MeasureUncachedShapedMixed(benchmark::State& state) {
  const FontRegistry& r = bypassed_registry();
  for (auto _ : state) benchmark::DoNotOptimize(r.measure_text_width("DejaVu Sans", Pt::new_pt(11), kMixed));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureUncachedShapedMixed)->Threads(1)->Threads(8)->UseRealTime();

// Every call a new text: lookup miss, measure, insert, and (past 20,000 entries) evict.
void BM_MeasureMissInsertEvict(benchmark::State& state) {
  const FontRegistry& r = cached_registry();
  // Shared by all threads and kept between runs, so no number comes up twice. Relaxed order is
  // enough because only uniqueness matters.
  static std::atomic<uint64_t> counter{0};
  std::string text = std::string(kLatin) + " #";
  const size_t base = text.size();
  for (auto _ : state) {
    // Cuts the text back to the fixed prefix and reuses its buffer, so little beyond the number is
    // rebuilt.
    text.resize(base);
    text += std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
    benchmark::DoNotOptimize(r.measure_text_width("DejaVu Sans", Pt::new_pt(11), text));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureMissInsertEvict)->Threads(1)->Threads(8)->UseRealTime();

void BM_MeasureUnregisteredName(benchmark::State& state) {
  const FontRegistry& r = cached_registry();
  // Only the DejaVu directory is registered, so this times a name that has no font file of its
  // own.
  for (auto _ : state) benchmark::DoNotOptimize(r.measure_text_width("Helvetica", Pt::new_pt(11), kLatin));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureUnregisteredName)->Threads(1);

void BM_RegisterDejaVuDirectory(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh registry each time, so every iteration registers the whole directory; its
    // destruction is timed too.
    FontRegistry r;
    r.register_dir(kFontDir);
    benchmark::DoNotOptimize(r.fonts().size());
  }
}
BENCHMARK(BM_RegisterDejaVuDirectory)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The simple-metrics walk alone (table widths plus kerning), without name lookup or cache.
void BM_MetricsMeasureLatin(benchmark::State& state) {
  // Resolved before the loop, which keeps the name lookup out of the timing.
  const auto& metrics = cached_registry().resolve("DejaVu Sans")->metrics;
  for (auto _ : state) benchmark::DoNotOptimize(metrics.measure_text_width(Pt::new_pt(11), kLatin));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MetricsMeasureLatin);

}  // namespace
