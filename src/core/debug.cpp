/*
 * Appends JSON lines to a buffered file and keeps named counters, both in one state that copied
 * handles share. Each logging call does its whole work inside a single with() on that state, so it
 * holds the lock from start to end. Counters stay in memory until emit_summary turns them into one
 * line and empties them; counts added after the last summary are not written when the state goes
 * away.
 */
#include "core/debug.h"

#include <charconv>
#include <limits>
#include <string>
#include <vector>

#include "core/buffered_file_writer.h"
#include "core/guarded_state.h"
#include "core/named_records.h"
#include "core/saturate.h"
#include "core/string_map.h"

namespace vellumdex::debug {
namespace {

struct DebugState {
  BufferedFileWriter writer;
  StringMap<uint64_t> counters;
};

}  // namespace

struct DebugLogger::Shared {
  explicit Shared(BufferedFileWriter writer) : state(DebugState{std::move(writer), {}}) {}
  // The writer writes out its buffer when the state goes away.
  GuardedState<DebugState> state;
};

Result<DebugLogger> DebugLogger::create(const std::filesystem::path& path) {
  auto writer = BufferedFileWriter::create(path);
  if (!writer) return std::move(writer).error();
  return DebugLogger(std::make_shared<Shared>(std::move(*writer)));
}

void DebugLogger::log_json(std::string_view json_object) const {
  // Both writes share one locked call; with two, another thread's line could land between the
  // object and its line feed.
  shared_->state.with([&](DebugState& s) {
    s.writer.write(json_object);
    s.writer.write("\n");
  });
}

void DebugLogger::increment(std::string_view counter, uint64_t amount) const {
  shared_->state.with([&](DebugState& s) {
    uint64_t& value = string_map_entry(s.counters, counter);
    value = saturating_add(value, amount);
  });
}

void DebugLogger::emit_summary(std::string_view context) const {
  shared_->state.with([&](DebugState& s) {
    std::vector<NamedRecord> records;
    records.reserve(s.counters.size());
    for (auto& [name, value] : s.counters) records.push_back({name, value});
    // Cleared under the same lock that copied the counters, so a concurrent increment lands in
    // this summary or the next, never in both or neither.
    s.counters.clear();
    sort_named_records(records);

    std::string line;
    line += R"({"type":"debug.summary","context":")";
    json_text::append_json_escaped(line, context);
    line += R"(","counts":{)";
    for (size_t i = 0; i < records.size(); ++i) {
      if (i > 0) line += ',';
      line += '"';
      json_text::append_json_escaped(line, records[i].name);
      line += R"(":)";
      // The largest uint64_t has 20 digits, so to_chars cannot run out of room here.
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, records[i].value);
      line.append(buf, r.ptr);
    }
    line += "}}\n";
    s.writer.write(line);
  });
}

void DebugLogger::flush() const {
  shared_->state.with([](DebugState& s) { s.writer.flush(); });
}

}  // namespace vellumdex::debug
