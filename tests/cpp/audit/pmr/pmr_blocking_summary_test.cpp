/*
 * Checks the summary that lists the audits standing in the way of a release gate. Audits are
 * selected by verdict or by their id being in the failed list, sorted, cut to twenty and then
 * stripped of repeats; each remaining one becomes a JSON object. Its optional fields are looked up
 * in the audit's evidence items and left out when nothing usable is found. The helpers build
 * audits that differ only in what a test varies, and ids_of reduces a result to its order.
 */
#include <gtest/gtest.h>

#include "audit/pmr/pmr_blocking_summary.h"

namespace au = vellumdex::audit;

namespace {

// Severity defaults to high and evidence to none, so audits made with the defaults tie on severity
// and have an empty selector and reference when repeats are looked for.
au::PmrCoreAudit make(std::string id, std::string verdict, std::string severity = "high",
                      std::vector<au::PmrCoreEvidence> evidence = {}) {
  au::PmrCoreAudit a;
  a.audit_id = std::move(id);
  a.category = "document-semantics";
  a.audit_class = "required";
  a.verification_mode = "machine";
  a.severity = std::move(severity);
  a.stage = "post-emit";
  a.source = "vellumdex";
  a.verdict = std::move(verdict);
  a.message = "m";
  a.evidence = std::move(evidence);
  return a;
}

std::vector<std::string> ids_of(const au::Value& list) {
  std::vector<std::string> ids;
  for (const au::Value& e : list.as_array()) ids.push_back(e.find("audit_id")->as_text());
  return ids;
}

au::Value summary(const std::vector<au::PmrCoreAudit>& audits, const std::vector<std::string>& failed = {}) {
  return au::build_pmr_blocking_audit_summary(audits, failed);
}

}  // namespace

TEST(PmrBlockingSummary, SelectsAndOrders) {
  EXPECT_TRUE(summary({make("a", "pass"), make("b", "not_applicable")}).as_array().empty());

  const std::vector<au::PmrCoreAudit> audits{
      make("p.pass_but_failed", "pass"),   make("p.manual", "manual_needed"), make("p.warn", "warn", "low"),
      make("p.fail_high", "fail", "high"), make("p.fail_crit", "fail", "critical"),
      make("p.odd", "broken"),             make("p.ignored", "not_applicable"), make("p.b", "fail", "medium"),
      make("p.a", "fail", "medium"),
  };
  // Verdict is the leading sort key: fail, warn, manual_needed, pass, then unknown ones. That is
  // why the low-severity warn precedes the high-severity manual_needed. Within fail, severity
  // decides, then the id, so p.a comes before p.b although it was added later. The pass is listed
  // only because its id is in the failed list.
  const au::Value list = summary(audits, {"p.pass_but_failed", "p.odd"});
  EXPECT_EQ(ids_of(list), (std::vector<std::string>{"p.fail_crit", "p.fail_high", "p.a", "p.b", "p.warn",
                                                     "p.manual", "p.pass_but_failed", "p.odd"}));
  EXPECT_TRUE(list.as_array()[6].find("gate_failed")->as_bool());
  // The flag reflects the list of failed ids, not the verdict: this audit has the verdict fail but
  // was not named in that list.
  EXPECT_FALSE(list.as_array()[0].find("gate_failed")->as_bool());

  // Equal keys keep their input order.
  std::vector<au::PmrCoreAudit> twins{make("same", "fail", "high", {{{{"n", "1"}}, "s1", std::nullopt}}),
                                      make("same", "fail", "high", {{{{"n", "2"}}, "s2", std::nullopt}})};
  const au::Value kept = summary(twins);
  ASSERT_EQ(kept.as_array().size(), 2u);  // different selectors: both kept
  EXPECT_EQ(kept.as_array()[0].find("selector")->as_text(), "s1");
}

TEST(PmrBlockingSummary, TwentyPlacesAndRepeatsUseThemUp) {
  std::vector<au::PmrCoreAudit> audits;
  for (int i = 0; i < 25; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "p.%02d", i);
    audits.push_back(make(id, "fail"));
  }
  EXPECT_EQ(summary(audits).as_array().size(), 20u);
  audits[1].audit_id = "p.00";  // a repeat of the first at the same (empty) place
  const au::Value list = summary(audits);
  // The cut comes before the removal of repeats. The twenty places go to p.00 twice and p.02 to
  // p.19, and dropping one p.00 leaves 19; in the opposite order p.20 would have moved up.
  ASSERT_EQ(list.as_array().size(), 19u);
  EXPECT_EQ(ids_of(list).back(), "p.19");  // the 21st audit is still not listed
}

