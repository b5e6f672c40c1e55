// What the machine lets any batch gain on the worker pool: 200 tasks of pure arithmetic, each about as long as one
// small invoice takes to render (135 us on one core), run one after another on one thread and on a pool of 8
// threads, back to back and after a pause of 50 ms (the pool's threads asleep when the batch starts, as for a batch
// called once). No rendering, no allocation, no shared data: the counter "best_ratio" (the fastest run on one
// thread over the fastest on the pool) is the ceiling for bench/batch_parallel.py's ratio of sequential to
// parallel batch on this machine. On a shared virtual machine the threads may join the batch milliseconds late
// after a pause, and cores may run slower when all are busy; both lower the ceiling below 8.
#include <benchmark/benchmark.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTasks = 200;
constexpr auto kTaskWork = std::chrono::microseconds(135);

// A fixed amount of work, the same steps on every core whatever its speed: a few independent chains of
// arithmetic, so that a core has as much to do at once as in real code.
uint64_t work(uint64_t steps) {
  benchmark::DoNotOptimize(steps);  // a fresh input each call: no call is folded into another
  uint64_t a = steps | 1, b = a + 2, c = a + 4, d = a + 6;
  for (uint64_t i = 0; i < steps; ++i) {
    a = a * 6364136223846793005ull + 1;
    b = (b ^ (b >> 7)) + a;
    c = c * 3 + (b >> 3);
    d ^= c + (d << 5);
  }
  return a ^ b ^ c ^ d;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Steps of one task: as many as take kTaskWork on this thread.
uint64_t calibrated_steps() {
  uint64_t steps = 1 << 16;
  double best = 1e9;
  for (int i = 0; i < 20; ++i) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(work(steps));
    best = std::min(best, seconds_since(start));
  }
  return static_cast<uint64_t>(steps * std::chrono::duration<double>(kTaskWork).count() / best);
}

// The fastest of a few runs of all the tasks one after another on this thread.
double serial_seconds(uint64_t steps) {
  double best = 1e9;
  for (int run = 0; run < 10; ++run) {
    const Clock::time_point start = Clock::now();
    for (int t = 0; t < kTasks; ++t) benchmark::DoNotOptimize(work(steps));
    best = std::min(best, seconds_since(start));
  }
  return best;
}

void BM_PoolCeiling(benchmark::State& state) {
  const auto pause = std::chrono::milliseconds(state.range(0));
  const uint64_t steps = calibrated_steps();
  const double serial = serial_seconds(steps);
  tbb::task_arena arena(8);
  arena.execute([] {});  // the pool's threads exist before the first timed run
  double best = 1e9;
  for (auto _ : state) {
    std::this_thread::sleep_for(pause);
    const Clock::time_point start = Clock::now();
    arena.execute([steps] {
      tbb::parallel_for(0, kTasks, [steps](int) { benchmark::DoNotOptimize(work(steps)); }, tbb::simple_partitioner());
    });
    const double seconds = seconds_since(start);
    state.SetIterationTime(seconds);
    best = std::min(best, seconds);
  }
  state.counters["serial_ms"] = serial * 1e3;
  state.counters["best_ratio"] = serial / best;
  state.SetLabel(pause.count() == 0 ? "back to back" : "after a pause");
}

BENCHMARK(BM_PoolCeiling)->Arg(0)->Arg(50)->ArgName("pause_ms")->Iterations(30)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace
