#include "engine/batch_take_in_order.h"

#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/batch_arena.h"
#include "engine/batch_task.h"

namespace vellumdex::engine {

namespace {

// The collected batch's rendering and taking, shared by every thread of the batch. Documents are claimed in
// index order from one counter, never more than `window` past the next one to take, by pool tasks (one is
// started for each document allowed; a task claims until nothing is left and ends, so its worker is free for
// other work of the arena, the writer's deflating among it). The calling thread runs those tasks too while it
// waits for the group, so the batch has one more renderer than the pool has workers, and a task no worker picked
// up yet never holds anything back.
// Taking floats: whichever thread fills a slot takes every document that is then ready in index order, unless
// another thread is taking already, in which case that one goes on with it. So the writer never waits for a
// thread of its own that lost its core; the only wait is for the document next in order, while the others render
// the rest of the window.
// A taken document is dropped by the thread that rendered it, when that thread next claims a document (or its
// task ends): so nothing is freed into another thread's heap, whose lock the freeing thread would otherwise
// fight its owner for on every block, and the next document reuses memory that is still warm. It stays only a
// little past its taking, so the batch's memory is still that of a few documents.
class OrderedTaker {
 public:
  OrderedTaker(size_t count, size_t threads, size_t window, const RenderedDocumentRenderer& render,
               const TakeRendered& take)
      : count_(count),
        window_(std::max<size_t>(window, 1)),
        render_(render),
        take_(take),
        slots_(count),
        done_(std::make_unique<std::atomic<bool>[]>(count)),
        taken_(std::make_unique<std::atomic<bool>[]>(count)),
        next_held_(count, kNone),
        owned_(count, 0),
        renderers_(std::max<size_t>(threads, 1)) {}

