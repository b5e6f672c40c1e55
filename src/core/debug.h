#pragma once
// The debug log: typed diagnostic events as JSON lines, named counters, and a "debug.summary" record of the
// counters written at the end of each render call.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

#include "core/json_text.h"
#include "core/result.h"

namespace vellumdex::debug {

// Every text a log line places between double quotes goes through this escaper.
using json_text::json_escape;

// A cheap shared handle: copies refer to one mutex-protected state. Handles may be used from any thread; lines
// from different threads never interleave.
class DebugLogger {
 public:
  // Creates (or truncates) the log file at `path`; fails with the I/O error of opening it.
  static Result<DebugLogger> create(const std::filesystem::path& path);

  // Writes `json_object` (one JSON object, built and escaped by the caller) followed by a line feed.
  void log_json(std::string_view json_object) const;
  // Adds `amount` to the named counter, creating it at 0 when missing; the sum saturates.
  void increment(std::string_view counter, uint64_t amount) const;
  // Writes the "debug.summary" line of all counters, in byte-wise order of their names, and empties them.
  void emit_summary(std::string_view context) const;
  // Writes the buffered lines to the file.
  void flush() const;

 private:
  struct Shared;
  explicit DebugLogger(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  std::shared_ptr<Shared> shared_;
};

}  // namespace vellumdex::debug
