#pragma once
// What a caller's diagnostic signals (with the pagination summary of the same render) raise in the gate of a
// verification report: four layout guards, which fail the gate whatever its mode because a layout that went wrong
// makes the report unusable as evidence, and the reason codes listed beside them. The accessibility and paged-media
// reports share them and differ only in the prefix of the guard ids.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audit/diagnostic_signals.h"
#include "audit/pagination_trace_summary.h"

namespace vellumdex::audit {

// Appends "<prefix><guard>" for each raised guard not yet in `failed_ids`, in guard order; returns how many it
// appended (each is one more gate error).
std::uint64_t append_raised_layout_guards(std::string_view prefix, const DiagnosticSignals& signals,
                                          const std::optional<PaginationTraceSummary>& summary,
                                          std::vector<std::string>& failed_ids);

// The raised reason codes in their fixed order.
std::vector<std::string> layout_reason_codes(const DiagnosticSignals& signals,
                                             const std::optional<PaginationTraceSummary>& summary);

}  // namespace vellumdex::audit
