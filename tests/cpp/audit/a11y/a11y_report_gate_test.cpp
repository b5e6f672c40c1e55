/*
 * Tests how a list of rule findings, a mode and optional layout diagnostics become a gate decision
 * with a pass flag, error and warning counts, failed rule ids and reason codes. Findings pass
 * through the mode and the level of their rule, while the diagnostic guards add errors of their
 * own, even in "off" mode. The last test feeds one list of findings to the verdict counts, the
 * conformance status and the gate, and pins the JSON text of each, so key order matters too.
 */
#include <gtest/gtest.h>

#include "audit/a11y/a11y_report_gate.h"

namespace au = vellumdex::audit;

namespace {

// Default levels in the contract registry: duplicate ids block ("error"), the focus-order seed only warns.
constexpr const char* kErrorRule = "vd.a11y.ids.duplicate_id";
constexpr const char* kWarnRule = "vd.a11y.focus.order_seed";

// Only the rule id and the verdict are set; the other fields keep their defaults, as the
// expectations here rest on these two alone.
au::A11yVerifierFinding finding(const char* rule, const char* verdict) {
  au::A11yVerifierFinding f;
  f.rule_id = rule;
  f.verdict = verdict;
  return f;
}

}  // namespace

TEST(A11yReportGate, ModeNormalization) {
  // Case and outer white space are dropped before the match.
  EXPECT_EQ(au::normalize_a11y_gate_mode(" WARN "), std::optional<std::string>("warn"));
  EXPECT_EQ(au::normalize_a11y_gate_mode(""), std::optional<std::string>("error"));
  // Blank input, even when it is only a no-break space and a space, falls back to "error". Unknown
  // words such as "errors" give nullopt instead, so a misspelled mode can be told from an absent
  // one.
  EXPECT_EQ(au::normalize_a11y_gate_mode("\u00a0 "), std::optional<std::string>("error"));
  EXPECT_EQ(au::normalize_a11y_gate_mode("Off"), std::optional<std::string>("off"));
  EXPECT_EQ(au::normalize_a11y_gate_mode("Off!"), std::nullopt);
  EXPECT_EQ(au::normalize_a11y_gate_mode("errors"), std::nullopt);
}

TEST(A11yReportGate, ModesLevelsAndGuards) {
  au::DiagnosticSignals page_count;
  page_count.page_count_mismatch = true;
  au::DiagnosticSignals quiet;
  quiet.page_count_mismatch = false;
  au::PaginationTraceSummary low_coverage;
  low_coverage.low_coverage_page_count = 3;
  low_coverage.overflow_event_count = 0;

  // One row per decision. The signals and the summary are separate optionals because a summary
  // counts only when signals are supplied with it.
  struct Case {
    const char* name;
    const char* mode;
    std::vector<au::A11yVerifierFinding> findings;
    std::optional<au::DiagnosticSignals> signals;
    std::optional<au::PaginationTraceSummary> summary;
    bool ok;
    std::uint64_t errors, warnings;
    std::vector<std::string> failed;
    std::vector<std::string> reasons;
  };
  // In the "error follows the level" row, the fail of the error rule is the 1 error, and the fail
  // of the warning rule plus the "warn" verdict of the error rule are the 2 warnings;
  // manual_needed and pass add nothing. In the last row every signal that is set is false, yet 3
  // low-coverage pages in the summary are enough to raise the collapse guard.
  const Case cases[] = {
      {"nothing", "error", {}, std::nullopt, std::nullopt, true, 0, 0, {}, {}},
      {"off still guards", "off", {finding(kErrorRule, "fail"), finding(kWarnRule, "warn")}, page_count,
       std::nullopt, false, 1, 0, {"vd.a11y.layout.page_count_guard"}, {"page_count_mismatch"}},
      {"warn turns fails into warnings", "warn", {finding(kErrorRule, "fail"), finding(kWarnRule, "fail")},
       std::nullopt, std::nullopt, true, 0, 2, {}, {}},
      {"error follows the level", "error",
       {finding(kErrorRule, "fail"), finding(kWarnRule, "fail"), finding(kErrorRule, "warn"),
        finding(kErrorRule, "manual_needed"), finding(kErrorRule, "pass")},
       std::nullopt, std::nullopt, false, 1, 2, {kErrorRule}, {}},
      {"two fails of one rule count twice", "error", {finding(kErrorRule, "fail"), finding(kErrorRule, "fail")},
       std::nullopt, std::nullopt, false, 2, 0, {kErrorRule, kErrorRule}, {}},
      {"pagination summary alone adds nothing", "error", {}, std::nullopt, low_coverage, true, 0, 0, {}, {}},
      {"pagination summary with quiet signals", "error", {}, quiet, low_coverage, false, 1, 0,
       {"vd.a11y.layout.collapse_guard"}, {"layout_collapse_detected"}},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since all rows share the same expectations.
    SCOPED_TRACE(c.name);
    const au::A11yReportGate gate = au::decide_a11y_gate(c.findings, c.mode, "strict", c.signals, c.summary);
    EXPECT_EQ(gate.ok, c.ok);
    EXPECT_EQ(gate.mode, c.mode);
    EXPECT_EQ(gate.error_count, c.errors);
    EXPECT_EQ(gate.warn_count, c.warnings);
    EXPECT_EQ(gate.failed_rule_ids, c.failed);
    EXPECT_EQ(gate.reason_codes, c.reasons);
  }
}

