/*
 * Stores the perf context per thread, swaps it through a guard and logs span times to it.
 */
#include "layout/perf_context.h"

#include <utility>

namespace vellumdex::flowable {
namespace {

thread_local std::optional<PerfContext> tls_perf_context;

}  // namespace

// The pointer leads into this thread's slot, so a PerfSpan must finish before the guard that was
// active at its start ends.
const PerfContext* current_perf_context() { return tls_perf_context ? &*tls_perf_context : nullptr; }

ScopedPerfContext::ScopedPerfContext(std::optional<PerfContext> context)
    : previous_(std::exchange(tls_perf_context, std::move(context))) {}

ScopedPerfContext::~ScopedPerfContext() { tls_perf_context = std::move(previous_); }

void PerfSpan::log(std::string_view name) const {
  if (!context_) return;
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
  context_->logger.log_span_ms(name, context_->doc_index, ms);
}

}  // namespace vellumdex::flowable
