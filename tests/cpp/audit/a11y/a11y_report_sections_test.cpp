/*
 * Tests the builders that turn verifier facts, summaries and coverage numbers into the JSON
 * sections of an accessibility report. Each test fills plain structs, calls a builder and checks
 * either the whole JSON text or the list of keys. Both forms depend on key order, so moving a
 * field in a builder breaks these tests even when its value stays right.
 */
#include <gtest/gtest.h>

#include "audit/a11y/a11y_report_sections.h"

namespace au = vellumdex::audit;
namespace ac = vellumdex::audit_contract;

namespace {

// Returns the keys in the order the object yields them, which lets a test pin the layout without
// fixing the values. The argument must hold an object.
std::vector<std::string> keys_of(const au::Value& v) {
  std::vector<std::string> keys;
  for (const auto& [k, _] : v.as_object()) keys.push_back(k);
  return keys;
}

}  // namespace

TEST(A11yReportSections, SignalCountsOnlyFromSuppliedInputs) {
  au::A11yVerifierFacts facts;
  facts.figure_alt_over_budget_count = 1;
  facts.redundant_role_native_count = 2;
  facts.redundant_state_native_count = 3;
  // The redundant ARIA count is a sum: 2 roles plus 3 states give 5. Without the two optional
  // inputs their keys are absent rather than zero.
  EXPECT_EQ(au::to_json_text(au::a11y_report_signal_counts_value(facts, std::nullopt, std::nullopt)),
            R"({"figure_alt_over_budget_count": 1, "figure_caption_redundancy_count": 0, )"
            R"("dl_fragmentation_count": 0, "redundant_aria_count": 5})");

  au::PaginationTraceSummary pagination;
  pagination.transition_count = 7;
  pagination.page_count = 2;
  au::DiagnosticSignals signals;
  signals.page_count_mismatch = true;
  // Set to 0 to show that a supplied zero still gets its key; presence depends on the value being
  // supplied, not on its size.
  signals.fragmented_table_cell_count = 0;
  signals.low_coverage_page_count = 4;
  const au::Value v = au::a11y_report_signal_counts_value(facts, pagination, signals);
  // Pagination keys follow the fact counts and diagnostic keys come last. The page_count_mismatch
  // flag set above has no key here, as it is not a count.
  EXPECT_EQ(keys_of(v), (std::vector<std::string>{"figure_alt_over_budget_count", "figure_caption_redundancy_count",
                                                  "dl_fragmentation_count", "redundant_aria_count",
                                                  "pagination_page_count", "pagination_transition_count",
                                                  "diagnostic_low_coverage_page_count",
                                                  "diagnostic_fragmented_table_cell_count"}));
}

TEST(A11yReportSections, ObservabilityPutsCountsFirstAndIndexLast) {
  au::A11yObservabilitySummaryRs summary;
  summary.original_finding_count = 3;
  summary.reported_finding_count = 2;
  // Listed with "pre-render" first, so that the sorted output checked below differs from the order
  // written here.
  summary.stage_counts = {{"pre-render", 1}, {"adapter", 1}};
  const au::Value v = au::a11y_report_observability_value(summary, au::Value::object());
  // Maps that were never filled, such as source_counts, still appear as keys, and the index passed
  // as the second argument goes to the end.
  EXPECT_EQ(keys_of(v), (std::vector<std::string>{"original_finding_count", "reported_finding_count",
                                                  "dedup_event_count", "dedup_merged_finding_count",
                                                  "correlated_finding_count", "stage_counts", "source_counts",
                                                  "original_stage_counts", "original_source_counts", "signal_counts",
                                                  "correlation_index"}));
  EXPECT_EQ(au::to_json_text(*v.find("stage_counts")), R"({"adapter": 1, "pre-render": 1})");
}

