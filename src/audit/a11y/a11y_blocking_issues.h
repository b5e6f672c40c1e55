#pragma once
// The short list of findings that most need attention, each flattened with the locating details its evidence
// holds and, for a few rules, a fixed remediation hint.
#include <string>
#include <vector>

#include "audit/a11y/a11y_finding.h"
#include "audit/value_tree.h"

namespace vellumdex::audit {

// At most 20 issues, in blocking order, one per (rule, selector, DOM path, page).
Value build_a11y_blocking_issue_summary(const std::vector<A11yVerifierFinding>& findings,
                                        const std::vector<std::string>& failed_rule_ids);

}  // namespace vellumdex::audit
