#include "layout/story_premeasure.h"

#include <tbb/global_control.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "layout/parallel_measure.h"
#include "layout/perf_context.h"
#include "layout/table_debug.h"

namespace vellumdex::flowable {
namespace {

// The first window is a few pages of prose; each window after it doubles, up to a bound that keeps the line
// layouts held ahead of placement small.
constexpr size_t kFirstWindow = 64;
constexpr size_t kMaxWindow = 512;

void measure_window(const std::vector<const Flowable*>& items, Size frame) {
  // A failure here is met again, and reported, when the flowable is placed.
  (void)measure_on_pool(items.size(), [&](size_t k) { (void)items[k]->wrap(frame.width, frame.height); });
}

// With one thread no worker would ever take a window; the next one is then measured when it is reached.
bool pool_has_workers() {
  return tbb::this_task_arena::max_concurrency() > 1 &&
         tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism) > 1;
}

}  // namespace

// One window handed to the pool. Whoever claims it first measures it: a worker, or the paginator when it reaches
// the window before any worker took it (so it never waits on work nobody started, with one thread or a busy
// pool). A task that starts after the claim finds nothing to do and never touches the flowables.
struct StoryPremeasure::Background {
  enum class State { Queued, Running, Done };
  std::vector<const Flowable*> items;
  Size frame;
  std::optional<PerfContext> perf;
  std::mutex mu;
  std::condition_variable done;
  State state = State::Queued;

  bool claim() {
    const std::lock_guard<std::mutex> lock(mu);
    if (state != State::Queued) return false;
    state = State::Running;
    return true;
  }
  void finish() {
    {
      const std::lock_guard<std::mutex> lock(mu);
      state = State::Done;
    }
    done.notify_all();
  }
  void wait_done() {
    std::unique_lock<std::mutex> lock(mu);
    done.wait(lock, [&] { return state == State::Done; });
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
  if (!background_) return;
  // Claimed here, a window is left unmeasured: its flowables are about to go.
  if (background_->claim()) {
    background_->finish();
  } else {
    background_->wait_done();
  }
}

void StoryPremeasure::finish_background() {
  Background& b = *background_;
  if (b.claim()) {
    measure_window(b.items, b.frame);
    b.finish();
  } else {
    b.wait_done();
  }
}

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
    if (!b->claim()) return;
    try {
      const ScopedPerfContext scope(b->perf);
      measure_window(b->items, b->frame);
    } catch (...) {
      // Only a failure to start the work: what was not measured is measured when placed.
    }
    b->finish();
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
