#pragma once
// Findings from the diagnostics of an accessibility report made before rendering. Each known code becomes a
// finding of the HTML rule for the same problem (stage "pre-render", source "a11y_contract"), so deduplication can
// fold it into the post-emit finding of that rule.
#include <string>
#include <vector>

#include "audit/a11y/a11y_finding.h"

namespace vellumdex::audit {

// One diagnostic as the binding read it: a missing item or one that is not text is the empty text.
struct PreRenderDiagnostic {
  std::string code;
  std::string severity;
  std::string message;
  std::string path;
};

// The rule id for a diagnostic code (trimmed, compared exactly); empty when the code is unknown.
std::string_view pre_render_rule_for_code(std::string_view trimmed_code);

// The findings of the diagnostics with a known code, in list order.
std::vector<A11yVerifierFinding> findings_from_pre_render_diagnostics(const std::vector<PreRenderDiagnostic>& diagnostics);

}  // namespace vellumdex::audit
