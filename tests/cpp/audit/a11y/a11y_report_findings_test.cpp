/*
 * Tests two steps that work on a list of accessibility findings. The first folds pre-render
 * diagnostics into the one matching finding from elsewhere, merges verdicts and evidence, and
 * keeps counts of what was merged. The second picks the findings that block, orders and caps them,
 * and draws details such as page, selector and hint out of their evidence. Both are fed by small
 * builders whose defaults are chosen so that merging or formatting leaves a visible trace.
 */
#include <gtest/gtest.h>

#include "audit/a11y/a11y_blocking_issues.h"
#include "audit/a11y/a11y_finding_dedup.h"

namespace au = vellumdex::audit;
using au::A11yVerifierEvidence;
using au::A11yVerifierFinding;

namespace {

constexpr const char* kMain = "vd.a11y.structure.single_main";

// The default message ends in a space and a newline, and applicability starts as not_applicable.
// Both are there to be changed by a merge: the fold has to trim the message before adding its
// note, and one applicable member has to lift the merged result.
A11yVerifierFinding finding(std::string rule, std::string verdict, std::string stage = "post-emit",
                            std::string source = "vellumdex") {
  A11yVerifierFinding f;
  f.rule_id = std::move(rule);
  f.applicability = "not_applicable";
  f.verification_mode = "machine";
  f.verdict = std::move(verdict);
  f.severity = "high";
  f.confidence = "certain";
  f.stage = std::move(stage);
  f.source = std::move(source);
  f.message = "Message \n";
  return f;
}

// Stage and source together make a finding foldable, so a test that wants a diagnostic to be
// merged has to use this exact pair.
A11yVerifierFinding pre(std::string rule, std::string verdict) {
  return finding(std::move(rule), std::move(verdict), "pre-render", "a11y_contract");
}

A11yVerifierEvidence evidence(std::vector<std::pair<std::string, std::string>> values,
                              std::optional<std::string> selector = std::nullopt) {
  return {std::move(values), std::move(selector)};
}

}  // namespace

