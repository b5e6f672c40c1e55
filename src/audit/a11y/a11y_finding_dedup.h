#pragma once
// Folding pre-render contract diagnostics into the one other finding of the same rule, so that a report shows
// each problem once, with the worst verdict of the group and every member's evidence labelled by origin.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audit/a11y/a11y_finding.h"
#include "audit/value_tree.h"

namespace vellumdex::audit {

// Text -> count, in byte order of the text.
using A11yTextCounts = std::map<std::string, std::uint64_t>;

struct A11yCorrelationIndexEntryRs {
  std::string rule_id;
  std::string canonical_stage;
  std::string canonical_source;
  std::string canonical_verdict;
  std::uint64_t merged_finding_count = 0;
  std::uint64_t merged_pre_render_count = 0;
  A11yTextCounts merged_stage_counts;
  A11yTextCounts merged_source_counts;
  bool operator==(const A11yCorrelationIndexEntryRs&) const = default;
};

struct A11yObservabilitySummaryRs {
  std::vector<A11yCorrelationIndexEntryRs> correlation_index;
  std::uint64_t original_finding_count = 0;
  std::uint64_t reported_finding_count = 0;
  std::uint64_t dedup_event_count = 0;
  std::uint64_t dedup_merged_finding_count = 0;
  std::uint64_t correlated_finding_count = 0;
  A11yTextCounts stage_counts;
  A11yTextCounts source_counts;
  A11yTextCounts original_stage_counts;
  A11yTextCounts original_source_counts;
};

struct A11yDedupResult {
  std::vector<A11yVerifierFinding> findings;
  A11yObservabilitySummaryRs summary;
};

A11yDedupResult a11y_dedup_and_correlate_findings(std::vector<A11yVerifierFinding> findings);
// (counts by stage, counts by source), texts as they stand.
std::pair<A11yTextCounts, A11yTextCounts> a11y_findings_count_by_stage_source(
    const std::vector<A11yVerifierFinding>& findings);
// (rule id, verdict) per finding, in order; views into the findings.
std::vector<std::pair<std::string_view, std::string_view>> a11y_rule_verdict_pairs(
    const std::vector<A11yVerifierFinding>& findings);

// The summary's fields as the report's "observability" members, in field order.
Value a11y_observability_summary_value(const A11yObservabilitySummaryRs& summary);

}  // namespace vellumdex::audit
