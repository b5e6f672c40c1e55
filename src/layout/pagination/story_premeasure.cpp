#include "layout/pagination/story_premeasure.h"

#include <tbb/global_control.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "layout/pagination/parallel_measure.h"
#include "layout/perf_context.h"
#include "layout/table_debug.h"

namespace vellumdex::flowable {
namespace {

// The first window is a few pages of prose; each window after it doubles, up to a bound that keeps the line
// layouts held ahead of placement small.
constexpr size_t kFirstWindow = 64;
constexpr size_t kMaxWindow = 512;

// With one thread no worker would ever take a window; the next one is then measured when it is reached.
bool pool_has_workers() {
  return tbb::this_task_arena::max_concurrency() > 1 &&
         tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism) > 1;
}

}  // namespace

// One window handed to the pool. Its flowables are claimed one at a time, by the pool's tasks and by the
// paginator when it reaches the window, so the paginator never waits on work nobody started (one thread, a busy
// pool) and helps instead of idling; it waits only for flowables already being measured. Once every flowable is
// claimed, a task that starts late finds nothing to do and never touches them.
struct StoryPremeasure::Background {
  std::vector<const Flowable*> items;
  Size frame;
  std::optional<PerfContext> perf;
  std::atomic<size_t> next{0};  // the next flowable to claim
  std::mutex mu;
  std::condition_variable all_done;
  size_t finished = 0;  // claimed flowables measured (or given up), under mu

  void finish(size_t n) {
    if (n == 0) return;
    bool last = false;
    {
      const std::lock_guard<std::mutex> lock(mu);
      finished += n;
      last = finished == items.size();
    }
    if (last) all_done.notify_all();
  }
  // Claims and measures one flowable; false when none is left.
  bool measure_one() {
    const size_t k = next.fetch_add(1, std::memory_order_relaxed);
    if (k >= items.size()) return false;
    try {
      (void)items[k]->wrap(frame.width, frame.height);
    } catch (...) {
      // Met again, and reported, when the flowable is placed.
    }
    finish(1);
    return true;
  }
  // Measures what is left here (or, with `measure` false, gives it up), then waits for the rest.
  void settle(bool measure) {
    if (measure) {
      while (measure_one()) {
      }
    } else {
      const size_t k = next.exchange(items.size(), std::memory_order_relaxed);
      if (k < items.size()) finish(items.size() - k);
    }
    std::unique_lock<std::mutex> lock(mu);
    all_done.wait(lock, [&] { return finished == items.size(); });
  }
};

StoryPremeasure::StoryPremeasure(const std::vector<PageTemplate>& templates) : window_(kFirstWindow) {
  // With the table debug lines on, tables are measured only in order, so that their lines stay as they were.
  if (table_debug_enabled()) return;
  std::optional<Size> frame;
  for (const PageTemplate& t : templates) {
    for (const Rect& r : t.frames) {
      if (!frame) frame = Size{r.width, r.height};
      if (r.width != frame->width) return;
    }
  }
  frame_ = frame;
}

StoryPremeasure::~StoryPremeasure() {
  // What nobody claimed is left unmeasured: the flowables are about to go.
  if (background_) background_->settle(false);
}

void StoryPremeasure::finish_background() { background_->settle(true); }

void StoryPremeasure::start_next(const std::deque<FlowableBox>& queue, size_t from) {
  const size_t count = std::min(window_, queue.size() - std::min(from, queue.size()));
  if (count < kParallelMeasureThreshold || !pool_has_workers()) return;
  window_ = std::min(window_ * 2, kMaxWindow);
  auto b = std::make_shared<Background>();
  b->items.reserve(count);
  for (size_t k = 0; k < count; ++k) b->items.push_back(queue[from + k].get());
  b->frame = *frame_;
  if (const PerfContext* perf = current_perf_context()) b->perf = *perf;
  background_ = b;
  tbb::this_task_arena::enqueue([b] {
    if (b->next.load(std::memory_order_relaxed) >= b->items.size()) return;
    try {
      const ScopedPerfContext scope(b->perf);
      (void)measure_on_pool(b->items.size(), [&](size_t) { (void)b->measure_one(); });
    } catch (...) {
      // Only a failure to start the work: what is left is measured by the paginator.
    }
  });
}

void StoryPremeasure::taken(const Flowable& current, const std::deque<FlowableBox>& queue) {
  if (ahead_ > 0) {
    --ahead_;
    return;
  }
  if (!frame_) return;
  if (background_ && !background_->items.empty() && background_->items.front() == &current) {
    finish_background();
    ahead_ = background_->items.size() - 1;
    background_.reset();
    start_next(queue, ahead_);
    return;
  }
  if (background_) {
    // Not the window handed out (the queue changed under it): settle it before measuring anew.
    finish_background();
    background_.reset();
  }
  const size_t count = std::min(window_, queue.size() + 1);
  ahead_ = count - 1;
  if (count < kParallelMeasureThreshold) return;
  window_ = std::min(window_ * 2, kMaxWindow);
  const Size frame = *frame_;
  // A failure here is met again, and reported, when the flowable is placed.
  (void)measure_on_pool(count, [&](size_t k) {
    const Flowable& f = k == 0 ? current : *queue[k - 1];
    (void)f.wrap(frame.width, frame.height);
  });
  start_next(queue, ahead_);
}

}  // namespace vellumdex::flowable
