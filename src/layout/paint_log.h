#pragma once
// Where box painting on this thread reports work it skips (a background layer past its tile limit): the debug
// logger of the document being painted, with its index. Painting is reached through Flowable::draw, which carries
// no logger, so the code that paginates a document sets the slot for the time it paints and puts the previous
// value back afterwards. An empty slot means no debug log: nothing is written.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vellumdex::debug {
class DebugLogger;
}

namespace vellumdex::flowable {

struct PaintLog {
  const debug::DebugLogger* logger = nullptr;
  std::optional<uint64_t> doc_index;  // "doc_id" in the lines; null when absent
};

// Sets the calling thread's slot for its lifetime and restores the previous value when it ends.
class ScopedPaintLog {
 public:
  ScopedPaintLog(const debug::DebugLogger* logger, std::optional<uint64_t> doc_index);
  ~ScopedPaintLog();
  ScopedPaintLog(const ScopedPaintLog&) = delete;
  ScopedPaintLog& operator=(const ScopedPaintLog&) = delete;

 private:
  PaintLog previous_;
};

// The calling thread's slot (no logger when none is set).
const PaintLog& current_paint_log();

}  // namespace vellumdex::flowable
