#include "engine/batch_take_in_order.h"

#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/batch_arena.h"
#include "engine/batch_task.h"

namespace vellumdex::engine {

namespace {

// The collected batch's rendering, driven by the thread that takes. Documents are claimed in index order from
// one counter, never more than `window` past the next one to take; each claim is made by a short pool task (as
// many are started as documents are allowed, so a worker ends its task once nothing is left to claim and is
// free for other work of the arena, the writer's deflating among it) or by the taking thread itself whenever
// the document it needs next is not ready yet and a claim is left: the taking thread renders instead of
// sleeping, so the batch has one more renderer than the pool has workers. It sleeps only when every allowed
// document is claimed and the next one is being rendered elsewhere, and only the renderer of that document
// wakes it. Each result goes into its own slot, so the taking thread reads them in index order and the first
// failure it meets is that of the lowest failing index. A document is dropped as soon as it is taken: the
// taking thread is one renderer among the others now, and holding taken documents for a pool task to free
// would only add to the batch's peak memory.
class OrderedTaker {
 public:
  OrderedTaker(size_t count, size_t window, const DocumentRenderer& render, const TakeDocument& take)
      : count_(count),
        window_(std::max<size_t>(window, 1)),
        render_(render),
        take_(take),
        slots_(count),
        done_(std::make_unique<std::atomic<bool>[]>(count)) {}

  // Every document rendered and taken on the calling thread, one after another.
  std::optional<error::VellumDexError> run_here() {
    std::optional<error::VellumDexError> failure;
    try {
      for (size_t i = 0; i < count_; ++i) {
        Result<canvas::Document> result = render(i);
        if (!result) {
          if (!failure) failure = std::move(result).error();
        } else if (!failure) {
          take_(i, *result);
        }
      }
    } catch (const std::exception& e) {
      failure = error::VellumDexError::io_error_invalid_input(std::string("batch writer failed: ") + e.what());
    }
    return failure;
  }

  // Runs in the arena; returns once every started task has ended.
  std::optional<error::VellumDexError> run() {
    std::optional<error::VellumDexError> failure;
    try {
      failure = take_all();
    } catch (const std::exception& e) {
      failure = error::VellumDexError::io_error_invalid_input(std::string("batch writer failed: ") + e.what());
    }
    tasks_.wait();  // tasks that no worker picked up run here, finding nothing left to claim
    return failure;
  }

 private:
  static constexpr size_t kNotWaiting = std::numeric_limits<size_t>::max();

  struct Task {
    OrderedTaker* taker;
    void operator()() const noexcept {
      while (std::optional<size_t> i = taker->claim()) taker->finish(*i, taker->render(*i));
    }
  };

  std::optional<size_t> claim() {
    size_t i = claimed_.load(std::memory_order_relaxed);
    while (i < limit_.load(std::memory_order_acquire)) {
      if (claimed_.compare_exchange_weak(i, i + 1, std::memory_order_acq_rel)) return i;
    }
    return std::nullopt;
  }

  Result<canvas::Document> render(size_t i) noexcept {
    try {
      return render_(i);
    } catch (const std::exception& e) {
      return task_failure(i, e.what());
    } catch (...) {
      return task_failure(i, "unknown failure");
    }
  }

  // Fills the slot; wakes the taking thread only when it sleeps waiting for this very document.
  void finish(size_t i, Result<canvas::Document> result) noexcept {
    slots_[i].emplace(std::move(result));
    done_[i].store(true, std::memory_order_seq_cst);
    if (waiting_for_.load(std::memory_order_seq_cst) != i) return;
    // The taking thread holds the mutex from announcing its wait until it sleeps, so once the lock is had here
    // the notification cannot fall between its check and its sleep.
    { std::lock_guard lock(mutex_); }
    arrived_.notify_one();
  }

  // Returns once document `next` is ready, rendering other allowed documents (`next` itself first when no
  // thread has claimed it yet) while it is not.
  void wait_for(size_t next) {
    while (!done_[next].load(std::memory_order_acquire)) {
      if (std::optional<size_t> i = claim()) {
        finish(*i, render(*i));
        continue;
      }
      std::unique_lock lock(mutex_);
      waiting_for_.store(next, std::memory_order_seq_cst);
      arrived_.wait(lock, [&] { return done_[next].load(std::memory_order_seq_cst); });
      waiting_for_.store(kNotWaiting, std::memory_order_relaxed);
    }
  }

  // Lets claims reach `limit` and starts a task for each document newly allowed.
  void allow_up_to(size_t limit) {
    limit = std::min(limit, count_);
    const size_t before = limit_.load(std::memory_order_relaxed);
    if (limit <= before) return;
    limit_.store(limit, std::memory_order_release);
    for (size_t k = before; k < limit; ++k) tasks_.run(Task{this});
  }

  // Hands the documents to `take` in index order up to the first failed index, and returns that index's error.
  // After a failure nothing more is taken, so every document left may be claimed at once (each is still
  // rendered, and dropped with the slots).
  std::optional<error::VellumDexError> take_all() {
    allow_up_to(window_);
    for (size_t next = 0; next < count_; ++next) {
      wait_for(next);
      Result<canvas::Document>& result = *slots_[next];
      if (!result) {
        allow_up_to(count_);
        return std::move(result).error();
      }
      take_(next, *result);
      slots_[next].reset();
      // Started in groups of half the window: fewer wake-ups of sleeping workers than one per document.
      if (next + 1 + window_ / 2 >= limit_.load(std::memory_order_relaxed)) allow_up_to(next + 1 + window_);
    }
    return std::nullopt;
  }

  const size_t count_;
  const size_t window_;
  const DocumentRenderer& render_;
  const TakeDocument& take_;
  std::vector<std::optional<Result<canvas::Document>>> slots_;  // each written once, by its renderer
  std::unique_ptr<std::atomic<bool>[]> done_;                    // slot i is filled
  std::atomic<size_t> claimed_{0};
  std::atomic<size_t> limit_{0};
  std::atomic<size_t> waiting_for_{kNotWaiting};  // the document the taking thread sleeps for
  std::mutex mutex_;
  std::condition_variable arrived_;
  tbb::task_group tasks_;
};

}  // namespace

Result<void> take_documents_in_order(size_t count, size_t threads, size_t capacity, const DocumentRenderer& render,
                                     const TakeDocument& take) {
  OrderedTaker taker(count, capacity, render, take);
  std::optional<error::VellumDexError> failure;
  if (count <= 1 || threads <= 1) {
    // Nothing to overlap: rendered on the calling thread, without waking the pool.
    failure = taker.run_here();
    if (failure) return std::move(*failure);
    return {};
  }
  try {
    // Isolated: while it waits, the taking thread runs only work of this batch.
    run_in_batch_arena(threads, [&] { tbb::this_task_arena::isolate([&] { failure = taker.run(); }); });
  } catch (const std::exception& e) {
    return error::VellumDexError::io_error_invalid_input(std::string("cannot run the batch: ") + e.what());
  }
  if (failure) return std::move(*failure);
  return {};
}

}  // namespace vellumdex::engine
