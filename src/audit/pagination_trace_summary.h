#pragma once
// The caller's pagination-trace summary: thirteen optional signed 64-bit counts, named and ordered as the first
// thirteen keys of the pagination trace's "summary", so that dictionary can be passed back unchanged.
// "No summary" (no record at all) and "a summary with every count absent" are different inputs.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "audit/value_tree.h"

namespace vellumdex::audit {

struct PaginationTraceSummary {
  std::optional<std::int64_t> page_count;
  std::optional<std::int64_t> event_count;
  std::optional<std::int64_t> transition_count;
  std::optional<std::int64_t> page_transition_count;
  std::optional<std::int64_t> frame_transition_count;
  std::optional<std::int64_t> placement_count;
  std::optional<std::int64_t> split_count;
  std::optional<std::int64_t> overflow_event_count;
  std::optional<std::int64_t> recoverable_overflow_count;
  std::optional<std::int64_t> fatal_overflow_count;
  std::optional<std::int64_t> low_coverage_page_count;
  std::optional<std::int64_t> flowable_overlap_count;
  std::optional<std::int64_t> text_overlap_count;

  bool operator==(const PaginationTraceSummary&) const = default;
};

struct PaginationTraceSummaryField {
  std::string_view key;
  std::optional<std::int64_t> PaginationTraceSummary::*member;
};

// The thirteen fields in key order (the order of reading and of the dictionary form).
inline constexpr std::array<PaginationTraceSummaryField, 13> kPaginationTraceSummaryFields{{
    {"page_count", &PaginationTraceSummary::page_count},
    {"event_count", &PaginationTraceSummary::event_count},
    {"transition_count", &PaginationTraceSummary::transition_count},
    {"page_transition_count", &PaginationTraceSummary::page_transition_count},
    {"frame_transition_count", &PaginationTraceSummary::frame_transition_count},
    {"placement_count", &PaginationTraceSummary::placement_count},
    {"split_count", &PaginationTraceSummary::split_count},
    {"overflow_event_count", &PaginationTraceSummary::overflow_event_count},
    {"recoverable_overflow_count", &PaginationTraceSummary::recoverable_overflow_count},
    {"fatal_overflow_count", &PaginationTraceSummary::fatal_overflow_count},
    {"low_coverage_page_count", &PaginationTraceSummary::low_coverage_page_count},
    {"flowable_overlap_count", &PaginationTraceSummary::flowable_overlap_count},
    {"text_overlap_count", &PaginationTraceSummary::text_overlap_count},
}};

// The dictionary form: the present counts in field order, absent ones left out (an all-absent record gives {}).
Value pagination_trace_summary_value(const PaginationTraceSummary& summary);

}  // namespace vellumdex::audit
