/*
 * Builds the finding list of an accessibility report and the readiness of its WCAG 2.0 AA claim.
 * Findings from the core verifier, the pre-render diagnostics and the seeds are joined into one
 * list, whose verdicts give a blocker count and a coverage gap count. Those two numbers select a
 * readiness status, which is itself appended as a finding. Deduplication runs last, so both counts
 * describe the findings before any are folded together.
 */
#include "audit/a11y/a11y_report_assembly.h"

#include <cstdio>
#include <utility>

#include "audit/contract/coverage_summary.h"

namespace vellumdex::audit {

namespace {

// Prints with a fixed number of decimals: 4.5 with 4 digits gives "4.5000". snprintf never writes
// past the buffer, so a huge value such as 1e300 is cut to 63 characters.
std::string fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// An absent value becomes empty text, which keeps its key in the evidence instead of dropping the
// pair.
std::string fixed_or_empty(const std::optional<double>& v, int digits) { return v ? fixed(*v, digits) : std::string(); }

// Fills only the fields the findings here share. The caller must still set applicability, verdict,
// severity, confidence and message, and may replace the stage.
A11yVerifierFinding adapter_finding(std::string_view rule_id) {
  A11yVerifierFinding f;
  f.rule_id = std::string(rule_id);
  f.verification_mode = "hybrid";
  f.stage = "adapter";
  f.source = "adapter";
  return f;
}

}  // namespace

A11yVerifierFinding render_contrast_seed_finding(std::string_view preview_path,
                                                 const std::variant<RenderContrastSeed, std::string>& outcome) {
  A11yVerifierFinding f = adapter_finding("vd.a11y.contrast.minimum_render_seed");
  f.severity = "medium";
  // Replaces the "adapter" stage set by the helper; the source stays "adapter".
  f.stage = "post-render";
  A11yVerifierEvidence evidence;
  // The string alternative holds the error text of a failed analysis. get_if yields null for the
  // other alternative, so the std::get in the else branch cannot throw.
  if (const auto* error = std::get_if<std::string>(&outcome)) {
    f.applicability = "unknown";
    f.verdict = "manual_needed";
    f.confidence = "low";
    f.message = "Render-based contrast seed could not run: " + *error;
    evidence.values = {{"render_preview_png_path", std::string(preview_path)}};
  } else {
    const RenderContrastSeed& r = std::get<RenderContrastSeed>(outcome);
    f.applicability = "applicable";
    f.verdict = r.verdict;
    f.confidence = r.confidence;
    f.message = r.message;
    evidence.values = {{"render_preview_png_path", std::string(preview_path)},
                       {"width", std::to_string(r.width)},
                       {"height", std::to_string(r.height)},
                       {"opaque_pixel_count", std::to_string(r.opaque_pixel_count)},
                       {"ink_pixel_count", std::to_string(r.ink_pixel_count)},
                       {"background_luminance", fixed(r.background_luminance, 6)},
                       {"foreground_luminance", fixed_or_empty(r.foreground_luminance, 6)},
                       {"estimated_contrast_ratio", fixed_or_empty(r.estimated_contrast_ratio, 4)}};
  }
  f.evidence.push_back(std::move(evidence));
  return f;
}

A11yClaimReadiness a11y_claim_readiness(std::uint64_t machine_blocker_count, std::uint64_t coverage_gap_count) {
  A11yClaimReadiness r;
  r.machine_blocker_count = machine_blocker_count;
  r.coverage_gap_count = coverage_gap_count;
  // Blockers hide gaps: counts 2 and 5 give "blocked_machine_failures", 0 and 5 give
  // "blocked_coverage_gaps", and 0 and 0 still ask for manual evidence. Both counts are kept in
  // the result either way.
  r.status = machine_blocker_count > 0 ? "blocked_machine_failures"
             : coverage_gap_count > 0  ? "blocked_coverage_gaps"
                                       : "manual_evidence_required";
  return r;
}

A11yVerifierFinding claim_readiness_finding(const A11yClaimReadiness& readiness) {
  A11yVerifierFinding f = adapter_finding("vd.a11y.claim.wcag20aa_level_readiness");
  f.applicability = "applicable";
  f.confidence = "high";
  // The counts are tested again here rather than the status text, so this order must match
  // a11y_claim_readiness, or the verdict and the status in the message would disagree.
  if (readiness.machine_blocker_count > 0) {
    f.verdict = "warn";
    f.severity = "high";
  } else if (readiness.coverage_gap_count > 0) {
    f.verdict = "warn";
    f.severity = "medium";
  } else {
    f.verdict = "manual_needed";
    f.severity = "medium";
  }
  f.message = "WCAG 2.0 AA conformance-level claim scaffold status: " + readiness.status + ".";
  f.evidence.push_back(A11yVerifierEvidence{{{"status", readiness.status},
                                             {"machine_blocker_count", std::to_string(readiness.machine_blocker_count)},
                                             {"coverage_gap_count", std::to_string(readiness.coverage_gap_count)}},
                                            std::nullopt});
  return f;
}

A11yReportFindings gather_a11y_report_findings(const A11yVerifierCoreReport& core,
                                               const A11yReportFindingInputs& inputs) {
  // Seeds are built from the core report alone and kept apart, so that they can be placed after
  // the pre-render findings.
  std::vector<A11yVerifierFinding> seeds;
  append_all_claim_seeds(seeds, core, inputs.claims, inputs.css_text);
  if (inputs.render_preview_png_path) {
    const std::string& path = *inputs.render_preview_png_path;
    seeds.push_back(render_contrast_seed_finding(path, analyze_render_contrast_seed_png(path)));
  }

  // The core report is const, so its findings are copied; the two local lists below are moved from
  // and not read again.
  std::vector<A11yVerifierFinding> all = core.findings;
  std::vector<A11yVerifierFinding> pre_render = findings_from_pre_render_diagnostics(inputs.pre_render_diagnostics);
  all.insert(all.end(), std::make_move_iterator(pre_render.begin()), std::make_move_iterator(pre_render.end()));
  all.insert(all.end(), std::make_move_iterator(seeds.begin()), std::make_move_iterator(seeds.end()));

  std::uint64_t blockers = 0;
  std::vector<audit_contract::RuleVerdictPair> pairs;
  pairs.reserve(all.size());
  for (const A11yVerifierFinding& f : all) {
    if (f.verdict == "fail") ++blockers;
    pairs.emplace_back(f.rule_id, f.verdict);
  }
  const audit_contract::Wcag20AaCoverageSummary coverage = audit_contract::wcag20aa_coverage_from_rule_verdicts(pairs);
  // Both kinds of gap weigh the same: 3 pending and 4 unmapped entries give 7.
  const std::uint64_t gaps = coverage.implemented_mapped_entry_pending_count + coverage.unmapped_entry_count;

  A11yReportFindings out;
  out.readiness = a11y_claim_readiness(blockers, gaps);
  // Appended after the counting loop, so the readiness finding does not influence the numbers it
  // reports. It must still come before the next call, which takes the list over.
  all.push_back(claim_readiness_finding(out.readiness));
  A11yDedupResult folded = a11y_dedup_and_correlate_findings(std::move(all));
  out.reported = std::move(folded.findings);
  out.observability = std::move(folded.summary);
  return out;
}

}  // namespace vellumdex::audit
