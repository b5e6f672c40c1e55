/*
 * Checks how the final accessibility report is put together from separate sources. The first two
 * tests cover single findings made outside the core verifier, one for render-based contrast and
 * one for claim readiness. The last test passes a core report and extra inputs through the
 * gathering step and checks the total, the relative order and the readiness verdict, which has to
 * close the list. Its order checks compare positions by rule id, so they do not depend on exact
 * indexes.
 */
#include <gtest/gtest.h>

#include "audit/a11y/a11y_report_assembly.h"

namespace au = vellumdex::audit;

namespace {

// Builds a finding with fixed values in the remaining fields, so a test varies just the rule and
// the verdict.
au::A11yVerifierFinding core_finding(const char* rule, const char* verdict) {
  au::A11yVerifierFinding f;
  f.rule_id = rule;
  f.applicability = "applicable";
  f.verification_mode = "machine";
  f.verdict = verdict;
  f.severity = "high";
  f.confidence = "certain";
  f.stage = "post-emit";
  f.source = "vellumdex";
  f.message = "core";
  return f;
}

// Gives the position of the first finding with this rule, or the list size when there is none.
// Absence is therefore tested by comparing with size(), and the result must be checked against
// size() before it is used as an index.
std::size_t index_of(const std::vector<au::A11yVerifierFinding>& list, const std::string& rule) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].rule_id == rule) return i;
  }
  return list.size();
}

}  // namespace

TEST(A11yReportAssembly, ContrastSeedFindingForBothOutcomes) {
  // The second argument carries either an error text or a measured seed. An error still yields a
  // finding, with unknown applicability and manual_needed, so a contrast check that could not run
  // stays visible in the report.
  const au::A11yVerifierFinding failed =
      au::render_contrast_seed_finding("/nowhere.png", std::string("failed to open render preview PNG: gone"));
  EXPECT_EQ(failed.rule_id, "vd.a11y.contrast.minimum_render_seed");
  EXPECT_EQ(failed.applicability, "unknown");
  EXPECT_EQ(failed.verdict, "manual_needed");
  EXPECT_EQ(failed.confidence, "low");
  EXPECT_EQ(failed.stage, "post-render");
  EXPECT_EQ(failed.source, "adapter");
  EXPECT_EQ(failed.message, "Render-based contrast seed could not run: failed to open render preview PNG: gone");
  EXPECT_EQ(failed.evidence.at(0).values,
            (std::vector<std::pair<std::string, std::string>>{{"render_preview_png_path", "/nowhere.png"}}));

  au::RenderContrastSeed seed;
  seed.width = 4;
  seed.height = 2;
  seed.opaque_pixel_count = 8;
  // One third has no finite decimal form, so the expected "0.333333" fixes the output at six
  // decimals.
  seed.background_luminance = 1.0 / 3.0;
  seed.verdict = "manual_needed";
  seed.confidence = "medium";
  seed.message = "No ink.";
  // Both the foreground luminance and the ratio are still unset here. Their keys stay in the
  // evidence with empty values, which keeps the list at eight pairs in a fixed order.
  au::A11yVerifierFinding blank = au::render_contrast_seed_finding("p.png", seed);
  EXPECT_EQ(blank.applicability, "applicable");
  EXPECT_EQ(blank.message, "No ink.");
  EXPECT_EQ(blank.evidence.at(0).values,
            (std::vector<std::pair<std::string, std::string>>{{"render_preview_png_path", "p.png"},
                                                              {"width", "4"},
                                                              {"height", "2"},
                                                              {"opaque_pixel_count", "8"},
                                                              {"ink_pixel_count", "0"},
                                                              {"background_luminance", "0.333333"},
                                                              {"foreground_luminance", ""},
                                                              {"estimated_contrast_ratio", ""}}));
  seed.foreground_luminance = 0.05;
  seed.estimated_contrast_ratio = 4.56789;
  // With that order fixed, indexes 6 and 7 are the foreground luminance and the ratio. Luminance
  // prints with six decimals and the ratio with four, so 4.56789 rounds to "4.5679".
  const auto inked = au::render_contrast_seed_finding("p.png", seed).evidence.at(0).values;
  EXPECT_EQ(inked[6].second, "0.050000");
  EXPECT_EQ(inked[7].second, "4.5679");
}

