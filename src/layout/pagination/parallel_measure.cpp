#include "layout/pagination/parallel_measure.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <mutex>

#include "layout/perf_context.h"

namespace vellumdex::flowable {

std::optional<MeasureFailure> measure_on_pool(size_t count, const std::function<void(size_t)>& measure) {
  const PerfContext* caller = current_perf_context();
  const std::optional<PerfContext> perf = caller ? std::optional<PerfContext>(*caller) : std::nullopt;
  std::mutex failure_mu;
  std::optional<MeasureFailure> failure;
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(tbb::blocked_range<size_t>(0, count), [&](const tbb::blocked_range<size_t>& r) {
      const ScopedPerfContext scope(perf);
      for (size_t i = r.begin(); i != r.end(); ++i) {
        try {
          measure(i);
        } catch (...) {
          const std::lock_guard<std::mutex> lock(failure_mu);
          if (!failure || i < failure->index) failure = MeasureFailure{i, std::current_exception()};
        }
      }
    });
  });
  return failure;
}

}  // namespace vellumdex::flowable
