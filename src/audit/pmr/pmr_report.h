#pragma once
// The paged-media rank report ("vellumdex.pmr.v1"): the core result laid out as one ordered dictionary, with the
// diagnostic guards folded into the gate, counts by stage/source/category/class/verdict, a correlation index,
// the blocking audits, the tool and contract identity, and the hashes of the two audited files.
#include <optional>
#include <string>
#include <string_view>

#include "audit/diagnostic_signals.h"
#include "audit/pagination_trace_summary.h"
#include "audit/pmr/pmr_core.h"
#include "audit/value_tree.h"
#include "core/result.h"

namespace vellumdex::audit {

// `generated_at` is the caller's UTC time stamp (ISO-8601 ending in "Z"). Fails only when a file cannot be
// hashed: "failed to open output file for hashing: <os text>" or "failed to read output file for hashing: ...".
Result<Value> build_pmr_report(const PmrCoreReport& core, const std::string& html_path, const std::string& css_path,
                               const std::optional<PaginationTraceSummary>& summary,
                               const std::optional<DiagnosticSignals>& signals, std::string generated_at);

Value pmr_core_audit_value(const PmrCoreAudit& audit);
Value pmr_core_evidence_value(const PmrCoreEvidence& evidence);

}  // namespace vellumdex::audit
