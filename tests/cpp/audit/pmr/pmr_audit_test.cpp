/*
 * Checks the fixed table of PMR audit definitions and the function that appends audit records
 * based on it. The table is compared row by row with the registry, then lookup by id is tested,
 * and finally records are pushed and their fields traced to their origin. A pushed record combines
 * the caller's mode, verdict, scored flag and texts with the category, class, severity, stage and
 * weight of its definition, so an id without a definition cannot produce one.
 */
#include <gtest/gtest.h>

#include "audit/contract/contract_metadata.h"
#include "audit/contract/gate_levels.h"
#include "audit/contract/pmr_audit_defs.h"
#include "audit/pmr/pmr_audit_record.h"

namespace ac = vellumdex::audit_contract;
namespace au = vellumdex::audit;

TEST(PmrAuditDefs, TableAgreesWithTheRegistryAndTheGateDefaults) {
  // The definitions are a constant of their own; keep them and the registry's audit rows in step.
  const auto defs = ac::pmr_audit_defs();
  ASSERT_EQ(defs.size(), 13u);
  // Advances only on audit rows, so both lists must hold the same audits in the same order,
  // whatever other kinds of entry lie between them.
  std::size_t row = 0;
  for (const auto& entry : ac::audit_registry_value()["entries"]) {
    if (entry["kind"] != "audit") continue;
    // Stops before an extra registry row could index past the table; the final check on row
    // catches the opposite case, a registry with too few.
    ASSERT_LT(row, defs.size());
    const ac::PmrAuditDef& def = defs[row++];
    SCOPED_TRACE(def.id);
    EXPECT_EQ(entry["id"], def.id);
    EXPECT_EQ(entry["category"], def.category);
    EXPECT_EQ(entry["class"], def.audit_class);
    EXPECT_EQ(entry["verification_mode"], def.verification_mode);
    EXPECT_EQ(entry["severity"], def.severity);
    EXPECT_EQ(entry["stage"], def.stage);
    EXPECT_EQ(entry["weight"].get<double>(), def.weight);
    EXPECT_EQ(entry["scored"].get<bool>(), def.scored);
    EXPECT_EQ(entry["default_gate_level"], ac::pmr_effective_gate_level("", def.id));
    // Compares addresses, not contents: lookup must return the table's own element. A duplicated
    // id would fail here, as one lookup cannot return two rows.
    EXPECT_EQ(ac::pmr_audit_def(def.id), &def);
  }
  EXPECT_EQ(row, 13u);
}

TEST(PmrAuditDefs, LookupIsExact) {
  EXPECT_EQ(ac::pmr_audit_def("pmr.layout.page_count"), nullptr);  // a proper prefix of a real id
  EXPECT_EQ(ac::pmr_audit_def("PMR.DOC.LANG_PRESENT_VALID"), nullptr);
  EXPECT_EQ(ac::pmr_audit_def(" pmr.doc.lang_present_valid"), nullptr);
  EXPECT_EQ(ac::pmr_audit_def(""), nullptr);
}

TEST(PmrAuditPush, ScoresAndCopiedFields) {
  const struct {
    const char* id;
    const char* mode;
    const char* verdict;
    bool scored;
    std::optional<double> score;
  } cases[] = {
      {"pmr.doc.lang_present_valid", "machine", "fail", true, 0.0},
      {"pmr.layout.page_count_target", "machine", "warn", true, 0.5},
      {"pmr.doc.title_present_nonempty", "machine", "pass", true, 1.0},
      {"pmr.artifacts.linked_css_reference", "machine", "pass", false, std::nullopt},
      {"pmr.artifacts.linked_css_reference", "machine", "fail", false, std::nullopt},
      {"pmr.layout.overflow_none", "machine", "manual_needed", true, std::nullopt},
      {"pmr.cav.document_only_content", "machine", "not_applicable", true, std::nullopt},
      {"pmr.doc.lang_present_valid", "machine", "Pass", true, std::nullopt},
      {"pmr.tables.semantic_table_headers", "manual", "pass", true, 1.0},
  };
  std::vector<au::PmrCoreAudit> audits;
  for (const auto& c : cases) {
    au::PmrCoreEvidence evidence;
    // The key is repeated on purpose: values is a list of pairs, and both must survive the push.
    evidence.values = {{"page_count", "3"}, {"page_count", "4"}};
    evidence.diagnostic_ref = "pagination_trace_summary.page_count";
    ASSERT_TRUE(au::pmr_push_contract_audit(audits, c.id, c.mode, c.verdict, c.scored, "msg", {evidence}, "hint")
                    .ok());
  }
  ASSERT_EQ(audits.size(), std::size(cases));
  for (std::size_t i = 0; i < audits.size(); ++i) {
    const auto& a = audits[i];
    const auto& c = cases[i];
    SCOPED_TRACE(std::string(c.id) + " " + c.verdict);
    // Not null here, because pushing an id without a definition returns an error and would have
    // ended the test in the loop above.
    const ac::PmrAuditDef* def = ac::pmr_audit_def(c.id);
    EXPECT_EQ(a.audit_id, c.id);  // push order kept
    EXPECT_EQ(a.score, c.score);
    EXPECT_EQ(a.verification_mode, c.mode);
    EXPECT_EQ(a.verdict, c.verdict);
    EXPECT_EQ(a.scored, c.scored);
    EXPECT_EQ(a.source, "vellumdex");
    EXPECT_EQ(a.category, def->category);
    EXPECT_EQ(a.audit_class, def->audit_class);
    EXPECT_EQ(a.severity, def->severity);
    EXPECT_EQ(a.stage, def->stage);
    EXPECT_EQ(a.weight, def->weight);
    EXPECT_EQ(a.message, "msg");
    EXPECT_EQ(a.fix_hint, "hint");
    ASSERT_EQ(a.evidence.size(), 1u);
    EXPECT_EQ(a.evidence[0].values.size(), 2u);
  }
}

TEST(PmrAuditPush, MissingDefinitionAppendsNothing) {
  std::vector<au::PmrCoreAudit> audits;
  auto result = au::pmr_push_contract_audit(audits, "pmr.layout.page_count", "machine", "pass", true, "m", {},
                                            std::nullopt);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().payload(), "missing PMR audit contract definition for pmr.layout.page_count");
  // The lookup failure must leave the caller's list untouched, with no half-filled record.
  EXPECT_TRUE(audits.empty());
}
