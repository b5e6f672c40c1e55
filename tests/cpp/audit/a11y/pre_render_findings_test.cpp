/*
 * Checks the conversion of diagnostics raised before rendering into verifier findings. The code of
 * a diagnostic selects the rule, its severity selects the verdict and level, and a diagnostic with
 * an unknown code yields no finding. One test runs single diagnostics through a table, and the
 * other passes a mixed list to check order, messages and evidence.
 */
#include <gtest/gtest.h>

#include "audit/a11y/pre_render_findings.h"

namespace au = vellumdex::audit;
using au::PreRenderDiagnostic;

TEST(PreRenderFindings, CodeAndSeverityDecideRuleVerdictAndSeverity) {
  struct Case {
    const char* code;
    const char* severity;
    const char* rule;  // empty: no finding
    const char* verdict;
    const char* level;
  };
  // Severity is compared without regard to case or surrounding blanks, so " error " and "ERROR"
  // give fail, while "errors" and an empty severity give warn with medium. On fail the level
  // depends on the rule: critical for the two id rules here, high for the others. Codes are
  // case-sensitive, so "idref_missing" yields nothing.
  const Case cases[] = {
      {"IDREF_MISSING", "Error", "vd.a11y.aria.reference_target_exists", "fail", "critical"},
      {"IDREF_MISSING", "warning", "vd.a11y.aria.reference_target_exists", "warn", "medium"},
      {"ID_DUPLICATE", " error ", "vd.a11y.ids.duplicate_id", "fail", "critical"},
      {"MAIN_MULTIPLE", "ERROR", "vd.a11y.structure.single_main", "fail", "high"},
      {"DOCUMENT_TITLE_MISSING", "", "vd.a11y.html.title_present_nonempty", "warn", "medium"},
      {"SIGNATURE_METHOD_INVALID", "errors", "vd.a11y.signatures.text_semantics_present", "warn", "medium"},
      {"IMAGE_SEMANTIC_CONFLICT", "error", "vd.a11y.images.alt_or_decorative", "fail", "high"},
      {"idref_missing", "error", "", "", ""},
      {"SOMETHING_ELSE", "error", "", "", ""},
      {"", "error", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + "/" + c.severity);
    const auto found = au::findings_from_pre_render_diagnostics({{c.code, c.severity, "msg", "html>body"}});
    if (*c.rule == '\0') {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].rule_id, c.rule);
    EXPECT_EQ(found[0].verdict, c.verdict);
    EXPECT_EQ(found[0].severity, c.level);
    EXPECT_EQ(found[0].applicability, "applicable");
    EXPECT_EQ(found[0].verification_mode, "machine");
    EXPECT_EQ(found[0].confidence, "high");
    EXPECT_EQ(found[0].stage, "pre-render");
    EXPECT_EQ(found[0].source, "a11y_contract");
  }
}

TEST(PreRenderFindings, MessageEvidenceAndOrder) {
  // The first code has a no-break space before it and a plain space after it, yet must still
  // select a rule, so blanks are ignored for the lookup. The second is unknown and drops out,
  // leaving two findings in input order.
  const std::vector<PreRenderDiagnostic> diagnostics = {
      {"\u00a0LABEL_EMPTY ", "", " \t", ""},
      {"nope", "error", "skipped", "x"},
      {"HEADING_EMPTY", "error", " Heading is empty ", " main > h2 "},
  };
  const auto found = au::findings_from_pre_render_diagnostics(diagnostics);
  ASSERT_EQ(found.size(), 2u);

  // Blank message: the code as given, blanks kept; no path: empty dom_path and no selector.
  EXPECT_EQ(found[0].message, "\u00a0LABEL_EMPTY ");
  ASSERT_EQ(found[0].evidence.size(), 1u);
  EXPECT_EQ(found[0].evidence[0].values,
            (std::vector<std::pair<std::string, std::string>>{{"code", "\u00a0LABEL_EMPTY "}, {"dom_path", ""}}));
  EXPECT_FALSE(found[0].evidence[0].selector.has_value());

  // A real message and path are kept untrimmed.
  EXPECT_EQ(found[1].rule_id, "vd.a11y.headings_labels.present_nonempty");
  EXPECT_EQ(found[1].message, " Heading is empty ");
  EXPECT_EQ(found[1].evidence[0].values,
            (std::vector<std::pair<std::string, std::string>>{{"code", "HEADING_EMPTY"}, {"dom_path", " main > h2 "}}));
  // The selector repeats the path with its blanks, and is set only when there is a path to show.
  EXPECT_EQ(found[1].evidence[0].selector, std::optional<std::string>(" main > h2 "));
}
