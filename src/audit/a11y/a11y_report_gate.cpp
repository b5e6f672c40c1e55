/*
 * Reduces a list of findings to verdict counts, a conformance status and a pass or block decision,
 * and writes each of them as a report value. The conformance status is derived from the counts
 * alone, while the gate goes through the findings again, because it needs the contract's level for
 * each rule. Layout guards raised by diagnostic signals are then added to the gate's errors, and
 * the final decision depends on the error total only.
 */
#include "audit/a11y/a11y_report_gate.h"

#include <utility>

#include "audit/contract/gate_levels.h"
#include "audit/layout_guards.h"
#include "core/ascii_case.h"
#include "core/utf8.h"

namespace vellumdex::audit {

std::optional<std::string> normalize_a11y_gate_mode(std::string_view mode) {
  std::string normalized = ascii_case::lower(utf8::trim_white_space(mode));
  // Blank input selects the strictest mode, while an unknown word such as "strict" gives nullopt;
  // " Warn " gives "warn".
  if (normalized.empty()) return std::string("error");
  if (normalized == "off" || normalized == "warn" || normalized == "error") return normalized;
  return std::nullopt;
}

// Because unknown verdicts are skipped, the five counts can add up to less than the number of
// findings.
A11yVerdictCounts count_a11y_verdicts(const std::vector<A11yVerifierFinding>& findings) {
  A11yVerdictCounts counts;
  for (const A11yVerifierFinding& f : findings) {
    if (f.verdict == "pass") ++counts.pass;
    else if (f.verdict == "fail") ++counts.fail;
    else if (f.verdict == "warn") ++counts.warn;
    else if (f.verdict == "manual_needed") ++counts.manual_needed;
    else if (f.verdict == "not_applicable") ++counts.not_applicable;
  }
  return counts;
}

A11yConformanceStatus a11y_conformance_status(const A11yVerdictCounts& counts) {
  A11yConformanceStatus s;
  // A failure outranks manual review in the status, but the scope looks at manual review alone: 1
  // fail and 2 manual_needed give "fail_machine_subset" with "manual_required". Warnings change
  // neither.
  s.status = counts.fail > 0            ? "fail_machine_subset"
             : counts.manual_needed > 0 ? "manual_review_required"
                                        : "pass_machine_subset";
  s.claim_scope = counts.manual_needed > 0 ? "manual_required" : "machine_subset";
  s.manual_review_required = counts.manual_needed > 0;
  return s;
}

A11yReportGate decide_a11y_gate(const std::vector<A11yVerifierFinding>& findings, std::string_view mode,
                                std::string_view profile, const std::optional<DiagnosticSignals>& signals,
                                const std::optional<PaginationTraceSummary>& pagination_summary) {
  A11yReportGate gate;
  gate.mode = std::string(mode);
  for (const A11yVerifierFinding& f : findings) {
    if (f.verdict != "fail" && f.verdict != "warn") continue;
    const std::string level = audit_contract::a11y_effective_gate_level(profile, f.rule_id);
    if (mode == "off" || level == "off") continue;
    // An error needs all three: mode "error", verdict "fail" and level "error". Any other
    // combination that gets this far is a warning, so a "fail" on a rule of level "warn" raises
    // only warn_count.
    if (mode == "warn" || f.verdict == "warn" || level != "error") {
      ++gate.warn_count;
      continue;
    }
    ++gate.error_count;
    gate.failed_rule_ids.push_back(f.rule_id);
  }

  if (signals) {
    // The guards' ids go into the same list as the failed rules, after them, and the returned
    // number joins the error count. The mode is not passed on, so it has no say in these errors.
    gate.error_count += append_raised_layout_guards("vd.a11y.", *signals, pagination_summary, gate.failed_rule_ids);
    gate.reason_codes = layout_reason_codes(*signals, pagination_summary);
  }
  // Computed after the guards, since they can turn a gate without finding errors into a failing
  // one. Warnings do not affect it.
  gate.ok = gate.error_count == 0;
  return gate;
}

Value a11y_verdict_counts_value(const A11yVerdictCounts& counts) {
  Value v = Value::object();
  v.set("pass_count", Value::unsigned_integer(counts.pass));
  v.set("fail_count", Value::unsigned_integer(counts.fail));
  v.set("warn_count", Value::unsigned_integer(counts.warn));
  v.set("manual_needed_count", Value::unsigned_integer(counts.manual_needed));
  v.set("not_applicable_count", Value::unsigned_integer(counts.not_applicable));
  return v;
}

Value a11y_conformance_status_value(const A11yConformanceStatus& status) {
  Value v = Value::object();
  v.set("status", Value::text(status.status));
  v.set("claim_scope", Value::text(status.claim_scope));
  v.set("manual_review_required", Value::boolean(status.manual_review_required));
  return v;
}

Value a11y_report_gate_value(const A11yReportGate& gate) {
  Value v = Value::object();
  v.set("ok", Value::boolean(gate.ok));
  v.set("mode", Value::text(gate.mode));
  v.set("error_count", Value::unsigned_integer(gate.error_count));
  v.set("warn_count", Value::unsigned_integer(gate.warn_count));
  v.set("failed_rule_ids", text_list_value(gate.failed_rule_ids));
  v.set("reason_codes", text_list_value(gate.reason_codes));
  return v;
}

}  // namespace vellumdex::audit
