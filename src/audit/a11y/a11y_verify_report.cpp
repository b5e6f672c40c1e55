/*
 * Assembles the accessibility report from the verifier's result, the caller's inputs and the two
 * files on disk. The findings are gathered first, and the verdict counts, the gate and the printed
 * list then come from that one gathered list, so they agree with each other. Claim readiness takes
 * its counts from the gathering step and joins them with the WCAG coverage worked out near the
 * end. A file that cannot be hashed ends the build with its error, and the half-filled report is
 * dropped.
 */
#include "audit/a11y/a11y_verify_report.h"

#include <utility>
#include <vector>

#include "audit/a11y/a11y_blocking_issues.h"
#include "audit/a11y/a11y_report_gate.h"
#include "audit/a11y/a11y_report_sections.h"
#include "audit/contract/coverage_summary.h"
#include "audit/a11y/coverage_summary_value.h"
#include "audit/file_digest.h"

namespace vellumdex::audit {

namespace {

constexpr const char* kSchema = "vellumdex.a11y.verify.v1";

// Keeps the order of the input, so the printed list matches the gathered one entry by entry. No
// findings gives an empty array.
Value findings_value(const std::vector<A11yVerifierFinding>& findings) {
  Value list = Value::array();
  list.as_array().reserve(findings.size());
  for (const A11yVerifierFinding& f : findings) list.push(a11y_finding_to_value(f));
  return list;
}

}  // namespace

Result<Value> build_a11y_verify_report(const A11yVerifierCoreReport& core, const A11yVerifyReportInputs& in) {
  A11yReportFindingInputs finding_inputs;
  finding_inputs.pre_render_diagnostics = in.pre_render_diagnostics;
  finding_inputs.claims = in.claims;
  finding_inputs.css_text = read_css_text_or_empty(in.css_path);
  finding_inputs.render_preview_png_path = in.render_preview_png_path;
  A11yReportFindings gathered = gather_a11y_report_findings(core, finding_inputs);
  // This is a reference into gathered, which therefore has to stay whole until the last section
  // that reads it.
  const std::vector<A11yVerifierFinding>& reported = gathered.reported;
  const A11yVerdictCounts counts = count_a11y_verdicts(reported);
  // The gate comes before the report object because the blocking issue summary needs its
  // failed_rule_ids.
  const A11yReportGate gate = decide_a11y_gate(reported, in.mode, core.profile, in.signals, in.pagination_summary);
  Value findings = findings_value(reported);

  Value report = Value::object();
  report.set("schema", Value::text(kSchema));
  auto html_hex = file_sha256_hex(in.html_path);
  if (!html_hex) return std::move(html_hex).error();
  report.set("target", a11y_report_target_value(in.html_path, in.css_path, *html_hex));
  // Without a summary the key is left out altogether instead of being written as a null. The
  // signals below follow the same rule.
  if (in.pagination_summary) {
    report.set("pagination_trace_summary", pagination_trace_summary_value(*in.pagination_summary));
  }
  if (in.signals) report.set("diagnostic_signals", diagnostic_signals_value(*in.signals));
  report.set("profile", Value::text(core.profile));
  report.set("conformance_status", a11y_conformance_status_value(a11y_conformance_status(counts)));
  report.set("gate", a11y_report_gate_value(gate));
  report.set("summary", a11y_verdict_counts_value(counts));
  // The value is moved out here, so later sections have to read reported and not findings.
  report.set("findings", std::move(findings));
  report.set("blocking_issue_summary", build_a11y_blocking_issue_summary(reported, gate.failed_rule_ids));
  report.set("observability",
             a11y_report_observability_value(gathered.observability,
                                              a11y_report_signal_counts_value(core.facts, in.pagination_summary,
                                                                              in.signals)));

  // Coverage of the reported findings (the readiness counts were taken over the list before deduplication).
  std::vector<audit_contract::RuleVerdictPair> pairs;
  pairs.reserve(reported.size());
  // One pair goes in per finding, not per rule: a rule with two reported findings would give two
  // pairs.
  for (const A11yVerifierFinding& f : reported) pairs.emplace_back(f.rule_id, f.verdict);
  const audit_contract::Wcag20AaCoverageSummary wcag = audit_contract::wcag20aa_coverage_from_rule_verdicts(pairs);
  const audit_contract::Section508HtmlCoverageSummary section508 =
      audit_contract::section508_html_coverage_from_rule_verdicts(pairs);
  // The section stays a local until its three nested summaries are set, because the move into the
  // report empties it.
  Value coverage = a11y_report_coverage_counts_value(reported, counts.manual_needed);
  coverage.set("wcag20aa", wcag20aa_coverage_summary_value(wcag));
  coverage.set("section508", section508_html_coverage_summary_value(section508));
  coverage.set("rule_pack_coverage", a11y_rule_pack_coverage_value(reported.size(), wcag, section508));
  report.set("coverage", std::move(coverage));

  report.set("wcag20aa_claim_readiness", a11y_claim_readiness_value(gathered.readiness, wcag));
  report.set("tooling", a11y_report_tooling_value(in.generated_at));

  // The HTML file is read a second time: the two hashes are taken independently.
  auto html_again = file_sha256_hex(in.html_path);
  if (!html_again) return std::move(html_again).error();
  // A stylesheet that could not be read merely counted as empty text for the findings above. Here
  // a stylesheet that cannot be hashed fails the whole report.
  auto css_hex = file_sha256_hex(in.css_path);
  if (!css_hex) return std::move(css_hex).error();
  report.set("artifacts", a11y_report_artifacts_value(*html_again, *css_hex, core.facts.has_stylesheet_link));
  return report;
}

}  // namespace vellumdex::audit
