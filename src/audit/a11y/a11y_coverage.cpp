/*
 * Reduces each finding to its rule id and verdict, keeping their order, and passes the pairs to
 * the audit contract's function, which works out the coverage.
 */
#include "audit/a11y/a11y_coverage.h"

#include <vector>

namespace vellumdex::audit {

audit_contract::Section508HtmlCoverageSummary section508_html_coverage_from_findings(
    std::span<const A11yVerifierFinding> findings) {
  std::vector<audit_contract::RuleVerdictPair> pairs;
  pairs.reserve(findings.size());
  for (const auto& finding : findings) pairs.emplace_back(finding.rule_id, finding.verdict);
  return audit_contract::section508_html_coverage_from_rule_verdicts(pairs);
}

}  // namespace vellumdex::audit