TEST(A11yReportGate, GuardsAndReasonCodesInOrderWithoutRepeats) {
  au::DiagnosticSignals all;
  all.page_count_mismatch = true;
  all.layout_collapse_detected = true;
  // Left false on purpose of the case: the overflow reason expected below then has to come from
  // the 2 overflow events in the summary.
  all.pagination_overflow_detected = false;
  all.token_fragmentation_detected = true;
  all.typography_wrap_drift_detected = true;
  all.typography_spacing_drift_detected = true;
  all.sparse_page_header_omission_detected = true;
  all.semantic_table_alignment_drift = true;
  au::PaginationTraceSummary overflow;
  overflow.overflow_event_count = 2;
  // With no findings, each error and failed id below comes from a guard.
  const std::vector<au::A11yVerifierFinding> findings;
  const au::A11yReportGate gate = au::decide_a11y_gate(findings, "error", "strict", all, overflow);
  EXPECT_EQ(gate.failed_rule_ids,
            (std::vector<std::string>{"vd.a11y.layout.page_count_guard", "vd.a11y.layout.collapse_guard",
                                      "vd.a11y.typography.spacing_guard", "vd.a11y.visual.sparse_page_header_guard"}));
  // Errors count the guards that fired, not the reasons: eight reason codes share four guards, so
  // the result is 4.
  EXPECT_EQ(gate.error_count, 4u);
  EXPECT_EQ(gate.reason_codes,
            (std::vector<std::string>{"page_count_mismatch", "layout_collapse_detected", "pagination_overflow_detected",
                                      "token_fragmentation_detected", "typography_wrap_drift_detected",
                                      "typography_spacing_drift_detected", "sparse_page_header_omission_detected",
                                      "semantic_table_alignment_drift"}));
}

TEST(A11yReportGate, SummaryAndConformanceStatus) {
  const std::vector<au::A11yVerifierFinding> findings = {
      finding(kErrorRule, "fail"), finding(kWarnRule, "manual_needed"), finding(kWarnRule, "pass"),
      finding(kWarnRule, "Pass"), finding(kWarnRule, "not_applicable"), finding(kWarnRule, "warn")};
  // Six findings give five counted verdicts: "Pass" with a capital matches no verdict and is left
  // out of the counts.
  const au::A11yVerdictCounts counts = au::count_a11y_verdicts(findings);
  EXPECT_EQ(au::to_json_text(au::a11y_verdict_counts_value(counts)),
            R"({"pass_count": 1, "fail_count": 1, "warn_count": 1, "manual_needed_count": 1, "not_applicable_count": 1})");
  // One fail and one manual_needed are both present; the status names the failure, and the manual
  // review flag is still true.
  EXPECT_EQ(au::to_json_text(au::a11y_conformance_status_value(au::a11y_conformance_status(counts))),
            R"({"status": "fail_machine_subset", "claim_scope": "manual_required", "manual_review_required": true})");

  au::A11yVerdictCounts manual;
  manual.manual_needed = 1;
  EXPECT_EQ(au::a11y_conformance_status(manual).status, "manual_review_required");
  // All counts at zero give a pass, so an empty report is not treated as a failure.
  const au::A11yConformanceStatus clean = au::a11y_conformance_status({});
  EXPECT_EQ(clean.status, "pass_machine_subset");
  EXPECT_EQ(clean.claim_scope, "machine_subset");
  EXPECT_FALSE(clean.manual_review_required);

  // The same six findings give 1 error from the duplicate id fail and 1 warning from the "warn"
  // verdict. The other four, manual_needed among them, leave the gate counts alone.
  const au::A11yReportGate gate = au::decide_a11y_gate(findings, "error", "strict", std::nullopt, std::nullopt);
  EXPECT_EQ(au::to_json_text(au::a11y_report_gate_value(gate)),
            R"({"ok": false, "mode": "error", "error_count": 1, "warn_count": 1, )"
            R"("failed_rule_ids": ["vd.a11y.ids.duplicate_id"], "reason_codes": []})");
}
