// Cost of the Pt arithmetic that layout and painting run on every length.
#include <benchmark/benchmark.h>

#include "core/types.h"

using vellumdex::Pt;

static void BM_PtAdd(benchmark::State& state) {
  Pt a = Pt::from_f32(12.5f), b = Pt::from_f32(0.333f);
  for (auto _ : state) {
    // Each sum feeds the next, so the additions form a chain and cannot overlap.
    a = a + b;
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_PtAdd);

static void BM_PtMulFloat(benchmark::State& state) {
  Pt a = Pt::from_f32(120.5f);
  float f = 0.5f;
  for (auto _ : state) {
    Pt r = a * f;
    benchmark::DoNotOptimize(r);
    // Treats f as possibly changed, so the product cannot be computed once and moved out of the
    // loop.
    benchmark::DoNotOptimize(f);
  }
}
BENCHMARK(BM_PtMulFloat);

static void BM_PtFromF32(benchmark::State& state) {
  float v = 33.3333f;
  for (auto _ : state) {
    Pt r = Pt::from_f32(v);
    benchmark::DoNotOptimize(r);
    // Keeps v opaque; otherwise the conversion could be folded into a constant.
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_PtFromF32);
