/*
 * Feeds lists of (rule id, verdict) pairs to the WCAG and Section 508 coverage functions and
 * checks the counts that come back. An implemented entry is evaluated once a pair names a rule
 * mapped to it, and pending until then; its result bucket is the worst verdict gathered from its
 * rules. The Section 508 summary adds 6 specific entries to the 43 inherited from WCAG, so one
 * pair can move both summaries. The ranking behind the buckets is also checked alone through
 * worst_verdict.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audit/a11y/a11y_coverage.h"
#include "audit/contract/coverage_summary.h"

namespace ac = vellumdex::audit_contract;
using Pairs = std::vector<ac::RuleVerdictPair>;
using Counts = ac::CoverageResultCounts;

TEST(CoverageSummary, NoPairsLeavesEveryImplementedEntryPending) {
  const auto wcag = ac::wcag20aa_coverage_from_rule_verdicts({});
  EXPECT_EQ(wcag.registry_id, "wcag20aa_registry.v1");
  EXPECT_EQ(wcag.registry_version, 1u);
  EXPECT_EQ(wcag.wcag_version, "2.0");
  EXPECT_EQ(wcag.target_level, "AA");
  EXPECT_EQ(wcag.total_entries, 43u);
  EXPECT_EQ(wcag.success_criteria_total, 38u);
  EXPECT_EQ(wcag.conformance_requirements_total, 5u);
  EXPECT_EQ(wcag.mapped_entry_count, 43u);
  EXPECT_EQ(wcag.mapped_success_criteria_count, 38u);
  EXPECT_EQ(wcag.mapped_conformance_requirement_count, 5u);
  // Evaluated and pending entries add up to this count, here 0 + 43; the later tests keep the same
  // sum.
  EXPECT_EQ(wcag.implemented_mapped_entry_count, 43u);
  EXPECT_EQ(wcag.implemented_mapped_entry_evaluated_count, 0u);
  EXPECT_EQ(wcag.implemented_mapped_entry_pending_count, 43u);
  EXPECT_EQ(wcag.supporting_only_mapped_entry_count, 0u);
  EXPECT_EQ(wcag.planned_only_mapped_entry_count, 0u);
  EXPECT_EQ(wcag.unmapped_entry_count, 0u);
  // Pending entries go into no bucket, not even the unknown one.
  EXPECT_EQ(wcag.implemented_mapped_result_counts, Counts{});

  const auto s508 = ac::section508_html_coverage_from_rule_verdicts({});
  EXPECT_EQ(s508.registry_id, "section508_html_registry.v1");
  EXPECT_EQ(s508.profile_id, "section508.revised.e205.html");
  // The 6 specific entries plus the 43 inherited ones; the evaluated and pending counts below add
  // up in the same way.
  EXPECT_EQ(s508.total_entries, 49u);
  EXPECT_EQ(s508.specific_entries_total, 6u);
  EXPECT_EQ(s508.inherited_wcag_entries_total, 43u);
  EXPECT_EQ(s508.mapped_entry_count, 49u);
  EXPECT_EQ(s508.implemented_mapped_entry_count, 49u);
  EXPECT_EQ(s508.implemented_mapped_entry_evaluated_count, 0u);
  EXPECT_EQ(s508.implemented_mapped_entry_pending_count, 49u);
  EXPECT_EQ(s508.unmapped_entry_count, 0u);
  EXPECT_EQ(s508.specific_mapped_entry_count, 6u);
  EXPECT_EQ(s508.specific_implemented_mapped_entry_count, 6u);
  EXPECT_EQ(s508.specific_implemented_mapped_entry_evaluated_count, 0u);
  EXPECT_EQ(s508.specific_implemented_mapped_entry_pending_count, 6u);
  EXPECT_EQ(s508.specific_unmapped_entry_count, 0u);
  EXPECT_EQ(s508.inherited_wcag_registry_id, "wcag20aa_registry.v1");
  EXPECT_EQ(s508.inherited_wcag_implemented_mapped_entry_count, 43u);
  EXPECT_EQ(s508.inherited_wcag_implemented_mapped_entry_evaluated_count, 0u);
  EXPECT_EQ(s508.inherited_wcag_unmapped_entry_count, 0u);
}

TEST(CoverageSummary, OneFailingRuleEvaluatesEveryEntryMappingIt) {
  // Counts are per entry and not per pair: one pair reaches three entries, so 43 - 3 = 40 stay
  // pending for WCAG and 49 - 3 = 46 for Section 508.
  const Pairs pairs{{"vd.a11y.ids.duplicate_id", "fail"}};
  const auto wcag = ac::wcag20aa_coverage_from_rule_verdicts(pairs);
  EXPECT_EQ(wcag.implemented_mapped_entry_evaluated_count, 3u);  // 1.3.1, 4.1.1, 4.1.2
  EXPECT_EQ(wcag.implemented_mapped_entry_pending_count, 40u);
  EXPECT_EQ(wcag.implemented_mapped_result_counts, (Counts{.fail = 3}));

  const auto s508 = ac::section508_html_coverage_from_rule_verdicts(pairs);
  EXPECT_EQ(s508.implemented_mapped_entry_evaluated_count, 3u);
  EXPECT_EQ(s508.implemented_mapped_entry_pending_count, 46u);
  EXPECT_EQ(s508.implemented_mapped_result_counts, (Counts{.fail = 3}));
  // None of the six specific entries maps this rule, so all three results come from the inherited
  // part.
  EXPECT_EQ(s508.specific_implemented_mapped_entry_evaluated_count, 0u);
  EXPECT_EQ(s508.specific_implemented_mapped_entry_pending_count, 6u);
  EXPECT_EQ(s508.inherited_wcag_implemented_mapped_entry_evaluated_count, 3u);
}

TEST(CoverageSummary, BucketsFollowTheWorstGatheredVerdict) {
  struct Case {
    const char* name;
    Pairs pairs;
    uint64_t evaluated;
    Counts counts;
  };
  // Ids are trimmed, Unicode spaces included, but verdicts must match exactly: "FAIL" lands in the
  // unknown bucket and still makes its two entries evaluated. Since unknown ranks below "pass",
  // adding a "pass" for the same rule turns both entries to pass. An id that no entry maps is
  // ignored without an error.
  const Case cases[] = {
      // 1.3.1 gathers pass + warn -> warn; 2.4.1 only pass.
      {"worst of two rules",
       {{"vd.a11y.structure.single_main", "pass"}, {"pmr.tables.semantic_table_headers", "warn"}},
       2,
       {.pass = 1, .warn = 1}},
      // That mapping is only planned, so its verdicts are never gathered.
      {"planned mapping", {{"vd.a11y.tables.semantic_headers", "fail"}}, 0, {}},
      {"ids are trimmed", {{" \t\u00a0vd.a11y.structure.single_main\u2003\n", "pass"}}, 2, {.pass = 2}},
      {"blank ids are dropped", {{"", "fail"}, {" \u3000 ", "fail"}}, 0, {}},
      {"verdicts are not folded", {{"vd.a11y.structure.single_main", "FAIL"}}, 2, {.unknown = 2}},
      {"unknown ranks lowest",
       {{"vd.a11y.structure.single_main", "FAIL"}, {"vd.a11y.structure.single_main", "pass"}},
       2,
       {.pass = 2}},
      {"empty verdict", {{"vd.a11y.structure.single_main", ""}}, 2, {.unknown = 2}},
      {"unmapped rule", {{"vd.a11y.no.such_rule", "fail"}}, 0, {}},
  };
  for (const auto& c : cases) {
    const auto wcag = ac::wcag20aa_coverage_from_rule_verdicts(c.pairs);
    EXPECT_EQ(wcag.implemented_mapped_entry_evaluated_count, c.evaluated) << c.name;
    // Whatever the verdicts are, an entry that is not evaluated has to remain pending.
    EXPECT_EQ(wcag.implemented_mapped_entry_pending_count, 43u - c.evaluated) << c.name;
    EXPECT_EQ(wcag.implemented_mapped_result_counts, c.counts) << c.name;
  }
}

TEST(CoverageSummary, SpecificEntriesAddToTheInheritedCounts) {
  // The first rule is mapped by two specific entries and the second by three inherited ones, which
  // gives 2 + 3 = 5 evaluated entries and leaves 6 - 2 = 4 specific ones pending.
  const Pairs pairs{{"vd.a11y.claim.section508.non_web_document_exceptions_html_seed", "manual_needed"},
                    {"vd.a11y.ids.duplicate_id", "pass"}};
  const auto s508 = ac::section508_html_coverage_from_rule_verdicts(pairs);
  EXPECT_EQ(s508.specific_implemented_mapped_entry_evaluated_count, 2u);
  EXPECT_EQ(s508.specific_implemented_mapped_entry_pending_count, 4u);
  EXPECT_EQ(s508.implemented_mapped_entry_evaluated_count, 5u);
  // The buckets add up to the evaluated count, 3 + 2 = 5.
  EXPECT_EQ(s508.implemented_mapped_result_counts, (Counts{.pass = 3, .manual_needed = 2}));

  // The finding-record form reads only the rule id and the verdict.
  std::vector<vellumdex::audit::A11yVerifierFinding> findings(2);
  findings[0].rule_id = pairs[0].first;
  findings[0].verdict = pairs[0].second;
  // A filled message must not make the result differ from the one built from bare pairs.
  findings[0].message = "ignored";
  findings[1].rule_id = pairs[1].first;
  findings[1].verdict = pairs[1].second;
  EXPECT_EQ(vellumdex::audit::section508_html_coverage_from_findings(findings), s508);
}

TEST(CoverageSummary, WorstVerdictKeepsTheEarliestOfEqualRank) {
  // No verdicts gives no value, which stays distinct from an unknown verdict.
  EXPECT_EQ(ac::worst_verdict({}), std::nullopt);
  // "fail" wins from the middle of the list, so rank decides before position does.
  const std::vector<std::string> mixed{"pass", "warn", "fail", "warn"};
  EXPECT_EQ(ac::worst_verdict(mixed), "fail");
  // Neither spelling is a known verdict, so they tie at the lowest rank; the first comes back as
  // written and is not renamed to "unknown".
  const std::vector<std::string> unranked{"FAIL", "Pass"};
  EXPECT_EQ(ac::worst_verdict(unranked), "FAIL");
  // "manual_needed" outranks both the "not_applicable" before it and the unranked "x" after it.
  const std::vector<std::string> ties{"not_applicable", "manual_needed", "x", "manual_needed"};
  EXPECT_EQ(ac::worst_verdict(ties), "manual_needed");
}
