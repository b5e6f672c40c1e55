#include "engine/batch_stream_order.h"

#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "core/bounded_channel.h"
#include "engine/batch_arena.h"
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

}  // namespace vellumdex::engine
