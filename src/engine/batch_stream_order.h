#pragma once
// The core of the parallel batches, apart from HTML. Streamed: a producer thread runs one task per document on
// its own pool, each task sends (index, result) over a bounded channel, and the calling thread writes the
// documents strictly in index order, holding those that arrive early. The first error received ends writing;
// the call returns only after the producer and every task have ended.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/command.h"
#include "core/result.h"
#include "engine/spill_store.h"
#include "pdf/pdf_stream_writer.h"

namespace vellumdex::engine {

// Renders the document at an index. Anything it throws becomes that document's error.
using DocumentRenderer = std::function<Result<canvas::Document>(size_t index)>;

enum class StreamWriterMode : uint8_t {
  Plain,   // early arrivals kept in memory; waits measured
  Replay,  // early arrivals spilled to the store (when there is one) once `capacity` of them wait
};

struct StreamStats {
  std::chrono::nanoseconds recv_wait{0};
  std::chrono::nanoseconds write_time{0};
  uint64_t pending_max = 0;
  uint64_t send_wait_ns = 0;
  uint64_t send_count = 0;
  uint64_t send_blocked = 0;  // sends that waited more than 1 ms
};

// `threads` sizes the producer's pool; `capacity` bounds the channel (and, in Replay mode with a store, the
// documents held in memory). Only Plain mode fills the stats.
Result<void> stream_documents_in_order(size_t count, size_t threads, size_t capacity, const DocumentRenderer& render,
                                       StreamWriterMode mode, const spill::SpillStore* store,
                                       pdf::PdfStreamWriter& writer, StreamStats& stats);

}  // namespace vellumdex::engine
