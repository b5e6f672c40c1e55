#include "engine/batch_stream_order.h"

#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "core/bounded_channel.h"
#include "engine/batch_task.h"

namespace vellumdex::engine {

using Clock = std::chrono::steady_clock;

namespace {

struct Message {
  size_t index = 0;
  Result<canvas::Document> result;
};
using Channel = channel::BoundedChannel<Message>;

struct SendCounters {
  std::atomic<uint64_t> wait_ns{0};
  std::atomic<uint64_t> count{0};
  std::atomic<uint64_t> blocked{0};
};

std::optional<error::VellumDexError> plain_writer_loop(Channel& channel, size_t count, pdf::PdfStreamWriter& writer,
                                                       StreamStats& stats) {
  std::map<size_t, canvas::Document> pending;
  size_t next = 0;
  while (next < count) {
    const auto recv_start = Clock::now();
    std::optional<Message> message = channel.receive();
    stats.recv_wait += Clock::now() - recv_start;
    if (!message) return error::VellumDexError::io_error_invalid_input("receiving on a closed channel");
    if (!message->result) return std::move(message->result).error();
    pending.insert_or_assign(message->index, std::move(*message->result));
    stats.pending_max = std::max<uint64_t>(stats.pending_max, pending.size());
    for (auto it = pending.find(next); it != pending.end(); it = pending.find(next)) {
      canvas::Document document = std::move(it->second);
      pending.erase(it);
      const auto write_start = Clock::now();
      Result<void> added = writer.add_document(next, document);
      stats.write_time += Clock::now() - write_start;
      if (!added) return added.error();
      ++next;
    }
  }
  return std::nullopt;
}

// A document waiting for its turn: in memory, or in a spill file.
using PendingDoc = std::variant<canvas::Document, std::filesystem::path>;

std::optional<error::VellumDexError> replay_writer_loop(Channel& channel, size_t count, pdf::PdfStreamWriter& writer,
                                                        const spill::SpillStore* store) {
  std::map<size_t, PendingDoc> pending;
  size_t next = 0;
  while (next < count) {
    std::optional<Message> message = channel.receive();
    if (!message) return error::VellumDexError::io_error_invalid_input("jit batch channel closed unexpectedly");
    if (!message->result) return std::move(message->result).error();
    // Spilled even when it is the next one to write: the limit on documents in memory holds without exception.
    if (store && pending.size() >= channel.capacity()) {
      Result<std::filesystem::path> spilled = store->spill(*message->result);
      if (!spilled) return std::move(spilled).error();
      pending.insert_or_assign(message->index, PendingDoc(std::move(*spilled)));
    } else {
      pending.insert_or_assign(message->index, PendingDoc(std::move(*message->result)));
    }
    for (auto it = pending.find(next); it != pending.end(); it = pending.find(next)) {
      PendingDoc entry = std::move(it->second);
      pending.erase(it);
      canvas::Document document;
      if (auto* path = std::get_if<std::filesystem::path>(&entry)) {
        if (!store) return error::VellumDexError::io_error_invalid_input("spill requested without spill store");
        Result<canvas::Document> loaded = spill::SpillStore::load(*path);
        if (!loaded) return std::move(loaded).error();
        document = std::move(*loaded);
      } else {
        document = std::move(std::get<canvas::Document>(entry));
      }
      Result<void> added = writer.add_document(next, document);
      if (!added) return added.error();
      ++next;
    }
  }
  return std::nullopt;
}

}  // namespace

namespace {

// Runs `work` in an arena of `threads` slots that is not the calling thread's. The arena of the machine's
// default size is made once and kept: the pool's worker threads then stay alive between batches (a batch that
// made and dropped the only arena in use released them, and every batch started new threads whose per-thread
// caches were cold). Other sizes (a caller that limits its own arena) get an arena of their own.
template <typename Work>
void run_in_batch_arena(size_t threads, const Work& work) {
  const int slots = static_cast<int>(std::clamp<size_t>(threads, 1, 4096));
  if (slots == tbb::info::default_concurrency()) {
    // Never destroyed: worker threads must not be waited for while the process exits.
    static tbb::task_arena* const kept = [] {
      auto* arena = new tbb::task_arena(tbb::info::default_concurrency());
      arena->initialize();
      return arena;
    }();
    kept->execute(work);
    return;
  }
  tbb::task_arena arena(slots);
  arena.execute(work);
}

// Runs `consume` on the calling thread while a producer thread renders every document on a pool of its own and
// sends each result over the channel; returns what `consume` returned, once the producer and every task have
// ended.
std::optional<error::VellumDexError> with_producer(
    size_t count, size_t threads, Channel& channel, const DocumentRenderer& render, SendCounters* counters,
    const std::function<std::optional<error::VellumDexError>()>& consume) {
  auto task = [&](size_t i) {
    std::optional<Result<canvas::Document>> result;
    try {
      result.emplace(render(i));
    } catch (const std::exception& e) {
      result.emplace(task_failure(i, e.what()));
    } catch (...) {
      result.emplace(task_failure(i, "unknown failure"));
    }
    const auto send_start = Clock::now();
    // After the writer has stopped, sends fail and the document is dropped: the remaining tasks still run
    // to their end, there is no cancelling.
    (void)channel.send(Message{i, std::move(*result)});
    if (counters) {
      const auto waited = Clock::now() - send_start;
      counters->wait_ns +=
          static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(waited).count());
      counters->count += 1;
      if (waited > std::chrono::milliseconds(1)) counters->blocked += 1;
    }
  };

