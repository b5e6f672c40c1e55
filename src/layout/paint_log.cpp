/*
 * Keeps one log slot per thread; nested guards must end in reverse order, because each writes back
 * the value it found.
 */
#include "layout/paint_log.h"

namespace vellumdex::flowable {

namespace {
thread_local PaintLog t_paint_log;
}

ScopedPaintLog::ScopedPaintLog(const debug::DebugLogger* logger, std::optional<uint64_t> doc_index)
    : previous_(t_paint_log) {
  t_paint_log = PaintLog{logger, doc_index};
}

ScopedPaintLog::~ScopedPaintLog() { t_paint_log = previous_; }

const PaintLog& current_paint_log() { return t_paint_log; }

}  // namespace vellumdex::flowable
