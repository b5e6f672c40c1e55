/*
 * Builds paged-media audit records. The audit id is looked up in the contract definitions, which
 * supply the fixed fields, and the caller supplies the outcome, from which the score is derived.
 */
#include "audit/pmr/pmr_audit_record.h"

#include "audit/contract/pmr_audit_defs.h"

namespace vellumdex::audit {

std::optional<double> pmr_audit_score(bool scored, std::string_view verdict) {
  if (!scored) return std::nullopt;
  if (verdict == "pass") return 1.0;
  if (verdict == "warn") return 0.5;
  if (verdict == "fail") return 0.0;
  // A verdict such as "manual_needed" or "not_applicable" has no number even when pushed as
  // scored; the record then has `scored` true and no score.
  return std::nullopt;
}

Result<void> pmr_push_contract_audit(std::vector<PmrCoreAudit>& audits, std::string_view audit_id,
                                     std::string_view verification_mode, std::string_view verdict, bool scored,
                                     std::string message, std::vector<PmrCoreEvidence> evidence,
                                     std::optional<std::string> fix_hint) {
  const audit_contract::PmrAuditDef* def = audit_contract::pmr_audit_def(audit_id);
  // Tested before a record is started, because the definition is dereferenced below and a failed
  // push must leave the list unchanged.
  if (def == nullptr) {
    return VellumDexError::invalid_configuration("missing PMR audit contract definition for " +
                                                 std::string(audit_id));
  }
  PmrCoreAudit audit;
  audit.audit_id = def->id;
  audit.category = def->category;
  audit.weight = def->weight;
  audit.audit_class = def->audit_class;
  audit.verification_mode = verification_mode;
  audit.severity = def->severity;
  audit.stage = def->stage;
  audit.source = "vellumdex";
  audit.verdict = verdict;
  audit.scored = scored;
  audit.score = pmr_audit_score(scored, verdict);
  audit.message = std::move(message);
  audit.fix_hint = std::move(fix_hint);
  audit.evidence = std::move(evidence);
  audits.push_back(std::move(audit));
  return {};
}

}  // namespace vellumdex::audit