TEST(PmrBlockingSummary, EvidenceLookups) {
  au::PmrCoreEvidence first;
  first.selector = "   ";
  // The blank page is passed over, so the page is taken from the second item, while dom_path is
  // found here. The codes are split at commas, trimmed and stripped of empty parts, leaving a and
  // b.
  first.values = {{"page", " "}, {"dom_path", "html>body>p"}, {"suspect_cause_codes", " a , ,b "}};
  au::PmrCoreEvidence second;
  second.selector = "p.real";
  second.diagnostic_ref = "pagination_trace_summary.page_count";
  second.values = {{"page", "3"}, {"component", "c"},  {"role", "r"},  {"tag", "p"},
                   {"id", "i"},   {"classes", "x y"}, {"owner_label", "L"}, {"owner_source", "S"},
                   {"observed_title", "T"}, {"expected_document_lang", "fr"}, {"failure_kind", "none"}};
  const au::Value list = summary({make("pmr.x", "fail", "high", {first, second}),
                                  make("pmr.x", "fail", "high", {first})});
  // The blank first selector counts as none (later items are not consulted), so the dedup key is
  // "pmr.x||<ref>" for the first and "pmr.x||" for the second: both are kept.
  ASSERT_EQ(list.as_array().size(), 2u);
  const au::Value& e = list.as_array()[0];
  EXPECT_EQ(au::to_json_text(e),
            "{\"audit_id\": \"pmr.x\", \"category\": \"document-semantics\", \"class\": \"required\", "
            "\"verdict\": \"fail\", \"severity\": \"high\", \"message\": \"m\", \"stage\": \"post-emit\", "
            "\"source\": \"vellumdex\", \"gate_failed\": false, \"dom_path\": \"html>body>p\", \"page\": 3, "
            "\"component\": \"c\", \"role\": \"r\", \"tag\": \"p\", \"id\": \"i\", \"classes\": \"x y\", "
            "\"owner_label\": \"L\", \"owner_source\": \"S\", \"suspect_cause_codes\": [\"a\", \"b\"], "
            "\"diagnostic_ref\": \"pagination_trace_summary.page_count\", \"failure_kind\": \"none\", "
            "\"observed_value\": \"T\", \"expected_value\": \"fr\"}");

  struct PageCase {
    std::vector<std::string> values;
    std::optional<std::uint64_t> page;
  };
  // The first non-blank value is chosen before it is parsed, so "3a" yields no page even though
  // "4" follows. A leading plus is accepted, but not a minus, a space or a plus alone. The largest
  // 64-bit value is kept, and one more is rejected instead of wrapping round.
  for (const PageCase& c : {PageCase{{"3a", "4"}, std::nullopt}, PageCase{{"+12"}, 12}, PageCase{{"-1"}, std::nullopt},
                            PageCase{{" 5"}, std::nullopt}, PageCase{{"18446744073709551615"}, UINT64_MAX},
                            PageCase{{"18446744073709551616"}, std::nullopt}, PageCase{{"+"}, std::nullopt}}) {
    au::PmrCoreEvidence ev;
    for (const auto& v : c.values) ev.values.emplace_back("page", v);
    const au::Value one = summary({make("pmr.p", "fail", "high", {ev})});
    const au::Value* page = one.as_array()[0].find("page");
    SCOPED_TRACE(c.values[0]);
    if (c.page) {
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->as_uint(), *c.page);
    } else {
      EXPECT_EQ(page, nullptr);
    }
  }
  au::PmrCoreEvidence commas;
  commas.values = {{"suspect_cause_codes", " , ,"}};
  // When every part between the commas is blank, the key is left out instead of holding an empty
  // array.
  EXPECT_EQ(summary({make("pmr.c", "fail", "high", {commas})}).as_array()[0].find("suspect_cause_codes"), nullptr);
}

TEST(PmrBlockingSummary, RemediationHints) {
  const auto with_kind = [](std::string id, std::string kind) {
    return make(std::move(id), "fail", "high", {{{{"failure_kind", std::move(kind)}}, std::nullopt, std::nullopt}});
  };
  const std::string metadata_hint =
      "Set document metadata on the Document/PdfEngine path instead of patching only emitted HTML.";
  struct Case {
    au::PmrCoreAudit audit;
    std::optional<std::string> hint;
  };
  // The metadata hint needs both a matching id and the kind metadata_mismatch: the language audit
  // with "missing" gets none, nor does the forms audit with the right kind. The page count hint
  // depends on neither evidence nor a failure kind.
  for (const Case& c :
       {Case{with_kind("pmr.doc.lang_present_valid", "missing"), std::nullopt},
        Case{with_kind("pmr.doc.lang_present_valid", "metadata_mismatch"), metadata_hint},
        Case{with_kind("pmr.doc.title_present_nonempty", "metadata_mismatch"), metadata_hint},
        Case{with_kind("pmr.forms.id_ref_integrity", "metadata_mismatch"), std::nullopt},
        Case{make("pmr.layout.page_count_target", "manual_needed"),
             "Inspect pagination trace ownership and page-break attribution to find the first overflowing "
             "authored region."}}) {
    SCOPED_TRACE(c.audit.audit_id);
    // Kept in a named variable because find returns a pointer into it, which is read further down.
    const au::Value list = summary({c.audit});
    const au::Value* hint = list.as_array().at(0).find("remediation_hint");
    if (c.hint) {
      ASSERT_NE(hint, nullptr);
      EXPECT_EQ(hint->as_text(), *c.hint);
    } else {
      EXPECT_EQ(hint, nullptr);
    }
  }
}
