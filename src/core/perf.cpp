/*
 * Builds each JSON line before entering the guarded state, then updates the running totals and
 * hands the line to the buffered writer in one step. Copies of a handle share one object that owns
 * the writer and the totals. When the last handle goes, that object's destructor ranks the totals,
 * writes the summary beside the log and flushes the log.
 */
#include "core/perf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/buffered_file_writer.h"
#include "core/guarded_state.h"
#include "core/json_text.h"
#include "core/saturate.h"
#include "core/string_map.h"

namespace vellumdex::perf {
namespace {

constexpr const char* kDefaultLogName = "vellumdex_perf.log";

// A 64-bit value has at most 20 digits, so 24 bytes suffice; to_chars adds no NUL, hence the
// explicit end.
void append_u64(std::string& out, uint64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// JSON null keeps a record without a document apart from document 0.
void append_doc_id(std::string& out, std::optional<size_t> doc_id) {
  if (doc_id) append_u64(out, *doc_id);
  else out += "null";
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) { ++i; continue; }
    size_t len;
    // Bounds of the second byte, narrowed after four lead bytes: E0 80 would be overlong, ED A0 a
    // surrogate (U+D800), F0 80 overlong and F4 90 above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text fails here, before its later bytes are read.
    if (i + len > s.size()) return false;
    unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
    if (c1 < lo || c1 > hi) return false;
    for (size_t k = 2; k < len; ++k) {
      unsigned char ck = static_cast<unsigned char>(s[i + k]);
      if (ck < 0x80 || ck > 0xBF) return false;
    }
    i += len;
  }
  return true;
}

// The changing part of the log. span_ms and span_calls are both keyed by the span name, while
// count_totals is keyed by the name and key joined with a dot.
struct PerfState {
  BufferedFileWriter writer;
  std::filesystem::path path;
  StringMap<double> span_ms;
  StringMap<uint64_t> span_calls;
  StringMap<uint64_t> count_totals;
};

// The name borrows the key held in the state's map, so that map must stay unchanged while the
// summary is sorted and written.
struct SpanTotal {
  std::string_view name;
  double ms;
};

struct CountTotal {
  std::string_view name;
  uint64_t value;
};

// Largest total first. Not-a-number totals go last so that the order stays strict; names break ties so that the
// summary is the same on every run.
bool hotter_span(const SpanTotal& a, const SpanTotal& b) {
  bool a_nan = std::isnan(a.ms), b_nan = std::isnan(b.ms);
  if (a_nan != b_nan) return b_nan;
  if (!a_nan && a.ms != b.ms) return a.ms > b.ms;
  return a.name < b.name;
}

bool hotter_count(const CountTotal& a, const CountTotal& b) {
  if (a.value != b.value) return a.value > b.value;
  return a.name < b.name;
}

// Puts in order just the entries it will print: of 250 span names, the top 100 are sorted. If the
// summary file cannot be created, nothing is reported, since the caller is a destructor with no
// way to return an error.
void write_hot_summary(const PerfState& state) {
  auto opened = BufferedFileWriter::create(hot_log_path(state.path));
  if (!opened) return;
  BufferedFileWriter& out = *opened;

  std::vector<SpanTotal> spans;
  spans.reserve(state.span_ms.size());
  for (const auto& [name, ms] : state.span_ms) spans.push_back({name, ms});
  size_t span_lines = std::min(spans.size(), kHotSummaryLength);
  std::partial_sort(spans.begin(), spans.begin() + span_lines, spans.end(), hotter_span);

  std::string line;
  for (size_t i = 0; i < span_lines; ++i) {
    const SpanTotal& span = spans[i];
    uint64_t calls = 1;
    if (auto it = state.span_calls.find(span.name); it != state.span_calls.end()) calls = it->second;
    // A span of 12 ms over 4 calls averages 3.000; the zero test guards the division.
    double avg = calls == 0 ? 0.0 : span.ms / static_cast<double>(calls);
    line.clear();
    line += R"({"type":"perf.hot.span","rank":)";
    append_u64(line, i + 1);
    line += R"(,"name":")";
    json_text::append_json_escaped(line, span.name);
    line += R"(","unit":"ms","agg":"sum","ms":)";
    json_text::append_json_fixed(line, span.ms, 3);
    line += R"(,"count":)";
    append_u64(line, calls);
    line += R"(,"avg_ms":)";
    json_text::append_json_fixed(line, avg, 3);
    line += "}\n";
    out.write(line);
  }

  std::vector<CountTotal> counts;
  counts.reserve(state.count_totals.size());
  for (const auto& [name, value] : state.count_totals) counts.push_back({name, value});
  size_t count_lines = std::min(counts.size(), kHotSummaryLength);
  std::partial_sort(counts.begin(), counts.begin() + count_lines, counts.end(), hotter_count);
  for (size_t i = 0; i < count_lines; ++i) {
    line.clear();
    line += R"({"type":"perf.hot.count","rank":)";
    append_u64(line, i + 1);
    line += R"(,"name":")";
    json_text::append_json_escaped(line, counts[i].name);
    line += R"(","value":)";
    append_u64(line, counts[i].value);
    line += "}\n";
    out.write(line);
  }
  // The writer flushes when it closes.
}

}  // namespace