TEST(A11yReportAssembly, ReadinessPrefersBlockersThenGaps) {
  struct Case {
    std::uint64_t blockers, gaps;
    const char* status;
    const char* verdict;
    const char* severity;
  };
  // The first row has both blockers and gaps, and the blockers decide the status. Gaps count only
  // once blockers are zero, and with neither the claim still asks for manual evidence instead of
  // passing.
  const Case cases[] = {
      {1, 5, "blocked_machine_failures", "warn", "high"},
      {0, 2, "blocked_coverage_gaps", "warn", "medium"},
      {0, 0, "manual_evidence_required", "manual_needed", "medium"},
  };
  for (const Case& c : cases) {
    const au::A11yVerifierFinding f = au::claim_readiness_finding(au::a11y_claim_readiness(c.blockers, c.gaps));
    EXPECT_EQ(f.rule_id, "vd.a11y.claim.wcag20aa_level_readiness");
    EXPECT_EQ(f.verdict, c.verdict);
    EXPECT_EQ(f.severity, c.severity);
    EXPECT_EQ(f.confidence, "high");
    EXPECT_EQ(f.message, std::string("WCAG 2.0 AA conformance-level claim scaffold status: ") + c.status + ".");
    EXPECT_EQ(f.evidence.at(0).values,
              (std::vector<std::pair<std::string, std::string>>{{"status", c.status},
                                                                {"machine_blocker_count", std::to_string(c.blockers)},
                                                                {"coverage_gap_count", std::to_string(c.gaps)}}));
  }
}

TEST(A11yReportAssembly, FindingsGatherInOrderAndReadinessComesLast) {
  au::A11yVerifierCoreReport core;
  core.profile = "strict";
  core.findings = {core_finding("vd.a11y.ids.duplicate_id", "fail")};

  au::A11yReportFindingInputs inputs;
  inputs.pre_render_diagnostics = {{"MAIN_MULTIPLE", "error", "two mains", "html>body"}};

  // Without a preview path there is no contrast seed.
  au::A11yReportFindings out = au::gather_a11y_report_findings(core, inputs);
  // The terms add up to 32 findings for this input, counted before any merging.
  EXPECT_EQ(out.observability.original_finding_count, 1u + 1u + 29u + 1u);
  EXPECT_EQ(index_of(out.reported, "vd.a11y.contrast.minimum_render_seed"), out.reported.size());
  EXPECT_EQ(out.readiness.status, "blocked_machine_failures");
  EXPECT_EQ(out.readiness.machine_blocker_count, 2u);  // the core failure and the pre-render error
  // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
  // reported.
  ASSERT_FALSE(out.reported.empty());
  EXPECT_EQ(out.reported.back().rule_id, "vd.a11y.claim.wcag20aa_level_readiness");
  EXPECT_EQ(out.reported.back().severity, "high");
  EXPECT_LT(index_of(out.reported, "vd.a11y.ids.duplicate_id"), index_of(out.reported, "vd.a11y.structure.single_main"));
  EXPECT_LT(index_of(out.reported, "vd.a11y.structure.single_main"),
            index_of(out.reported, "vd.a11y.claim.complete_processes_scope_seed"));

  // A preview that cannot be read still gives the seed, after the claim seeds.
  inputs.render_preview_png_path = ::testing::TempDir() + "/vd_missing_preview.png";
  // Core report and diagnostics are the same as in the first run, so the preview path alone
  // accounts for the added contrast finding.
  out = au::gather_a11y_report_findings(core, inputs);
  const std::size_t contrast = index_of(out.reported, "vd.a11y.contrast.minimum_render_seed");
  ASSERT_LT(contrast, out.reported.size());
  EXPECT_EQ(out.reported[contrast].applicability, "unknown");
  // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
  // The reason after the prefix is left open.
  EXPECT_EQ(out.reported[contrast].message.rfind("Render-based contrast seed could not run: ", 0), 0u);
  EXPECT_LT(index_of(out.reported, "vd.a11y.focus.visible_seed"), contrast);
  EXPECT_EQ(out.reported.back().rule_id, "vd.a11y.claim.wcag20aa_level_readiness");
}
