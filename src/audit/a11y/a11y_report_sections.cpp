/*
 * Turns facts, summaries, findings and contract metadata into the separate value trees of the
 * accessibility report. Each builder is independent and keeps no state, so the caller may call
 * them in any order and place the results itself. Keys are set in the order in which the report
 * should show them, so moving a set call moves the key. Hashes, time stamps and most counts arrive
 * ready made; little is calculated here beyond a few sums and matches.
 */
#include "audit/a11y/a11y_report_sections.h"

#include <string_view>
#include <utility>

#include "audit/contract/contract_metadata.h"

namespace vellumdex::audit {

namespace {

// An absent count leaves its key out altogether, so a reader can tell "not measured" from a
// measured 0, which is written.
void set_present(Value& v, std::string_view key, const std::optional<std::int64_t>& count) {
  if (count) v.set(key, Value::integer(*count));
}

Value pack(std::string_view id, std::uint64_t evaluated, std::uint64_t total) {
  Value v = Value::object();
  v.set("pack_id", Value::text(std::string(id)));
  v.set("evaluated", Value::unsigned_integer(evaluated));
  v.set("total", Value::unsigned_integer(total));
  return v;
}

// Only adds the algorithm prefix; the digest must already be SHA-256 in hex, as nothing is hashed
// or checked here.
Value sha256_text(std::string_view hex) { return Value::text("sha256:" + std::string(hex)); }

}  // namespace

Value a11y_report_signal_counts_value(const A11yVerifierFacts& facts,
                                      const std::optional<PaginationTraceSummary>& pagination_summary,
                                      const std::optional<DiagnosticSignals>& signals) {
  Value v = Value::object();
  v.set("figure_alt_over_budget_count", Value::unsigned_integer(facts.figure_alt_over_budget_count));
  v.set("figure_caption_redundancy_count", Value::unsigned_integer(facts.figure_caption_redundancy_count));
  v.set("dl_fragmentation_count", Value::unsigned_integer(facts.dl_fragmentation_count));
  // Redundant roles and redundant states are reported as one number: 2 roles and 3 states give 5.
  v.set("redundant_aria_count",
        Value::unsigned_integer(facts.redundant_role_native_count + facts.redundant_state_native_count));
  // The counts above are written in each report, but this block and the next depend on optional
  // inputs, and within them on each field being present.
  if (pagination_summary) {
    const PaginationTraceSummary& p = *pagination_summary;
    set_present(v, "pagination_page_count", p.page_count);
    set_present(v, "pagination_overflow_event_count", p.overflow_event_count);
    set_present(v, "pagination_low_coverage_page_count", p.low_coverage_page_count);
    set_present(v, "pagination_flowable_overlap_count", p.flowable_overlap_count);
    set_present(v, "pagination_text_overlap_count", p.text_overlap_count);
    set_present(v, "pagination_transition_count", p.transition_count);
  }
  if (signals) {
    for (const DiagnosticSignalCountField& field : kDiagnosticSignalCountFields) {
      // The table pairs a key with a pointer to the member that holds its count, so a field added
      // to the table shows up here without further change. The prefix marks the count as coming
      // from the diagnostic signals.
      set_present(v, std::string("diagnostic_") + std::string(field.key), (*signals).*field.member);
    }
  }
  return v;
}

Value a11y_report_observability_value(const A11yObservabilitySummaryRs& summary, Value signal_counts) {
  // The shared summary form carries the same members; the report puts the counts first and the index last.
  const Value shared = a11y_observability_summary_value(summary);
  Value v = Value::object();
  // This list fixes the order of the keys in the report. Each name must exist in the shared form,
  // because the result of find is dereferenced without a test; renaming a key there means renaming
  // it here.
  for (std::string_view key : {"original_finding_count", "reported_finding_count", "dedup_event_count",
                               "dedup_merged_finding_count", "correlated_finding_count", "stage_counts",
                               "source_counts", "original_stage_counts", "original_source_counts"}) {
    v.set(key, *shared.find(key));
  }
  v.set("signal_counts", std::move(signal_counts));
  v.set("correlation_index", *shared.find("correlation_index"));
  return v;
}

// The two arguments are not compared with each other. The gap count in the readiness was taken
// before deduplication, so it equals pending plus unmapped from the summary only if both rest on
// the same rule verdicts.
Value a11y_claim_readiness_value(const A11yClaimReadiness& readiness,
                                 const audit_contract::Wcag20AaCoverageSummary& wcag) {
  Value v = Value::object();
  v.set("target", Value::text("wcag20aa"));
  v.set("status", Value::text(readiness.status));
  // The next three values are constants: no combination of counts makes the claim ready or lifts
  // the manual review.
  v.set("claim_ready", Value::boolean(false));
  v.set("manual_review_required", Value::boolean(true));
  v.set("manual_review_debt_count", Value::unsigned_integer(0));
  v.set("machine_blocker_count", Value::unsigned_integer(readiness.machine_blocker_count));
  v.set("coverage_gap_count", Value::unsigned_integer(readiness.coverage_gap_count));
  v.set("implemented_mapped_entry_count", Value::unsigned_integer(wcag.implemented_mapped_entry_count));
  v.set("implemented_mapped_entry_evaluated_count",
        Value::unsigned_integer(wcag.implemented_mapped_entry_evaluated_count));
  v.set("implemented_mapped_entry_pending_count", Value::unsigned_integer(wcag.implemented_mapped_entry_pending_count));
  v.set("unmapped_entry_count", Value::unsigned_integer(wcag.unmapped_entry_count));
  // The list is never empty, because the last note is added without a condition. With 2 unmapped
  // and 0 pending entries it holds two notes, the unmapped one first.
  Value notes = Value::array();
  if (wcag.unmapped_entry_count > 0) notes.push(Value::text("WCAG target registry still contains unmapped entries."));
  if (wcag.implemented_mapped_entry_pending_count > 0) {
    notes.push(Value::text("Implemented mapped WCAG entries remain unevaluated in this report."));
  }
  notes.push(Value::text("Manual claim evidence is required for WCAG conformance assertions."));
  v.set("notes", std::move(notes));
  return v;
}

Value a11y_rule_pack_coverage_value(std::uint64_t reported_finding_count,
                                    const audit_contract::Wcag20AaCoverageSummary& wcag,
                                    const audit_contract::Section508HtmlCoverageSummary& section508) {
  Value list = Value::array();
  // The same number is passed twice, so this pack always shows full coverage; the two map packs
  // can show fewer evaluated than total entries.
  list.push(pack("vellumdex.a11y.engine_core.v1", reported_finding_count, reported_finding_count));
  list.push(pack("wcag20aa.implemented_map.v1", wcag.implemented_mapped_entry_evaluated_count,
                 wcag.implemented_mapped_entry_count));
  list.push(pack("section508_html.implemented_map.v1", section508.implemented_mapped_entry_evaluated_count,
                 section508.implemented_mapped_entry_count));
  return list;
}

Value a11y_report_target_value(std::string_view html_path, std::string_view css_path, std::string_view html_sha256_hex) {
  Value v = Value::object();
  v.set("html_path", Value::text(std::string(html_path)));
  v.set("css_path", Value::text(std::string(css_path)));
  // Covers the HTML only; the stylesheet's hash is written in the artifacts section.
  v.set("target_hash", sha256_text(html_sha256_hex));
  return v;
}

Value a11y_report_coverage_counts_value(const std::vector<A11yVerifierFinding>& reported,
                                        std::uint64_t manual_needed_count) {
  std::uint64_t applicable = 0, machine = 0, manual = 0;
  for (const A11yVerifierFinding& f : reported) {
    // Each comparison adds 1 or 0. The three counts are independent, so one finding may raise both
    // the applicable and the machine count, and a "hybrid" finding raises neither mode count.
    applicable += f.applicability == "applicable";
    machine += f.verification_mode == "machine";
    manual += f.verification_mode == "manual";  // no producer writes this mode today; kept for other producers
  }
  Value v = Value::object();
  // Counts findings rather than distinct rule ids, so two reported findings of one rule count as
  // 2.
  v.set("evaluated_rule_count", Value::unsigned_integer(reported.size()));
  v.set("applicable_rule_count", Value::unsigned_integer(applicable));
  v.set("machine_rule_count", Value::unsigned_integer(machine));
  v.set("manual_rule_count", Value::unsigned_integer(manual));
  // This comes from the caller and concerns the verdict, whereas the manual count above concerns
  // the verification mode; the two can differ.
  v.set("manual_needed_count", Value::unsigned_integer(manual_needed_count));
  v.set("not_evaluated_rule_count", Value::unsigned_integer(0));
  return v;
}

Value a11y_report_tooling_value(std::string_view generated_at) {
  // Read once, so the id, version and hashes below come from one and the same metadata record.
  const audit_contract::AuditContractMetadata m = audit_contract::metadata();
  Value v = Value::object();
  v.set("vellumdex_version", Value::text("1.0.0"));
  v.set("engine_version", Value::text("1.0.0"));
  v.set("report_schema_version", Value::text("1.0.0-draft"));
  v.set("audit_contract_id", Value::text(m.contract_id));
  v.set("audit_contract_version", Value::text(m.contract_version));
  v.set("audit_contract_fingerprint", sha256_text(m.contract_fingerprint));
  v.set("audit_registry_hash", sha256_text(m.audit_registry_hash));
  v.set("wcag20aa_registry_hash", sha256_text(m.wcag20aa_registry_hash));
  v.set("section508_html_registry_hash", sha256_text(m.section508_html_registry_hash));
  // The time is passed in and written unchanged, which keeps the section free of any clock and
  // repeatable for equal input.
  v.set("generated_at", Value::text(std::string(generated_at)));
  return v;
}

Value a11y_report_artifacts_value(std::string_view html_sha256_hex, std::string_view css_sha256_hex, bool css_linked) {
  Value v = Value::object();
  v.set("html_hash", sha256_text(html_sha256_hex));
  v.set("css_hash", sha256_text(css_sha256_hex));
  v.set("css_linked", Value::boolean(css_linked));
  // Derived from the same flag as "css_linked", so the two keys cannot contradict each other. The
  // stylesheet's hash is written in both cases.
  v.set("packaging_mode", Value::text(css_linked ? "linked-css" : "separate-files"));
  return v;
}

}  // namespace vellumdex::audit
