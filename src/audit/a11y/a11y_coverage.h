#pragma once
// Coverage summaries over the accessibility verifier's findings (their rule id and verdict only).
#include <span>

#include "audit/a11y/a11y_finding.h"
#include "audit/contract/coverage_summary.h"

namespace vellumdex::audit {

audit_contract::Section508HtmlCoverageSummary section508_html_coverage_from_findings(
    std::span<const A11yVerifierFinding> findings);

}  // namespace vellumdex::audit
