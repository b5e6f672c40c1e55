#pragma once
// The per-thread perf context: the perf logger and document index of the pagination running on this thread.
// The engine installs it around the pagination of one document; deep layout code (text measuring, line
// breaking, wrap and draw) reads it instead of having the logger passed through every call. When no context
// is installed, layout takes no time and logs nothing.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/perf.h"

namespace vellumdex::flowable {

struct PerfContext {
  perf::PerfLogger logger;
  std::optional<size_t> doc_index;
};

// The calling thread's context, or null when none is installed.
const PerfContext* current_perf_context();

// Replaces the calling thread's context for the lifetime of the guard (nullopt clears it) and puts the previous
// one back when it ends.
class ScopedPerfContext {
 public:
  explicit ScopedPerfContext(std::optional<PerfContext> context);
  ~ScopedPerfContext();
  ScopedPerfContext(const ScopedPerfContext&) = delete;
  ScopedPerfContext& operator=(const ScopedPerfContext&) = delete;

 private:
  std::optional<PerfContext> previous_;
};

// A span timer that only reads the clock when a context is installed at its start.
class PerfSpan {
 public:
  PerfSpan() : context_(current_perf_context()) {
    if (context_) start_ = std::chrono::steady_clock::now();
  }
  const PerfContext* context() const { return context_; }
  // Logs the span under `name` with the milliseconds since the start; does nothing without a context.
  void log(std::string_view name) const;

 private:
  const PerfContext* context_;
  std::chrono::steady_clock::time_point start_{};
};

}  // namespace vellumdex::flowable
