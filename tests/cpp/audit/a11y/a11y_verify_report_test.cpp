/*
 * Checks how the accessibility report is assembled: the order of its keys, the sections that
 * appear only when their input is supplied, and the error that comes back when an input file
 * cannot be hashed. Each test writes a small HTML and CSS pair to a temporary directory and runs
 * the core verifier on the same HTML text in memory. The core result and the file paths then go to
 * the report builder, which opens the files itself, so they must exist on disk before it is
 * called.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../../common/temp_dir.h"
#include "audit/a11y/a11y_verify_report.h"

namespace au = vellumdex::audit;
using vellumdex::testing_support::TempDir;

namespace {

constexpr const char* kHtml =
    "<!doctype html><html lang=\"en\"><head><title>T</title></head><body><main><a href=\"/x\">Next page</a>"
    "</main></body></html>";

// The directory is declared first because the two path initializers use it, and members are
// initialized in declaration order. Each output stream is a temporary that closes at the end of
// its statement, so both files are complete when the constructor returns.
struct Files {
  TempDir dir;
  std::string html = (dir / "doc.html").string();
  std::string css = (dir / "doc.css").string();
  Files() {
    std::ofstream(html, std::ios::binary) << kHtml;
    std::ofstream(css, std::ios::binary) << ":FOCUS { color: red } a { outline: none }";
  }
};

au::A11yVerifyReportInputs inputs(const Files& f) {
  au::A11yVerifyReportInputs in;
  in.html_path = f.html;
  in.css_path = f.css;
  in.mode = "error";
  in.generated_at = "2026-12-14T15:00:00Z";
  return in;
}

// Keeps the order in which the object iterates, so comparing the result with a vector checks the
// position of the keys as well as their presence.
std::vector<std::string> keys(const au::Value& v) {
  std::vector<std::string> out;
  for (const auto& [k, _] : v.as_object()) out.push_back(k);
  return out;
}

// Returns a pointer into the report, which must outlive it, or null when no finding has the rule
// id. The first match wins.
const au::Value* finding(const au::Value& report, std::string_view rule_id) {
  for (const au::Value& f : report.find("findings")->as_array()) {
    if (f.find("rule_id")->as_text() == rule_id) return &f;
  }
  return nullptr;
}

}  // namespace

TEST(A11yVerifyReport, KeysInOrderAndOptionalSectionsOnlyWhenSupplied) {
  Files f;
  const au::A11yVerifierCoreReport core = au::verify_accessibility_html_core({}, kHtml, "strict");
  auto bare = au::build_a11y_verify_report(core, inputs(f));
  ASSERT_TRUE(bare.ok());
  EXPECT_EQ(keys(*bare), (std::vector<std::string>{"schema", "target", "profile", "conformance_status", "gate",
                                                   "summary", "findings", "blocking_issue_summary", "observability",
                                                   "coverage", "wcag20aa_claim_readiness", "tooling", "artifacts"}));
  EXPECT_EQ(bare->find("observability")->find("signal_counts")->as_object().size(), 4u);
  EXPECT_EQ(keys(*bare->find("coverage")),
            (std::vector<std::string>{"evaluated_rule_count", "applicable_rule_count", "machine_rule_count",
                                      "manual_rule_count", "manual_needed_count", "not_evaluated_rule_count",
                                      "wcag20aa", "section508", "rule_pack_coverage"}));
  // The stylesheet is scanned at css_path: one ":focus" (any case) outweighs the outline suppression.
  EXPECT_EQ(finding(*bare, "vd.a11y.focus.visible_seed")->find("verdict")->as_text(), "pass");
  EXPECT_EQ(bare->find("artifacts")->find("packaging_mode")->as_text(), "separate-files");

  // The two optional sections land at positions 2 and 3, directly after "schema" and "target", and
  // bring the 13 keys of the bare report to 15.
  au::A11yVerifyReportInputs in = inputs(f);
  in.pagination_summary = au::PaginationTraceSummary{};
  in.signals = au::DiagnosticSignals{};
  auto full = au::build_a11y_verify_report(core, in);
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(keys(*full)[2], "pagination_trace_summary");
  EXPECT_EQ(keys(*full)[3], "diagnostic_signals");
  EXPECT_EQ(keys(*full).size(), 15u);
}

TEST(A11yVerifyReport, UnhashableFilesStopTheReportWithTheHashingMessage) {
  Files f;
  const au::A11yVerifierCoreReport core = au::verify_accessibility_html_core({}, kHtml, "strict");
  au::A11yVerifyReportInputs in = inputs(f);
  // The HTML path stays valid, so the failure can only come from the stylesheet.
  in.css_path = (f.dir / "missing.css").string();
  auto missing_css = au::build_a11y_verify_report(core, in);
  ASSERT_FALSE(missing_css.ok());
  // rfind with position 0 can match only at the start, which makes this a prefix test that leaves
  // the rest of the message free.
  EXPECT_EQ(missing_css.error().payload().rfind("failed to open output file for hashing: ", 0), 0u)
      << missing_css.error().payload();

  in = inputs(f);
  in.html_path = f.dir.path().string();  // a directory opens but cannot be read
  auto dir_html = au::build_a11y_verify_report(core, in);
  ASSERT_FALSE(dir_html.ok());
  // Only the common prefix is compared, so the wording may name either the opening or the reading
  // step.
  EXPECT_EQ(dir_html.error().payload().rfind("failed to ", 0), 0u) << dir_html.error().payload();
}