  // Every document rendered and taken on the calling thread, one after another.
  std::optional<error::VellumDexError> run_here() {
    std::optional<error::VellumDexError> failure;
    try {
      for (size_t i = 0; i < count_; ++i) {
        Result<RenderedDocument> result = render(i);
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

  // Runs in the arena; returns once every document is rendered and every started task has ended.
  std::optional<error::VellumDexError> run() {
    // The calling thread holds the taking role while it starts the first tasks: only the taking thread moves
    // the limit and starts tasks.
    requests_.fetch_add(1, std::memory_order_acq_rel);
    try {
      allow_up_to(window_);
    } catch (const std::exception& e) {
      fail(error::VellumDexError::io_error_invalid_input(std::string("cannot run the batch: ") + e.what()));
    }
    serve(1);
    tasks_.wait();  // the calling thread runs tasks of the batch meanwhile
    // Every task has ended and handed over what it took; a document still untaken would be a merged PDF
    // missing pages, so it is reported rather than returned.
    if (!failure_ && next_ < count_) {
      failure_ = error::VellumDexError::io_error_invalid_input("batch ended before document " +
                                                               std::to_string(next_) + " was taken");
    }
    return std::move(failure_);
  }

 private:
  struct Task {
    OrderedTaker* taker;
    void operator()() const noexcept {
      Renderer* self = taker->renderer_here();
      while (std::optional<size_t> i = taker->claim()) {
        if (self) taker->drop_taken(*self);
        taker->finish(*i, taker->render(*i), self);
      }
      if (self) taker->drop_taken(*self);
    }
  };

  static constexpr size_t kNone = static_cast<size_t>(-1);

  // The documents one thread of the arena rendered and has not dropped yet, as a list through `next_held_`.
  // Only the thread in that arena slot touches it.
  struct alignas(64) Renderer {
    size_t first = kNone;
  };

  // The calling thread's list, or none when it has no slot of this arena (its documents are then dropped by the
  // thread that takes them).
  Renderer* renderer_here() noexcept {
    const int slot = tbb::this_task_arena::current_thread_index();
    if (slot < 0 || static_cast<size_t>(slot) >= renderers_.size()) return nullptr;
    return &renderers_[static_cast<size_t>(slot)];
  }

  // Drops the documents of `self` that have been taken since.
  void drop_taken(Renderer& self) noexcept {
    size_t* link = &self.first;
    while (*link != kNone) {
      const size_t i = *link;
      if (taken_[i].load(std::memory_order_acquire)) {
        slots_[i].reset();
        *link = next_held_[i];
      } else {
        link = &next_held_[i];
      }
    }
  }

  std::optional<size_t> claim() {
    size_t i = claimed_.load(std::memory_order_relaxed);
    while (i < limit_.load(std::memory_order_acquire)) {
      if (claimed_.compare_exchange_weak(i, i + 1, std::memory_order_acq_rel)) return i;
    }
    return std::nullopt;
  }

  Result<RenderedDocument> render(size_t i) noexcept {
    try {
      return render_(i);
    } catch (const std::exception& e) {
      return task_failure(i, e.what());
    } catch (...) {
      return task_failure(i, "unknown failure");
    }
  }

  // Fills the slot, then takes what is ready. Once taking has stopped at a failure, what arrives is dropped.
  void finish(size_t i, Result<RenderedDocument> result, Renderer* self) noexcept {
    if (stopped_.load(std::memory_order_acquire)) return;
    slots_[i].emplace(std::move(result));
    if (self) {
      next_held_[i] = self->first;
      self->first = i;
      owned_[i] = true;
    }
    done_[i].store(true, std::memory_order_release);
    take_ready();
  }

  // One thread at a time takes: a caller that finds another one taking leaves its request behind, and the
  // taking thread looks again for every request it finds before it stops.
  void take_ready() noexcept {
    if (requests_.fetch_add(1, std::memory_order_acq_rel) == 0) serve(1);
  }

  // Takes, as the taking thread, until every request left behind meanwhile is served too.
  void serve(size_t served) noexcept {
    for (;;) {
      take_in_order();
      const size_t left = requests_.fetch_sub(served, std::memory_order_acq_rel) - served;
      if (left == 0) return;
      served = left;
    }
  }

  // Hands the ready documents to `take` in index order. The first failure met is that of the lowest failing
  // index; after it nothing more is taken, and every document left may be claimed at once, so that each is
  // still rendered (and dropped).
  void take_in_order() noexcept {
    while (!stopped_.load(std::memory_order_relaxed) && next_ < count_ &&
           done_[next_].load(std::memory_order_acquire)) {
      Result<RenderedDocument>& result = *slots_[next_];
      if (!result) {
        error::VellumDexError error = std::move(result).error();
        release(next_);
        fail(std::move(error));
        return;
      }
      std::optional<error::VellumDexError> failed;
      try {
        take_(next_, *result);
      } catch (const std::exception& e) {
        failed = error::VellumDexError::io_error_invalid_input(std::string("batch writer failed: ") + e.what());
      } catch (...) {
        failed = error::VellumDexError::io_error_invalid_input("batch writer failed: unknown failure");
      }
      release(next_);
      if (failed) {
        fail(std::move(*failed));
        return;
      }
      ++next_;
      try {
        allow_up_to(next_ + window_);
      } catch (const std::exception& e) {
        fail(error::VellumDexError::io_error_invalid_input(std::string("cannot run the batch: ") + e.what()));
        return;
      }
    }
  }

  // The taking thread is done with slot `i`: its renderer drops it, or, when it has none, the taking thread.
  void release(size_t i) noexcept {
    if (owned_[i]) {
      taken_[i].store(true, std::memory_order_release);
    } else {
      slots_[i].reset();
    }
  }

  // Stops taking at the first failure and lets every document left be claimed.
  void fail(error::VellumDexError error) noexcept {
    if (!failure_) failure_ = std::move(error);
    stopped_.store(true, std::memory_order_release);
    try {
      allow_up_to(count_);
    } catch (const std::exception&) {
      // The tasks already started claim whatever is allowed; the batch reports its first failure anyway.
    }
  }

  // Lets claims reach `limit` and starts a task for each document newly allowed. Called by the taking thread
  // only, so the limit has one writer.
  void allow_up_to(size_t limit) {
    limit = std::min(limit, count_);
    const size_t before = limit_.load(std::memory_order_relaxed);
    if (limit <= before) return;
    limit_.store(limit, std::memory_order_release);
    for (size_t k = before; k < limit; ++k) tasks_.run(Task{this});
  }

  const size_t count_;
  const size_t window_;
  const RenderedDocumentRenderer& render_;
  const TakeRendered& take_;
  std::vector<std::optional<Result<RenderedDocument>>> slots_;  // each written once, by its renderer
  std::unique_ptr<std::atomic<bool>[]> done_;                    // slot i is filled
  std::unique_ptr<std::atomic<bool>[]> taken_;                   // slot i is taken; its renderer drops it
  std::vector<size_t> next_held_;   // the renderers' lists of documents held, each link written by its renderer
  std::vector<char> owned_;          // slot i is on its renderer's list (written before done_[i])
  std::vector<Renderer> renderers_;  // one per slot of the arena
  std::atomic<size_t> claimed_{0};
  std::atomic<size_t> limit_{0};
  std::atomic<size_t> requests_{0};  // calls to take_ready not yet served; nonzero while a thread takes
  std::atomic<bool> stopped_{false};
  // Touched only by the thread taking at the time; successive takers are ordered through `requests_`.
  size_t next_ = 0;
  std::optional<error::VellumDexError> failure_;
  tbb::task_group tasks_;
};

}  // namespace

Result<void> take_rendered_in_order(size_t count, size_t threads, size_t capacity,
                                    const RenderedDocumentRenderer& render, const TakeRendered& take) {
  OrderedTaker taker(count, threads, capacity, render, take);
  std::optional<error::VellumDexError> failure;
  if (count <= 1 || threads <= 1) {
    // Nothing to overlap: rendered on the calling thread, without waking the pool.
    failure = taker.run_here();
    if (failure) return std::move(*failure);
    return {};
  }
  try {
    // Isolated: while it waits, the calling thread runs only work of this batch.
    run_in_batch_arena(threads, [&] { tbb::this_task_arena::isolate([&] { failure = taker.run(); }); });
  } catch (const std::exception& e) {
    return error::VellumDexError::io_error_invalid_input(std::string("cannot run the batch: ") + e.what());
  }
  if (failure) return std::move(*failure);
  return {};
}

Result<void> take_documents_in_order(size_t count, size_t threads, size_t capacity, const DocumentRenderer& render,
                                     const TakeDocument& take) {
  return take_rendered_in_order(
      count, threads, capacity,
      [&](size_t i) -> Result<RenderedDocument> {
        Result<canvas::Document> document = render(i);
        if (!document) return std::move(document).error();
        return RenderedDocument{std::move(*document), std::nullopt};
      },
      [&](size_t i, RenderedDocument& rendered) { take(i, rendered.document); });
}

}  // namespace vellumdex::engine