  // Every lane takes the lowest index not yet taken, so documents finish close to input order: an early
  // arrival waits for at most the few documents still being rendered before it. (A range split over the pool
  // would hand each thread a block of its own, and the writer would hold nearly every document of the later
  // blocks until the first block is written.)
  const size_t lanes = std::clamp<size_t>(threads, 1, std::max<size_t>(count, 1));
  std::atomic<size_t> next_index{0};
  auto lane = [&](size_t) {
    for (size_t i = next_index.fetch_add(1); i < count; i = next_index.fetch_add(1)) task(i);
  };
  // The producer's own arena keeps its tasks apart from whatever the calling thread's arena runs, so a
  // caller that is itself a pool task cannot deadlock it.
  auto produce = [&] {
    try {
      run_in_batch_arena(threads, [&] {
        tbb::parallel_for(size_t{0}, lanes, lane, tbb::simple_partitioner());
      });
    } catch (...) {
      // Tasks catch their own failures; what is left is the pool failing to start. The writer then sees the
      // channel close before every document came and reports that.
    }
    channel.close_sender();
  };

  std::thread producer;
  try {
    producer = std::thread(produce);
  } catch (const std::exception& e) {
    return error::VellumDexError::io_error_invalid_input(std::string("cannot start the batch producer: ") +
                                                         e.what());
  }

  std::optional<error::VellumDexError> failure;
  try {
    failure = consume();
  } catch (const std::exception& e) {
    // The producer must still be joined, so nothing may leave before it.
    failure = error::VellumDexError::io_error_invalid_input(std::string("batch writer failed: ") + e.what());
  }
  channel.close_receiver();
  producer.join();
  return failure;
}

// The collected batch's rendering, driven by the thread that takes. Documents are claimed in index order from
// one counter, never more than `window` past the next one to take; each claim is made by a short pool task (one
// is started for every document taken, so between two documents a worker is free for other work of the arena,
// the writer's deflating among it) or by the taking thread itself when the document it needs next has not been
// claimed yet. So the taking thread only ever waits for a document some running thread is rendering, whatever
// the pool's size or business, and never for a task that no thread has picked up. Each task first drops the document taken
// before it was started, so that freeing happens off the taking thread.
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

Result<void> stream_documents_in_order(size_t count, size_t threads, size_t capacity, const DocumentRenderer& render,
                                       StreamWriterMode mode, const spill::SpillStore* store,
                                       pdf::PdfStreamWriter& writer, StreamStats& stats) {
  Channel channel(capacity);
  SendCounters counters;
  const bool measure = mode == StreamWriterMode::Plain;
  std::optional<error::VellumDexError> failure =
      with_producer(count, threads, channel, render, measure ? &counters : nullptr, [&] {
        return measure ? plain_writer_loop(channel, count, writer, stats)
                       : replay_writer_loop(channel, count, writer, store);
      });
  if (measure) {
    stats.send_wait_ns = counters.wait_ns.load();
    stats.send_count = counters.count.load();
    stats.send_blocked = counters.blocked.load();
  }
  if (failure) return std::move(*failure);
  return {};
}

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
