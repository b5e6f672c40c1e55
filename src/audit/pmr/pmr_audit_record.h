#pragma once
// Paged-media rank audit results: one record per audit, copying the contract fields of its definition and
// adding the outcome.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace vellumdex::audit {

struct PmrCoreEvidence {
  std::vector<std::pair<std::string, std::string>> values;  // in the order added; a key may repeat
  std::optional<std::string> selector;
  std::optional<std::string> diagnostic_ref;  // the caller input the value came from
};

struct PmrCoreAudit {
  std::string audit_id;
  std::string category;
  double weight = 0.0;
  std::string audit_class;
  std::string verification_mode;  // as pushed, not the definition's
  std::string severity;
  std::string stage;
  std::string source;  // always "vellumdex"
  std::string verdict;
  bool scored = false;  // as pushed, not the definition's
  std::optional<double> score;
  std::string message;
  std::optional<std::string> fix_hint;
  std::vector<PmrCoreEvidence> evidence;
};

// 1.0 for "pass", 0.5 for "warn", 0.0 for "fail" when scored (exact texts); absent otherwise.
std::optional<double> pmr_audit_score(bool scored, std::string_view verdict);

// Builds one result from the definition of `audit_id` and appends it. An id without a definition is an internal
// error ("missing PMR audit contract definition for <id>") and appends nothing.
Result<void> pmr_push_contract_audit(std::vector<PmrCoreAudit>& audits, std::string_view audit_id,
                                     std::string_view verification_mode, std::string_view verdict, bool scored,
                                     std::string message, std::vector<PmrCoreEvidence> evidence,
                                     std::optional<std::string> fix_hint);

}  // namespace vellumdex::audit
