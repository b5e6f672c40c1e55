// Measuring children on the pool: every index measured once, failures reported by the lowest index whatever
// order the tasks ran in, the caller's perf context inside each task and the pool's own threads left without it;
// and a container's children measured on the pool sum as measured in order.
#include "layout/pagination/parallel_measure.h"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "../common/perf_log_capture.h"
#include "layout/boxes/container_flowable.h"
#include "layout/perf_context.h"
#include "fake_flowable.h"

namespace vellumdex::flowable {
namespace {

Pt pt(double v) { return Pt::from_f64(v); }

TEST(MeasureOnPool, EveryIndexOnceAndTheLowestFailureWins) {
  tbb::task_arena arena(8);
  arena.execute([] {
    std::vector<std::atomic<int>> runs(500);
    auto failure = measure_on_pool(runs.size(), [&](size_t i) {
      ++runs[i];
      if (i == 401 || i == 123 || i == 499) throw std::runtime_error("failed at " + std::to_string(i));
    });
    for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->index, 123u);
    try {
      std::rethrow_exception(failure->error);
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "failed at 123");
    }
    EXPECT_FALSE(measure_on_pool(0, [](size_t) { throw std::runtime_error("never"); }));
    EXPECT_FALSE(measure_on_pool(40, [](size_t) {}));
  });
}

TEST(MeasureOnPool, TasksRunUnderTheCallersPerfContext) {
  testing_support::PerfLogCapture log;
  tbb::task_arena arena(4);
  arena.execute([&] {
    std::atomic<int> with_context{0};
    {
      const ScopedPerfContext scope(PerfContext{log.logger(), 5});
      (void)measure_on_pool(400, [&](size_t) {
        const PerfContext* c = current_perf_context();
        if (c && c->doc_index == 5u) ++with_context;
        // Slow enough for the pool's threads to take part.
        volatile int spin = 0;
        for (int k = 0; k < 20000; ++k) spin = spin + k;
      });
      EXPECT_NE(current_perf_context(), nullptr);
    }
    EXPECT_EQ(with_context.load(), 400);
    EXPECT_EQ(current_perf_context(), nullptr);
    // The pool's threads hold no context after their tasks ended.
    (void)measure_on_pool(400, [&](size_t) {
      if (current_perf_context()) ++with_context;
    });
    EXPECT_EQ(with_context.load(), 400);
  });
}

TEST(MeasureOnPool, ContainerChildrenSumAsInOrder) {
  // Enough children to measure on the pool; a run of them measures as its own children summed.
  std::vector<FlowableBox> kids;
  Pt expected;
  for (int i = 0; i < 200; ++i) {
    const Pt h = pt(1 + i % 17);
    kids.push_back(std::make_unique<fakes::FakeBlock>("b" + std::to_string(i), pt(50), h));
    expected += h;
  }
  FlowableList list(std::move(kids));
  tbb::task_arena arena(8);
  arena.execute([&] {
    const FlowableList::Extent whole = list.measure(pt(300), kUnboundedHeight);
    EXPECT_EQ(whole.height, expected);
    EXPECT_EQ(whole.forced_breaks, 0);
    EXPECT_EQ(list.child_height(150, pt(300), kUnboundedHeight), pt(1 + 150 % 17));
    const FlowableList tail = list.slice(120, 200, nullptr, nullptr);
    Pt tail_sum;
    for (int i = 120; i < 200; ++i) tail_sum += pt(1 + i % 17);
    EXPECT_EQ(tail.measure(pt(300), kUnboundedHeight).height, tail_sum);
  });
}

}  // namespace
}  // namespace vellumdex::flowable
