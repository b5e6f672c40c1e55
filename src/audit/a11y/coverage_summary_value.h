#pragma once
// The two coverage summaries of the audit contract as value trees, keys in the order every report and the module
// functions show them.
#include "audit/contract/coverage_summary.h"
#include "audit/value_tree.h"

namespace vellumdex::audit {

Value wcag20aa_coverage_summary_value(const audit_contract::Wcag20AaCoverageSummary& summary);
Value section508_html_coverage_summary_value(const audit_contract::Section508HtmlCoverageSummary& summary);

}  // namespace vellumdex::audit
