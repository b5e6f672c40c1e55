#pragma once
// Table ids: the number a table carries in its structure tags and debug lines. Ids reach the tagged output and
// the document's text form, so a render numbers its tables with a counter of its own: the render creates one
// TableIdCounter per document, hands it to every story build of that document (body, header and watermark
// snippets) and restarts it before each layout pass, so every pass numbers the same tables the same way.
// Tables built without a counter draw from one process-wide counter.
#include <atomic>
#include <cstdint>

namespace vellumdex::flowable {

class TableIdCounter {
 public:
  TableIdCounter() = default;
  TableIdCounter(const TableIdCounter&) = delete;
  TableIdCounter& operator=(const TableIdCounter&) = delete;

  // The next id: 1 for the first table after construction or restart, then 2, 3, ...; wraps to 0 after the
  // largest 32-bit value. Safe to call from several threads.
  uint32_t next() { return next_.fetch_add(1, std::memory_order_seq_cst); }
  // Back to the start: the next id is 1 again.
  void restart() { next_.store(1, std::memory_order_seq_cst); }

 private:
  std::atomic<uint32_t> next_{1};
};

// The counter of tables built without one of their own; never restarted.
TableIdCounter& process_table_id_counter();

}  // namespace vellumdex::flowable