struct PerfLogger::Shared {
  Shared(BufferedFileWriter writer, std::filesystem::path log_path)
      : path(log_path), state(PerfState{std::move(writer), std::move(log_path), {}, {}, {}}) {}

  // The last handle is gone: write the hot summary, then the lines still buffered. A broken state writes no
  // summary, since its totals may be half-changed.
  ~Shared() {
    // The last handle is gone, so no other thread can be using the state and the lock is not
    // needed.
    PerfState& s = state.value_without_lock();
    if (!state.broken()) {
      // An exception that left the destructor would end the process.
      try {
        write_hot_summary(s);
      } catch (...) {
        // Out of memory while sorting: the summary is skipped, the log is still flushed.
      }
    }
    s.writer.flush();
  }

  // Constant and outside the guarded state, so path() can return a reference without locking. It
  // is declared before state because the constructor copies log_path here first and moves from it
  // afterwards.
  const std::filesystem::path path;
  GuardedState<PerfState> state;
};

Result<PerfLogger> PerfLogger::create(const std::filesystem::path& path) {
  auto writer = BufferedFileWriter::create(path);
  if (!writer) return std::move(writer).error();
  return PerfLogger(std::make_shared<Shared>(std::move(*writer), path));
}

void PerfLogger::log_span_ms(std::string_view name, std::optional<size_t> doc_id, double ms) const {
  std::string line;
  line.reserve(72 + name.size());
  line += R"({"type":"perf.span","name":")";
  json_text::append_json_escaped(line, name);
  line += R"(","doc_id":)";
  append_doc_id(line, doc_id);
  line += R"(,"unit":"ms","ms":)";
  json_text::append_json_fixed(line, ms, 3);
  line += "}\n";

  shared_->state.with([&](PerfState& s) {
    string_map_entry(s.span_ms, name) += ms;
    uint64_t& calls = string_map_entry(s.span_calls, name);
    // A plain addition would wrap to 0 past the 64-bit maximum and drop a hot span's count.
    calls = saturating_add(calls, 1);
    s.writer.write(line);
  });
}

// With no counts the line holds an empty "counts" object and no total changes. A key given twice
// appears twice in the line, and both values go into its total.
void PerfLogger::log_counts(std::string_view name, std::optional<size_t> doc_id,
                            std::span<const CountEntry> counts) const {
  std::string line;
  line += R"({"type":"perf.counts","name":")";
  json_text::append_json_escaped(line, name);
  line += R"(","doc_id":)";
  append_doc_id(line, doc_id);
  line += R"(,"counts":{)";
  for (size_t i = 0; i < counts.size(); ++i) {
    if (i > 0) line += ',';
    line += '"';
    json_text::append_json_escaped(line, counts[i].first);
    line += R"(":)";
    append_u64(line, counts[i].second);
  }
  line += "}}\n";

  shared_->state.with([&](PerfState& s) {
    // Totals are keyed by the raw texts: name "layout" and key "rows" give "layout.rows".
    std::string combined(name);
    combined += '.';
    for (const CountEntry& entry : counts) {
      // Cuts back to "layout." (7 characters) before each key, so "rows" and then "cells" give
      // "layout.rows" and "layout.cells" from one buffer.
      combined.resize(name.size() + 1);
      combined += entry.first;
      uint64_t& total = string_map_entry(s.count_totals, combined);
      total = saturating_add(total, entry.second);
    }
    s.writer.write(line);
  });
}

void PerfLogger::flush() const {
  shared_->state.with([](PerfState& s) { s.writer.flush(); });
}

const std::filesystem::path& PerfLogger::path() const { return shared_->path; }

std::filesystem::path hot_log_path(const std::filesystem::path& log_path) {
  std::string name = log_path.filename().native();
  // The substitute name is cut like any other, giving "vellumdex_perf_hot.log".
  if (name.empty() || name == "." || name == ".." || !is_valid_utf8(name)) name = kDefaultLogName;
  // Drops the last extension only: "run.1.log" gives "run.1_hot.log", and a name without a dot is
  // kept whole.
  if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  name += "_hot.log";
  return log_path.parent_path() / name;
}

}  // namespace vellumdex::perf
