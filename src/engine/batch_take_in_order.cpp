#include "engine/batch_take_in_order.h"

#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <map>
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
// free for other work of the arena, the writer's deflating among it) or by the taking thread itself when the
// document it needs next has not been claimed yet. So the taking thread only ever waits for a document some
// running thread is rendering, whatever the pool's size or business, and never for a task that no thread has
// picked up. Each task first drops the documents taken before it was started, so that freeing happens off the
// taking thread.
class OrderedTaker {
 public:
  OrderedTaker(size_t count, size_t window, const DocumentRenderer& render, const TakeDocument& take)
      : count_(count), window_(std::max<size_t>(window, 1)), render_(render), take_(take) {}

  // Every document rendered and taken on the calling thread, one after another.
  std::optional<error::VellumDexError> run_here() {
    std::optional<error::VellumDexError> failure;
    try {
      for (size_t i = 0; i < count_; ++i) {
        Message message = render(i);
        if (!message.result) {
          if (!failure) failure = std::move(message.result).error();
        } else if (!failure) {
          take_(i, *message.result);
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
  struct Message {
    size_t index = 0;
    Result<canvas::Document> result;
  };

  struct Task {
    OrderedTaker* taker;
    mutable std::vector<canvas::Document> drop;  // the pool calls a task as const
    void operator()() const noexcept {
      drop.clear();
      while (std::optional<size_t> i = taker->claim()) taker->post(taker->render(*i));
    }
  };

  std::optional<size_t> claim() {
    size_t i = claimed_.load(std::memory_order_relaxed);
    while (i < limit_.load(std::memory_order_acquire)) {
      if (claimed_.compare_exchange_weak(i, i + 1, std::memory_order_acq_rel)) return i;
    }
    return std::nullopt;
  }

  Message render(size_t i) noexcept {
    try {
      return Message{i, render_(i)};
    } catch (const std::exception& e) {
      return Message{i, task_failure(i, e.what())};
    } catch (...) {
      return Message{i, task_failure(i, "unknown failure")};
    }
  }

  void post(Message message) noexcept {
    {
      std::lock_guard lock(mutex_);
      inbox_.push_back(std::move(message));  // room reserved for every document
    }
    arrived_.notify_one();
  }

  // A message already posted; else the next document to take, rendered here when no thread has claimed it yet;
  // else waits (the next document is then being rendered elsewhere).
  Message next_message(size_t next) {
    {
      std::lock_guard lock(mutex_);
      if (!inbox_.empty()) return pop_locked();
    }
    if (claimed_.load(std::memory_order_acquire) <= next) {
      if (std::optional<size_t> i = claim()) return render(*i);
    }
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [&] { return !inbox_.empty(); });
    return pop_locked();
  }

  Message pop_locked() {
    Message message = std::move(inbox_.back());
    inbox_.pop_back();
    return message;
  }

  // Lets claims reach `limit` and starts a task for each document newly allowed; the first carries the
  // documents taken since the last start, to drop them.
  void allow_up_to(size_t limit) {
    limit = std::min(limit, count_);
    const size_t before = limit_.load(std::memory_order_relaxed);
    if (limit <= before) return;
    limit_.store(limit, std::memory_order_release);
    for (size_t k = before; k < limit; ++k) tasks_.run(Task{this, std::move(taken_)});
    taken_.clear();
  }

  // Receives every result; hands the documents to `take` in index order up to the first failed index, and
  // returns the error of the lowest failing index. After a failure nothing more is taken, so every document
  // left may be claimed at once and what arrives is dropped.
  std::optional<error::VellumDexError> take_all() {
    inbox_.reserve(count_);
    std::map<size_t, canvas::Document> pending;
    std::optional<size_t> lowest_failed;
    std::optional<error::VellumDexError> failure;
    size_t next = 0;
    allow_up_to(window_);
    for (size_t received = 0; received < count_; ++received) {
      Message message = next_message(next);
      const size_t index = message.index;
      if (!message.result) {
        if (!lowest_failed || index < *lowest_failed) {
          lowest_failed = index;
          failure = std::move(message.result).error();
        }
        allow_up_to(count_);
        continue;
      }
      if (lowest_failed && index > *lowest_failed) continue;  // never taken: a document before it failed
      pending.insert_or_assign(index, std::move(*message.result));
      for (auto it = pending.find(next); it != pending.end() && !(lowest_failed && next >= *lowest_failed);
           it = pending.find(next)) {
        canvas::Document document = std::move(it->second);
        pending.erase(it);
        take_(next, document);
        ++next;
        taken_.push_back(std::move(document));
        // Started in groups of half the window: fewer wake-ups of sleeping workers than one per document.
        if (next + window_ / 2 >= limit_.load(std::memory_order_relaxed)) allow_up_to(next + window_);
      }
    }
    return failure;
  }

  const size_t count_;
  const size_t window_;
  const DocumentRenderer& render_;
  const TakeDocument& take_;
  std::atomic<size_t> claimed_{0};
  std::atomic<size_t> limit_{0};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Message> inbox_;
  std::vector<canvas::Document> taken_;  // taken, to be dropped by the next task started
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
