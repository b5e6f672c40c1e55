/*
 * Runs the whole check of one HTML document and fills the report step by step. The facts feed the
 * audits, the audits feed the category rows and the gate, and the rows with the manual work count
 * feed the overall score, so the steps must keep this order.
 */
#include "audit/pmr/pmr_core.h"

#include "audit/pmr/pmr_scoring.h"

namespace vellumdex::audit {

PmrCoreReport verify_paged_media_rank_html_core(const PmrExpectedMetadata& expected, std::string_view html,
                                                std::string_view profile, std::string_view mode,
                                                const PmrCoreInputs& inputs) {
  PmrCoreReport report;
  report.facts = verify_accessibility_html_facts(html);
  report.audits = run_pmr_audits(report.facts, expected, html, profile, inputs);
  report.manual_debt = pmr_manual_debt(inputs);
  report.manual_debt_item_count = pmr_manual_debt_item_count(inputs);

  report.categories = pmr_category_rows(report.audits);
  PmrOverall overall = pmr_overall(report.categories, report.manual_debt_item_count);
  report.score = overall.score;
  report.raw_score = overall.score;
  report.confidence = overall.confidence;
  report.band = std::move(overall.band);
  report.gate = pmr_gate(report.audits, profile, mode);
  report.profile = std::string(profile);
  // Taken from the gate's result, not from the argument.
  report.mode = report.gate.mode;

  report.evaluated_audit_count = report.audits.size();
  for (const PmrCoreAudit& a : report.audits) {
    // The counts overlap: a page-count audit without a source count is applicable and
    // manual_needed but not scored.
    if (a.verdict != "not_applicable") ++report.applicable_audit_count;
    if (a.scored) ++report.scored_audit_count;
    if (a.verdict == "manual_needed") ++report.manual_needed_count;
  }
  return report;
}

}  // namespace vellumdex::audit
