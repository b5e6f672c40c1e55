#pragma once
// Measuring many independent children of one container on the worker pool: each child's result goes into its
// own slot, so what the caller reads is the same at any number of threads and in any order the tasks ran.
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>

namespace vellumdex::flowable {

// Below this many children to measure, the pool's start-up and hand-over cost more than measuring in order.
inline constexpr size_t kParallelMeasureThreshold = 32;

// The lowest index whose measuring threw, with what it threw.
struct MeasureFailure {
  size_t index = 0;
  std::exception_ptr error;
};

// Runs measure(i) for every i in [0, count) as tasks of the current pool, the caller helping. The work runs
// isolated, so a caller that holds a lock (a child list's memo) or is itself a pool task never picks up unrelated
// work while it waits. Each task runs under the caller's perf context, so the perf records are those of
// measuring in order. Nothing thrown leaves a task: every index is still measured, and the lowest one that threw
// is returned (every index below it finished).
std::optional<MeasureFailure> measure_on_pool(size_t count, const std::function<void(size_t)>& measure);

}  // namespace vellumdex::flowable
