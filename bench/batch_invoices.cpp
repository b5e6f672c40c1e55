// 1,000 small invoices rendered as one PDF: collected in parallel, streamed, and streamed with JIT replay and
// spilling, on pools of 1, 2, 4 and 8 threads. The "docs_per_s" counter shows the throughput; comparing the
// thread counts of one mode shows the scaling.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <tbb/task_arena.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/batch_parallel.h"
#include "engine/batch_streamed.h"
#include "engine/engine_builder.h"

namespace {

using namespace vellumdex;
using namespace vellumdex::engine;

constexpr size_t kInvoices = 1000;

// The list is built on the first call and kept for the life of the process, so every mode and
// thread count renders the same strings.
const std::vector<std::string>& invoices() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> out;
    for (size_t i = 0; i < kInvoices; ++i) {
      std::string html = "<h1>Invoice " + std::to_string(10000 + i) + "</h1><p>Customer " + std::to_string(i % 37) +
                         "</p><div class='lines'>";
      // Invoices differ in length so that the parallel tasks are uneven: 8 rows for invoice 0, 19
      // for invoice 11, then 8 again for invoice 12.
      for (size_t row = 0; row < 8 + i % 12; ++row) {
        // Quantities run from 1 to 9 and amounts from 10 to 909. Invoice 1 at row 2 gives quantity
        // 1 + 3 = 4 and amount 10 + (7 + 26) = 43.
        html += "<p>Item " + std::to_string(row + 1) + ": widget, quantity " + std::to_string(1 + (i + row) % 9) +
                ", amount " + std::to_string(10 + (i * 7 + row * 13) % 900) + ".00</p>";
      }
      html += "</div><p><b>Total due within 30 days.</b></p>";
      out.push_back(std::move(html));
    }
    return out;
  }();
  return list;
}

constexpr const char* kCss = "h1{font-size:18pt} .lines p{margin:2pt 0;border-bottom:0.5pt solid #ccc}";

enum Mode : int64_t { Collected = 0, Streamed = 1, StreamedSpill = 2 };

VellumDex make_engine(bool replay) {
  VellumDexBuilder b;
  if (replay) b.jit_mode = JitMode::PlanAndReplay;
  return std::move(b).build().value();
}

void BM_Batch(benchmark::State& state) {
  const auto mode = static_cast<Mode>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  const VellumDex engine = make_engine(mode == StreamedSpill);
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::filesystem::path out = dir / ("vellumdex_bench_batch_" + std::to_string(::getpid()) + ".pdf");
  // The variable belongs to the whole process, so it is set only for this mode and removed after
  // the loop. Left in place, it would still be set during later runs of the other modes.
  if (mode == StreamedSpill) ::setenv("VELLUMDEX_JIT_SPILL", "1", 1);
  // TBB work started inside execute() stays in this arena, which caps it at the given number of
  // threads, the calling one included.
  tbb::task_arena arena(threads);
  for (auto _ : state) {
    const bool ok = arena.execute([&] {
      if (mode == Collected) return render_many_to_buffer_parallel(engine, invoices(), kCss).ok();
      return render_many_to_file_parallel(engine, invoices(), kCss, out).ok();
    });
    if (!ok) state.SkipWithError("batch failed");
  }
  if (mode == StreamedSpill) ::unsetenv("VELLUMDEX_JIT_SPILL");
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing. In collected mode nothing here
  // passes the path to a render, so there may be no file to remove.
  std::filesystem::remove(out, ec);
  // The value is per iteration and the library scales it by the iteration count: 1,000 invoices in
  // 0.5 s per iteration show as 2,000.
  state.counters["docs_per_s"] =
      benchmark::Counter(static_cast<double>(kInvoices), benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(mode == Collected ? "collected" : mode == Streamed ? "streamed" : "streamed+spill");
}

// Wall time is needed because the work is spread over several threads, which the calling thread's
// CPU time would not show. The product gives 3 x 4 = 12 runs.
BENCHMARK(BM_Batch)
    ->ArgsProduct({{Collected, Streamed, StreamedSpill}, {1, 2, 4, 8}})
    ->ArgNames({"mode", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);

}  // namespace