// Input positions 1, 2 and 3 share one rule. Position 2 is the canonical finding, and the
// diagnostics around it are folded in, whether they come before or after it.
TEST(A11yFindingDedup, FoldsPreRenderDiagnosticsIntoTheCanonicalFinding) {
  std::vector<A11yVerifierFinding> in;
  in.push_back(finding("vd.a11y.ids.duplicate_id", "fail"));
  in.push_back(pre(kMain, "warn"));
  in.push_back(finding(kMain, "pass"));
  // Edits through back() apply to the finding pushed last, so these lines must stay directly
  // behind their push_back.
  in.back().evidence = {evidence({{"count", "2"}}, "main")};
  in.push_back(pre(kMain, "fail"));
  in.back().confidence = "high";
  in.back().applicability = "applicable";
  in.push_back(pre("vd.a11y.ids.duplicate_id", "fail"));  // outside the four rules: never folded
  const auto r = au::a11y_dedup_and_correlate_findings(in);

  // Five findings minus two merged ones leave three. The unrelated ones at input positions 0 and 4
  // must come through unchanged and keep their places around the merged finding.
  ASSERT_EQ(r.findings.size(), 3u);
  EXPECT_EQ(r.findings[0], in[0]);
  EXPECT_EQ(r.findings[2], in[4]);
  const A11yVerifierFinding& m = r.findings[1];
  // The merged finding takes the most severe verdict of pass, warn and fail, and the less sure of
  // the confidences certain and high. Stage and source remain those of the canonical member.
  EXPECT_EQ(m.verdict, "fail");
  EXPECT_EQ(m.confidence, "high");
  EXPECT_EQ(m.applicability, "applicable");
  EXPECT_EQ(m.stage, "post-emit");
  EXPECT_EQ(m.message, "Message (Correlated 2 pre-render diagnostic(s) into canonical post-emit finding.)");
  // Three members give one evidence item apiece, and a summary item closes the list. The canonical
  // member comes first, although it stood second among the three in the input.
  ASSERT_EQ(m.evidence.size(), 4u);
  EXPECT_EQ(m.evidence[0].selector, "main");
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // The correlation pairs are appended after the original values. The reference ends in the
  // member's zero-based position in the input, here 2.
  EXPECT_EQ(m.evidence[0].values,
            (Pairs{{"count", "2"}, {"correlated_origin_stage", "post-emit"}, {"correlated_origin_source", "vellumdex"},
                   {"correlated_origin_verdict", "pass"}, {"correlated_primary", "true"},
                   {"correlated_origin_ref", std::string(kMain) + ":post-emit:vellumdex:2"}}));
  EXPECT_FALSE(m.evidence[1].selector);  // an evidence-less member gives one item of correlation pairs only
  EXPECT_EQ(m.evidence[1].values.size(), 5u);
  // Index 4 is the origin reference and index 3 the primary flag, since this item holds nothing
  // but the five correlation pairs.
  EXPECT_EQ(m.evidence[2].values[4].second, std::string(kMain) + ":pre-render:a11y_contract:3");
  EXPECT_EQ(m.evidence[2].values[3].second, "false");
  EXPECT_EQ(m.evidence[3].values,
            (Pairs{{"correlation_role", "summary"}, {"merged_pre_render_count", "2"}, {"stage_count:post-emit", "1"},
                   {"stage_count:pre-render", "2"}, {"source_count:a11y_contract", "2"},
                   {"source_count:vellumdex", "1"}}));

  const auto& s = r.summary;
  // One group was merged, which makes one event, while the merged count covers the two diagnostics
  // that disappeared into it.
  EXPECT_EQ(s.dedup_event_count, 1u);
  EXPECT_EQ(s.dedup_merged_finding_count, 2u);
  EXPECT_EQ(s.correlated_finding_count, 1u);
  EXPECT_EQ(s.original_finding_count, 5u);
  EXPECT_EQ(s.reported_finding_count, 3u);
  // Stage and source counts appear for the list before and after merging: pre-render drops from 3
  // to 1, and post-emit stays at 2.
  EXPECT_EQ(au::to_json_text(au::a11y_observability_summary_value(s)),
            R"({"correlation_index": [{"rule_id": "vd.a11y.structure.single_main", "canonical_stage": "post-emit", )"
            R"("canonical_source": "vellumdex", "canonical_verdict": "fail", "merged_finding_count": 2, )"
            R"("merged_pre_render_count": 2, "merged_stage_counts": {"post-emit": 1, "pre-render": 2}, )"
            R"("merged_source_counts": {"a11y_contract": 2, "vellumdex": 1}}], "original_finding_count": 5, )"
            R"("reported_finding_count": 3, "dedup_event_count": 1, "dedup_merged_finding_count": 2, )"
            R"("correlated_finding_count": 1, "stage_counts": {"post-emit": 2, "pre-render": 1}, )"
            R"("source_counts": {"a11y_contract": 1, "vellumdex": 2}, "original_stage_counts": )"
            R"({"post-emit": 2, "pre-render": 3}, "original_source_counts": {"a11y_contract": 3, "vellumdex": 2}})");
}

