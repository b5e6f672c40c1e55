#pragma once
// The perf log: timed spans and named counts as JSON lines, and, when the last handle goes away, a summary of
// the hottest spans and counts in a file beside the log (its name ends in "_hot.log").
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "core/result.h"

namespace vellumdex::perf {

// One (key, value) pair of a counts record.
using CountEntry = std::pair<std::string_view, uint64_t>;

// The number of spans and of counts the hot summary lists.
inline constexpr size_t kHotSummaryLength = 100;

// A cheap shared handle: copies refer to one mutex-protected state. Handles may be used from any thread; lines
// from different threads never interleave.
class PerfLogger {
 public:
  // Creates (or truncates) the log file at `path`; fails with the I/O error of opening it.
  static Result<PerfLogger> create(const std::filesystem::path& path);

  // Writes a "perf.span" line and adds `ms` to the span's time total and 1 to its call count.
  void log_span_ms(std::string_view name, std::optional<size_t> doc_id, double ms) const;
  // Writes a "perf.counts" line and adds each value to the total named "<name>.<key>".
  void log_counts(std::string_view name, std::optional<size_t> doc_id, std::span<const CountEntry> counts) const;
  void log_counts(std::string_view name, std::optional<size_t> doc_id,
                  std::initializer_list<CountEntry> counts) const {
    log_counts(name, doc_id, std::span<const CountEntry>(counts.begin(), counts.size()));
  }
  // Writes the buffered lines to the file.
  void flush() const;

  const std::filesystem::path& path() const;

 private:
  struct Shared;
  explicit PerfLogger(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  std::shared_ptr<Shared> shared_;
};

// Where the hot summary of a log at `log_path` goes: the log's name cut at its last dot, then "_hot.log", in the
// log's directory; "vellumdex_perf.log" stands in for a path without a name or with a name that is not UTF-8.
std::filesystem::path hot_log_path(const std::filesystem::path& log_path);

}  // namespace vellumdex::perf
