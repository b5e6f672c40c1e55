/*
 * Decides whether an accessibility report passes its gate and turns the results into value trees.
 * Two paths start from the same findings. One counts verdicts and derives a conformance status
 * from the counts alone; the other weighs findings by mode, profile and layout signals to reach
 * the gate decision. The two do not consult each other, so a raised guard can close the gate while
 * the status still reads as a pass.
 */
#include "audit/a11y_report_gate.h"

#include <algorithm>
#include <utility>

#include "audit/contract/gate_levels.h"
#include "core/utf8.h"

namespace vellumdex::audit {

namespace {

// An absent count is treated like zero and raises nothing.
bool above_zero(const std::optional<std::int64_t>& count) { return count.has_value() && *count > 0; }

Value text_list(const std::vector<std::string>& items) {
  Value list = Value::array();
  for (const std::string& item : items) list.push(Value::text(item));
  return list;
}

}  // namespace

// " WARN " becomes "warn", and a blank mode becomes "error", the strictest one. Any other word
// gives nullopt, which the caller has to handle before it decides the gate.
std::optional<std::string> normalize_a11y_gate_mode(std::string_view mode) {
  std::string normalized(utf8::trim_white_space(mode));
  for (char& c : normalized) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (normalized.empty()) return std::string("error");
  if (normalized == "off" || normalized == "warn" || normalized == "error") return normalized;
  return std::nullopt;
}

// A verdict outside these five is counted nowhere, so the sum can be smaller than the number of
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

// A failure outranks manual review in the status, but the other two fields look at manual review
// alone. With 1 fail and 2 manual_needed the result is "fail_machine_subset", "manual_required"
// and true. Warnings change nothing here.
A11yConformanceStatus a11y_conformance_status(const A11yVerdictCounts& counts) {
  A11yConformanceStatus s;
  s.status = counts.fail > 0            ? "fail_machine_subset"
             : counts.manual_needed > 0 ? "manual_review_required"
                                        : "pass_machine_subset";
  s.claim_scope = counts.manual_needed > 0 ? "manual_required" : "machine_subset";
  s.manual_review_required = counts.manual_needed > 0;
  return s;
}

// The mode is compared exactly with lower-case words, so it should come from
// normalize_a11y_gate_mode. Findings are weighed first and guards second, because the guards check
// which ids have already failed.
A11yReportGate decide_a11y_gate(const std::vector<A11yVerifierFinding>& findings, std::string_view mode,
                                std::string_view profile, const std::optional<DiagnosticSignals>& signals,
                                const std::optional<PaginationTraceSummary>& pagination_summary) {
  A11yReportGate gate;
  gate.mode = std::string(mode);
  for (const A11yVerifierFinding& f : findings) {
    if (f.verdict != "fail" && f.verdict != "warn") continue;
    const std::string level = audit_contract::a11y_effective_gate_level(profile, f.rule_id);
    if (mode == "off" || level == "off") continue;
    // An error needs three things at once: a mode other than "warn", the verdict "fail" and the
    // level "error". In error mode, a failed rule whose level is "warn" therefore only adds a
    // warning.
    if (mode == "warn" || f.verdict == "warn" || level != "error") {
      ++gate.warn_count;
      continue;
    }
    ++gate.error_count;
    // Added once per finding, so two failures of one rule list its id twice and error_count
    // matches the list.
    gate.failed_rule_ids.push_back(f.rule_id);
  }

  // The pagination summary is consulted only inside this block, to back up the signals.
  if (signals) {
    const DiagnosticSignals& s = *signals;
    const bool low_coverage = pagination_summary && above_zero(pagination_summary->low_coverage_page_count);
    const bool overflow = pagination_summary && above_zero(pagination_summary->overflow_event_count);
    // A single page of low coverage counts as a collapse even when the signal itself is not
    // raised.
    const bool collapse = signal_raised(s.layout_collapse_detected) || low_coverage;

    // Guards hold whatever the mode: a layout that went wrong makes the report unusable as evidence.
    const std::pair<const char*, bool> guards[] = {
        {"vd.a11y.layout.page_count_guard", signal_raised(s.page_count_mismatch)},
        {"vd.a11y.layout.collapse_guard", collapse},
        {"vd.a11y.typography.spacing_guard", signal_raised(s.typography_spacing_drift_detected)},
        {"vd.a11y.visual.sparse_page_header_guard", signal_raised(s.sparse_page_header_omission_detected)},
    };
    for (const auto& [id, triggered] : guards) {
      if (!triggered) continue;
      // A guard id that a finding has already put in the list is not counted a second time.
      if (std::find(gate.failed_rule_ids.begin(), gate.failed_rule_ids.end(), id) != gate.failed_rule_ids.end()) {
        continue;
      }
      gate.failed_rule_ids.emplace_back(id);
      ++gate.error_count;
    }

    // Reasons only explain and leave error_count alone: pagination overflow by itself adds a code,
    // yet the gate stays open.
    const std::pair<const char*, bool> reasons[] = {
        {"page_count_mismatch", signal_raised(s.page_count_mismatch)},
        {"layout_collapse_detected", collapse},
        {"pagination_overflow_detected", signal_raised(s.pagination_overflow_detected) || overflow},
        {"token_fragmentation_detected", signal_raised(s.token_fragmentation_detected)},
        {"typography_wrap_drift_detected", signal_raised(s.typography_wrap_drift_detected)},
        {"typography_spacing_drift_detected", signal_raised(s.typography_spacing_drift_detected)},
        {"sparse_page_header_omission_detected", signal_raised(s.sparse_page_header_omission_detected)},
        {"semantic_table_alignment_drift", signal_raised(s.semantic_table_alignment_drift)},
    };
    for (const auto& [code, holds] : reasons) {
      if (holds) gate.reason_codes.emplace_back(code);
    }
  }
  // Has to follow the guards, since they can add errors: in mode "off" a page count mismatch alone
  // makes this false. Warnings never do.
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

// Both lists are written even when empty, so a passing gate still shows the two keys.
Value a11y_report_gate_value(const A11yReportGate& gate) {
  Value v = Value::object();
  v.set("ok", Value::boolean(gate.ok));
  v.set("mode", Value::text(gate.mode));
  v.set("error_count", Value::unsigned_integer(gate.error_count));
  v.set("warn_count", Value::unsigned_integer(gate.warn_count));
  v.set("failed_rule_ids", text_list(gate.failed_rule_ids));
  v.set("reason_codes", text_list(gate.reason_codes));
  return v;
}

}  // namespace vellumdex::audit
