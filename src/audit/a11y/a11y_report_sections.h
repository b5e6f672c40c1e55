#pragma once
// Sections of the accessibility report that are built from engine-side records alone: observability with its
// signal counts, claim readiness and the rule-pack coverage list. Keys are in report order.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "audit/a11y/a11y_facts.h"
#include "audit/a11y/a11y_finding_dedup.h"
#include "audit/a11y/a11y_report_assembly.h"
#include "audit/contract/coverage_summary.h"
#include "audit/diagnostic_signals.h"
#include "audit/pagination_trace_summary.h"
#include "audit/value_tree.h"

namespace vellumdex::audit {

// The facts' signal counts, then the pagination summary's and the diagnostic signals' counts that are present.
Value a11y_report_signal_counts_value(const A11yVerifierFacts& facts,
                                      const std::optional<PaginationTraceSummary>& pagination_summary,
                                      const std::optional<DiagnosticSignals>& signals);

// The deduplication counts and maps, "signal_counts", then "correlation_index".
Value a11y_report_observability_value(const A11yObservabilitySummaryRs& summary, Value signal_counts);

// The readiness of a WCAG 2.0 AA claim: never claim-ready; manual review is always required.
Value a11y_claim_readiness_value(const A11yClaimReadiness& readiness,
                                 const audit_contract::Wcag20AaCoverageSummary& wcag);

// The engine core pack (every reported finding evaluated) and the two implemented-map packs.
Value a11y_rule_pack_coverage_value(std::uint64_t reported_finding_count,
                                    const audit_contract::Wcag20AaCoverageSummary& wcag,
                                    const audit_contract::Section508HtmlCoverageSummary& section508);

// "target": the paths and "sha256:" + the HTML file's hash (64 lowercase hex digits, computed by the caller).
Value a11y_report_target_value(std::string_view html_path, std::string_view css_path, std::string_view html_sha256_hex);

// The leading counts of "coverage" (exact, case-sensitive matches over the reported findings); the caller adds the
// WCAG and Section 508 summaries and "rule_pack_coverage" after them.
Value a11y_report_coverage_counts_value(const std::vector<A11yVerifierFinding>& reported,
                                        std::uint64_t manual_needed_count);

// "tooling": fixed versions, the audit contract's id, version and hashes, then the caller's UTC time stamp.
Value a11y_report_tooling_value(std::string_view generated_at);

// "artifacts": both hashes, whether the HTML links a stylesheet and the packaging that follows from it.
Value a11y_report_artifacts_value(std::string_view html_sha256_hex, std::string_view css_sha256_hex, bool css_linked);

}  // namespace vellumdex::audit
