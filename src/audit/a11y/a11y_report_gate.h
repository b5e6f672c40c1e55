#pragma once
// The verdict counts, claim status and build gate of an accessibility report, decided from its deduplicated
// findings, the contract's gate levels and the caller's diagnostic signals.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audit/a11y/a11y_finding.h"
#include "audit/diagnostic_signals.h"
#include "audit/pagination_trace_summary.h"
#include "audit/value_tree.h"

namespace vellumdex::audit {

// The gate mode trimmed (Unicode White_Space) and ASCII-lowered; blank is "error". Nothing when the result is not
// "off", "warn" or "error" (the caller rejects the argument before doing anything else).
std::optional<std::string> normalize_a11y_gate_mode(std::string_view mode);

struct A11yVerdictCounts {
  std::uint64_t pass = 0;
  std::uint64_t fail = 0;
  std::uint64_t warn = 0;
  std::uint64_t manual_needed = 0;
  std::uint64_t not_applicable = 0;
};

struct A11yConformanceStatus {
  std::string status;       // "fail_machine_subset", "manual_review_required", "pass_machine_subset"
  std::string claim_scope;  // "manual_required", "machine_subset"
  bool manual_review_required = false;
};

struct A11yReportGate {
  bool ok = true;
  std::string mode;
  std::uint64_t error_count = 0;
  std::uint64_t warn_count = 0;
  std::vector<std::string> failed_rule_ids;  // counted error findings (repeating per finding), then guards
  std::vector<std::string> reason_codes;
};

// Verdicts compared exactly; other verdict texts are in no count.
A11yVerdictCounts count_a11y_verdicts(const std::vector<A11yVerifierFinding>& findings);

A11yConformanceStatus a11y_conformance_status(const A11yVerdictCounts& counts);

// `mode` is already normalized. Guards and reason codes come only from supplied signals; the pagination summary
// adds to them only together with signals.
A11yReportGate decide_a11y_gate(const std::vector<A11yVerifierFinding>& findings, std::string_view mode,
                                std::string_view profile, const std::optional<DiagnosticSignals>& signals,
                                const std::optional<PaginationTraceSummary>& pagination_summary);

// The report sections, keys in report order.
Value a11y_verdict_counts_value(const A11yVerdictCounts& counts);
Value a11y_conformance_status_value(const A11yConformanceStatus& status);
Value a11y_report_gate_value(const A11yReportGate& gate);

}  // namespace vellumdex::audit
