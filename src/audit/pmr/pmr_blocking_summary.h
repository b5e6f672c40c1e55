#pragma once
// The blocking audits of a paged-media rank report: the audits that fail the gate, fail, warn or need review,
// most serious first, at most twenty places, repeats of one audit at one place dropped.
#include <span>
#include <string>

#include "audit/pmr/pmr_audit_record.h"
#include "audit/value_tree.h"

namespace vellumdex::audit {

inline constexpr size_t kPmrBlockingSummaryPlaces = 20;  // a summary for people, not a full listing

// The list of entry dictionaries. `failed_audit_ids` are the core gate's, without the report's guard ids.
Value build_pmr_blocking_audit_summary(std::span<const PmrCoreAudit> audits,
                                       std::span<const std::string> failed_audit_ids);

}  // namespace vellumdex::audit