// Folding needs exactly one canonical candidate and at least one diagnostic for a rule that takes
// part. In the last row the adapter finding and the one with a capital P in its stage do not count
// as diagnostics, so they are further candidates and the group has no single target.
TEST(A11yFindingDedup, GroupsLeftAlone) {
  const struct {
    const char* name;
    std::vector<A11yVerifierFinding> findings;
  } cases[] = {
      {"empty", {}},
      {"two canonical candidates", {finding(kMain, "pass"), finding(kMain, "pass"), pre(kMain, "fail")}},
      {"pre-render only", {pre(kMain, "fail"), pre(kMain, "warn")}},
      {"other rule", {pre("vd.a11y.ids.duplicate_id", "fail"), finding("vd.a11y.ids.duplicate_id", "pass")}},
      {"other source and stage case are other members",
       {finding(kMain, "pass"), finding(kMain, "fail", "pre-render", "adapter"), pre(kMain, "fail"),
        finding(kMain, "fail", "Pre-render", "a11y_contract")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = au::a11y_dedup_and_correlate_findings(c.findings);
    // The findings are compared in full, so an untouched group must not even have its message
    // trimmed.
    EXPECT_EQ(r.findings, c.findings);
    EXPECT_EQ(r.summary.dedup_event_count, 0u);
    EXPECT_TRUE(r.summary.correlation_index.empty());
    EXPECT_EQ(r.summary.reported_finding_count, c.findings.size());
  }
  // A pre-render finding from another source can itself be the canonical one.
  const auto r = au::a11y_dedup_and_correlate_findings(
      {pre(kMain, "warn"), finding(kMain, "pass", "pre-render", "adapter")});
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(r.findings[0].source, "adapter");
  // The verdict comes from the folded diagnostic, because warn outranks the canonical pass.
  EXPECT_EQ(r.findings[0].verdict, "warn");
  const auto pairs = au::a11y_rule_verdict_pairs(r.findings);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].second, "warn");
}

TEST(A11yBlockingIssues, CandidatesOrderAndCap) {
  // A pass whose rule is not among the gated ones is no candidate at all.
  EXPECT_TRUE(au::build_a11y_blocking_issue_summary({finding("r", "pass")}, {}).as_array().empty());

  std::vector<A11yVerifierFinding> many;
  for (int i = 0; i < 25; ++i) many.push_back(finding("rule." + std::to_string(100 + i), "fail"));
  // The result is capped at 20 entries, so 5 of these 25 distinct failures are dropped.
  EXPECT_EQ(au::build_a11y_blocking_issue_summary(many, {}).as_array().size(), 20u);

  // 21 equal fails take the 20 places; the warn is the 22nd candidate and is never looked at.
  std::vector<A11yVerifierFinding> same(21, finding("a.rule", "fail"));
  for (auto& f : same) f.evidence = {evidence({{"page", "3"}}, "p")};
  same.push_back(finding("b.rule", "warn"));
  // The cap is applied before duplicates are removed. The 20 candidates that fit collapse into one
  // issue, and the freed places are not refilled.
  EXPECT_EQ(au::build_a11y_blocking_issue_summary(same, {}).as_array().size(), 1u);

  auto low_fail = finding("z", "fail");
  low_fail.severity = "low";
  auto critical_warn = finding("a", "warn");
  critical_warn.severity = "critical";
  auto first_b = finding("b", "fail");
  first_b.message = "first";
  auto second_b = finding("b", "fail");
  second_b.message = "second";
  second_b.evidence = {evidence({{"page", "1"}})};
  // The second argument lists rules whose gate failed. It turns the passing finding into a
  // candidate, which is then placed behind the real fails and warns.
  const auto issues = au::build_a11y_blocking_issue_summary(
      {critical_warn, finding("gated", "pass"), second_b, low_fail, first_b, finding("c", "fail")}, {"gated"});
  std::vector<std::string> order;
  for (const auto& v : issues.as_array()) order.push_back(v.find("rule_id")->as_text() + v.find("message")->as_text());
  // Verdict ranks above severity: the low-severity fail z comes before the critical warn a. Among
  // fails, high comes before low. For the two b findings "second" stays ahead of "first", so the
  // message text does not decide the order.
  EXPECT_EQ(order, (std::vector<std::string>{"bsecond", "bfirst", "cMessage \n", "zMessage \n", "aMessage \n",
                                             "gatedMessage \n"}));
  EXPECT_TRUE(issues.as_array().back().find("gate_failed")->as_bool());
  EXPECT_FALSE(issues.as_array().front().find("gate_failed")->as_bool());
}

