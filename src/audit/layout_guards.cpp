/*
 * Folds optional diagnostic signals and optional pagination counts into booleans, then reports the
 * name of each one that is raised. Both public functions fill a fixed table of names and booleans
 * and walk it from top to bottom, so the table order is the output order. They share one collapse
 * test, so the collapse guard and the collapse reason code agree for the same inputs. Overflow has
 * a reason code but no guard of its own.
 */
#include "audit/layout_guards.h"

#include <algorithm>
#include <utility>

namespace vellumdex::audit {

namespace {

// An absent count, zero and a negative count all read as not raised; 1 is the smallest count that
// raises.
bool above_zero(const std::optional<std::int64_t>& count) { return count.has_value() && *count > 0; }

// Low page coverage in the pagination summary counts as a collapse, overflow events as overflow.
bool collapse_raised(const DiagnosticSignals& s, const std::optional<PaginationTraceSummary>& summary) {
  // Either source is enough: with the signal not raised and a low-coverage count of 2 this is
  // true, and without a summary the signal alone decides.
  return signal_raised(s.layout_collapse_detected) || (summary && above_zero(summary->low_coverage_page_count));
}

bool overflow_raised(const DiagnosticSignals& s, const std::optional<PaginationTraceSummary>& summary) {
  return signal_raised(s.pagination_overflow_detected) || (summary && above_zero(summary->overflow_event_count));
}

}  // namespace

std::uint64_t append_raised_layout_guards(std::string_view prefix, const DiagnosticSignals& s,
                                          const std::optional<PaginationTraceSummary>& summary,
                                          std::vector<std::string>& failed_ids) {
  const std::pair<std::string_view, bool> guards[] = {
      {"layout.page_count_guard", signal_raised(s.page_count_mismatch)},
      {"layout.collapse_guard", collapse_raised(s, summary)},
      {"typography.spacing_guard", signal_raised(s.typography_spacing_drift_detected)},
      {"visual.sparse_page_header_guard", signal_raised(s.sparse_page_header_omission_detected)},
  };
  std::uint64_t added = 0;
  for (const auto& [guard, raised] : guards) {
    if (!raised) continue;
    std::string id = std::string(prefix) + std::string(guard);
    // The search covers ids the caller already had as well as those added here, so a repeated call
    // with the same arguments appends nothing and returns 0.
    if (std::find(failed_ids.begin(), failed_ids.end(), id) != failed_ids.end()) continue;
    failed_ids.push_back(std::move(id));
    ++added;
  }
  return added;
}

std::vector<std::string> layout_reason_codes(const DiagnosticSignals& s,
                                             const std::optional<PaginationTraceSummary>& summary) {
  const std::pair<std::string_view, bool> reasons[] = {
      {"page_count_mismatch", signal_raised(s.page_count_mismatch)},
      {"layout_collapse_detected", collapse_raised(s, summary)},
      {"pagination_overflow_detected", overflow_raised(s, summary)},
      {"token_fragmentation_detected", signal_raised(s.token_fragmentation_detected)},
      {"typography_wrap_drift_detected", signal_raised(s.typography_wrap_drift_detected)},
      {"typography_spacing_drift_detected", signal_raised(s.typography_spacing_drift_detected)},
      {"sparse_page_header_omission_detected", signal_raised(s.sparse_page_header_omission_detected)},
      {"semantic_table_alignment_drift", signal_raised(s.semantic_table_alignment_drift)},
  };
  std::vector<std::string> codes;
  for (const auto& [code, raised] : reasons) {
    if (raised) codes.emplace_back(code);
  }
  return codes;
}

}  // namespace vellumdex::audit
