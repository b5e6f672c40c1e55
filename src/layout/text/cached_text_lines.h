#pragma once
// The layout cache lookup paragraphs and table cells share: laid-out lines by available width, with the perf
// counts and the span of each layout.
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/types.h"
#include "layout/perf_context.h"
#include "layout/text/text_layout_records.h"

namespace vellumdex::flowable {

// The perf names one kind of text layout logs under.
struct TextLinesCounters {
  std::string_view counts;  // bytes, lines and the cache hit or miss
  std::string_view span;    // the time taken
};

// Logs one lookup of laid-out lines begun with `span`: the text's bytes, the line count and the hit or miss, then
// the span. Nothing without a perf context.
inline void log_text_lines(const PerfSpan& span, const TextLinesCounters& names, size_t text_bytes, size_t lines,
                           bool hit) {
  const PerfContext* perf = span.context();
  if (!perf) return;
  perf->logger.log_counts(names.counts, perf->doc_index,
                          {{"bytes", text_bytes}, {"lines", lines}, {hit ? "cache_hit" : "cache_miss", 1}});
  span.log(names.span);
}

// The lines for `limit` from the cache, or build() (returning std::vector<LineLayout>) stored in it. Logs the
// text's bytes, the line count and the hit or miss, and the span, when a perf context is installed.
template <typename Build>
LaidOutLines cached_text_lines(const SharedTextLayoutCache& cache, Pt limit, size_t text_bytes,
                               const TextLinesCounters& names, Build&& build) {
  const PerfSpan span;
  const int64_t key = limit.to_millis();

  auto log_records = [&](size_t lines, bool hit) { log_text_lines(span, names, text_bytes, lines, hit); };

  if (cache) {
    LaidOutLines hit;
    cache->with([&](TextLayoutCache& c) {
      if (const LaidOutLines* lines = c.find(key)) {
        hit = *lines;
        log_records(hit->size(), true);
      }
    });
    if (hit) return hit;
  }

  LaidOutLines lines = std::make_shared<const std::vector<LineLayout>>(build());
  if (cache) cache->with([&](TextLayoutCache& c) { c.insert(key, lines); });
  log_records(lines->size(), false);
  return lines;
}

}  // namespace vellumdex::flowable
