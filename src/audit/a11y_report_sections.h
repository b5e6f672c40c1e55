#pragma once
// Sections of the accessibility report that are built from engine-side records alone: observability with its
// signal counts, claim readiness and the rule-pack coverage list. Keys are in report order.
#include <optional>

#include "audit/a11y_facts.h"
#include "audit/a11y_finding_dedup.h"
#include "audit/a11y_report_assembly.h"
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

}  // namespace vellumdex::audit