TEST(A11yReportSections, ClaimReadinessNotesAndRulePacks) {
  ac::Wcag20AaCoverageSummary wcag;
  wcag.implemented_mapped_entry_count = 10;
  wcag.implemented_mapped_entry_evaluated_count = 8;
  wcag.implemented_mapped_entry_pending_count = 2;
  wcag.unmapped_entry_count = 1;
  // The gap count of 3 given to the readiness call agrees with the 2 pending and 1 unmapped
  // entries in the coverage summary. The unmapped entries bring the first note and the pending
  // entries the second.
  const au::Value v = au::a11y_claim_readiness_value(au::a11y_claim_readiness(0, 3), wcag);
  EXPECT_EQ(au::to_json_text(v),
            R"({"target": "wcag20aa", "status": "blocked_coverage_gaps", "claim_ready": false, )"
            R"("manual_review_required": true, "manual_review_debt_count": 0, "machine_blocker_count": 0, )"
            R"("coverage_gap_count": 3, "implemented_mapped_entry_count": 10, )"
            R"("implemented_mapped_entry_evaluated_count": 8, "implemented_mapped_entry_pending_count": 2, )"
            R"("unmapped_entry_count": 1, "notes": ["WCAG target registry still contains unmapped entries.", )"
            R"("Implemented mapped WCAG entries remain unevaluated in this report.", )"
            R"("Manual claim evidence is required for WCAG conformance assertions."]})");
  // With no gaps and an empty summary only the manual evidence note remains; it is present in both
  // cases.
  const au::Value quiet = au::a11y_claim_readiness_value(au::a11y_claim_readiness(0, 0), {});
  EXPECT_EQ(au::to_json_text(*quiet.find("notes")),
            R"(["Manual claim evidence is required for WCAG conformance assertions."])");

  ac::Section508HtmlCoverageSummary s508;
  s508.implemented_mapped_entry_count = 5;
  s508.implemented_mapped_entry_evaluated_count = 4;
  // Evaluated and total come from the evaluated and implemented counts, 8 of 10 and 4 of 5;
  // pending and unmapped entries play no part in these pairs. The engine pack uses the first
  // argument for both numbers, and stays in the list at 0 of 0.
  EXPECT_EQ(au::to_json_text(au::a11y_rule_pack_coverage_value(0, wcag, s508)),
            R"([{"pack_id": "vellumdex.a11y.engine_core.v1", "evaluated": 0, "total": 0}, )"
            R"({"pack_id": "wcag20aa.implemented_map.v1", "evaluated": 8, "total": 10}, )"
            R"({"pack_id": "section508_html.implemented_map.v1", "evaluated": 4, "total": 5}])");
}

TEST(A11yReportSections, TargetCoverageToolingAndArtifacts) {
  // 64 characters is the length of a SHA-256 digest in hex; the builder puts the "sha256:" prefix
  // in front, so callers pass the bare digest.
  const std::string hex(64, 'a');
  EXPECT_EQ(au::to_json_text(au::a11y_report_target_value("in.html", "in.css", hex)),
            R"({"html_path": "in.html", "css_path": "in.css", "target_hash": "sha256:)" + hex + R"("})");

  au::A11yVerifierFinding machine;
  machine.applicability = "applicable";
  machine.verification_mode = "machine";
  au::A11yVerifierFinding hybrid;
  // The capital letter is deliberate input: applicability is compared exactly, so only one of the
  // two findings counts as applicable.
  hybrid.applicability = "Applicable";
  hybrid.verification_mode = "hybrid";
  // A hybrid finding counts neither as machine nor as manual, which leaves 1 and 0. Neither
  // finding sets a verdict, and the manual_needed_count of 1 matches the second argument.
  EXPECT_EQ(au::to_json_text(au::a11y_report_coverage_counts_value({machine, hybrid}, 1)),
            R"({"evaluated_rule_count": 2, "applicable_rule_count": 1, "machine_rule_count": 1, )"
            R"("manual_rule_count": 0, "manual_needed_count": 1, "not_evaluated_rule_count": 0})");

  const au::Value tooling = au::a11y_report_tooling_value("2026-01-31T09:15:02Z");
  EXPECT_EQ(keys_of(tooling),
            (std::vector<std::string>{"vellumdex_version", "engine_version", "report_schema_version",
                                      "audit_contract_id", "audit_contract_version", "audit_contract_fingerprint",
                                      "audit_registry_hash", "wcag20aa_registry_hash", "section508_html_registry_hash",
                                      "generated_at"}));
  EXPECT_EQ(tooling.find("report_schema_version")->as_text(), "1.0.0-draft");
  const std::string fingerprint = tooling.find("audit_contract_fingerprint")->as_text();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // length, 7 for "sha256:" plus 64 hex digits, is checked next; the digest itself is not pinned,
  // so a change of the contract does not break the test.
  EXPECT_EQ(fingerprint.rfind("sha256:", 0), 0u);
  EXPECT_EQ(fingerprint.size(), 7u + 64u);
  // The time is handed in by the caller and comes back unchanged, which keeps the report
  // reproducible.
  EXPECT_EQ(tooling.find("generated_at")->as_text(), "2026-01-31T09:15:02Z");

  // Short strings are enough here because the builder adds the prefix without asking for a full
  // digest. The packaging mode follows the css_linked flag.
  EXPECT_EQ(au::to_json_text(au::a11y_report_artifacts_value("11", "22", false)),
            R"({"html_hash": "sha256:11", "css_hash": "sha256:22", "css_linked": false, )"
            R"("packaging_mode": "separate-files"})");
  EXPECT_EQ(au::a11y_report_artifacts_value("11", "22", true).find("packaging_mode")->as_text(), "linked-css");
}
