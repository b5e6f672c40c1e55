#pragma once
// Gathering the findings of an accessibility report: the verifier's own findings, then those of pre-render
// diagnostics, then the claim and render seeds, then the claim-readiness finding, all folded by deduplication.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "audit/a11y/a11y_finding.h"
#include "audit/a11y/a11y_finding_dedup.h"
#include "audit/a11y/a11y_verifier.h"
#include "audit/a11y/claim_seeds.h"
#include "audit/a11y/pre_render_findings.h"
#include "audit/images/render_contrast_seed.h"

namespace vellumdex::audit {

// The contrast seed finding for an analysis outcome (a failed analysis asks for manual review; it is no error).
A11yVerifierFinding render_contrast_seed_finding(std::string_view preview_path,
                                                 const std::variant<RenderContrastSeed, std::string>& outcome);

struct A11yClaimReadiness {
  std::string status;  // "blocked_machine_failures", "blocked_coverage_gaps", "manual_evidence_required"
  std::uint64_t machine_blocker_count = 0;
  std::uint64_t coverage_gap_count = 0;
};

// Blockers first, then coverage gaps; the readiness finding never fails.
A11yClaimReadiness a11y_claim_readiness(std::uint64_t machine_blocker_count, std::uint64_t coverage_gap_count);
A11yVerifierFinding claim_readiness_finding(const A11yClaimReadiness& readiness);

struct A11yReportFindingInputs {
  std::vector<PreRenderDiagnostic> pre_render_diagnostics;
  ClaimFlags claims;
  std::string css_text;                               // the stylesheet's text for the focus-visible seed
  std::optional<std::string> render_preview_png_path;  // the contrast seed runs only when given
};

struct A11yReportFindings {
  std::vector<A11yVerifierFinding> reported;  // after deduplication: what the report shows and counts
  A11yObservabilitySummaryRs observability;
  A11yClaimReadiness readiness;
};

A11yReportFindings gather_a11y_report_findings(const A11yVerifierCoreReport& core,
                                               const A11yReportFindingInputs& inputs);

}  // namespace vellumdex::audit