TEST(A11yBlockingIssues, EvidenceDetailsAndDuplicates) {
  auto full = finding("vd.a11y.html.lang_present_valid", "fail");
  // Details are gathered across evidence items. The blank dom_path in the first item is passed
  // over for the one in the second, "+0" reads as page 0, and the code list is split at commas,
  // trimmed and stripped of empty parts, which leaves a and b.
  full.evidence = {
      evidence({{"dom_path", " "}, {"failure_kind", "metadata_mismatch"}, {"observed_title", "T"}}, "html"),
      evidence({{"dom_path", "html > body"}, {"page", "+0"}, {"suspect_cause_codes", " a, ,b ,"},
                {"observed_lang", "xx"}, {"expected_document_title", "Title"}, {"owner_label", "Card"}},
               "body"),
  };
  const auto issues = au::build_a11y_blocking_issue_summary({full}, {});
  ASSERT_EQ(issues.as_array().size(), 1u);
  // The observed value is "xx" from the second item although the first already offers the title
  // "T", so the language key is preferred over evidence order. No expected language is given, and
  // the expected title fills that field instead.
  EXPECT_EQ(au::to_json_text(issues.as_array()[0]),
            R"({"rule_id": "vd.a11y.html.lang_present_valid", "verdict": "fail", "severity": "high", )"
            R"("message": "Message \n", "stage": "post-emit", "source": "vellumdex", "gate_failed": false, )"
            R"("selector": "html", "dom_path": "html > body", "page": 0, "owner_label": "Card", )"
            R"("suspect_cause_codes": ["a", "b"], "failure_kind": "metadata_mismatch", "observed_value": "xx", )"
            R"("expected_value": "Title", "remediation_hint": "Set document metadata on the Document/PdfEngine )"
            R"(path instead of mutating only emitted HTML."})");

  auto other_kind = full;
  other_kind.evidence = {evidence({{"failure_kind", "missing"}, {"failure_kind", "metadata_mismatch"}})};
  auto blank_selector = finding("r", "fail");
  blank_selector.evidence = {evidence({}, " "), evidence({{"page", " 4"}}, "later")};
  const auto more = au::build_a11y_blocking_issue_summary({other_kind, blank_selector}, {});
  ASSERT_EQ(more.as_array().size(), 2u);
  EXPECT_EQ(more.as_array()[0].find("remediation_hint"), nullptr);
  EXPECT_EQ(more.as_array()[1].find("selector"), nullptr);
  EXPECT_EQ(more.as_array()[1].find("page"), nullptr);

  // These findings share rule, message and selector, so the page alone decides whether two of them
  // are one issue. A missing page is a value of its own and differs from page 1, whereas "2x"
  // cannot be read as a number and is treated like no page.
  const struct {
    const char* name;
    std::vector<std::string> pages;  // "" = no page pair
    std::size_t issues;
  } dup_cases[] = {
      {"same page", {"2", "2"}, 1},
      {"two pages", {"1", "2"}, 2},
      {"page and none", {"1", ""}, 2},
      {"unreadable pages count as missing", {"2x", ""}, 1},
  };
  for (const auto& c : dup_cases) {
    SCOPED_TRACE(c.name);
    std::vector<A11yVerifierFinding> fs;
    for (const auto& p : c.pages) {
      auto f = finding("vd.a11y.ids.duplicate_id", "fail");
      // An empty entry must leave the page pair out completely, because a pair with an empty value
      // would be a different input.
      f.evidence = {evidence(p.empty() ? std::vector<std::pair<std::string, std::string>>{}
                                       : std::vector<std::pair<std::string, std::string>>{{"page", p}},
                             "#x")};
      fs.push_back(f);
    }
    const auto out = au::build_a11y_blocking_issue_summary(fs, {});
    EXPECT_EQ(out.as_array().size(), c.issues);
    EXPECT_EQ(out.as_array()[0].find("remediation_hint")->as_text(),
              "Make IDs unique and update any aria-labelledby/aria-describedby references.");
  }
}
