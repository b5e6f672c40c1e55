/*
 * Tests the paged-media audits in two layers: whole runs through
 * `verify_paged_media_rank_html_core`, which parses HTML text, and narrow runs through the local
 * `run` helper, which hands hand-built facts straight to `run_pmr_audits`. Most tests edit one
 * fact or input of an otherwise plain document, look an audit up by id with `audit_of`, and
 * compare its verdict, message and evidence pairs. The closing tests feed audits or made-up
 * category rows to the scoring and gate functions, so rounding, bands and error levels are checked
 * apart from parsing. Evidence is compared as an ordered list of pairs, so a change in key order
 * breaks these tests as surely as a changed value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audit/contract/pmr_audit_defs.h"
#include "audit/pmr/pmr_core.h"
#include "audit/pmr/pmr_scoring.h"

namespace au = vellumdex::audit;
namespace ac = vellumdex::audit_contract;

namespace {

// This text has a language, a title and one paragraph, but no stylesheet link, table or signature
// wording. Those gaps matter: they produce the linked-CSS warning and the not-applicable audits
// that the coverage counts below rely on.
constexpr const char* kCleanHtml =
    "<!doctype html><html lang=\"en\"><head><title>Quarterly statement</title></head>"
    "<body><p>Balance carried forward.</p></body></html>";

// Throws when the id is absent instead of returning a fallback, so a renamed audit fails the test
// that asked for it. The result refers into the report, which has to outlive it.
const au::PmrCoreAudit& audit_of(const au::PmrCoreReport& r, std::string_view id) {
  for (const auto& a : r.audits) {
    if (a.audit_id == id) return a;
  }
  throw std::runtime_error("no audit " + std::string(id));
}

// The result points into the caller's vector. A temporary vector works only while the full
// expression that created it is running, which is why tests that keep the reference first store
// the vector in a named variable.
const au::PmrCoreAudit& audit_of(const std::vector<au::PmrCoreAudit>& audits, std::string_view id) {
  for (const auto& a : audits) {
    if (a.audit_id == id) return a;
  }
  throw std::runtime_error("no audit " + std::string(id));
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A document with a valid language and a title, nothing else of note.
au::A11yVerifierFacts clean_facts() {
  au::A11yVerifierFacts f;
  // The language is held twice. The language audit follows `lang_as_written`: the cases below
  // change that field alone, leave this one at "en", and still see the verdict change.
  f.lang = "en";
  f.lang_as_written = "en";
  f.title = "Statement";
  f.body_text = "Balance carried forward.";
  return f;
}

// Puts the facts first and gives the rest defaults, so a test names only what it varies; note that
// the argument order differs from `run_pmr_audits`. The default HTML is non-empty because the HTML
// artifact audit falls back to the text when no byte count is given.
std::vector<au::PmrCoreAudit> run(const au::A11yVerifierFacts& facts, const au::PmrCoreInputs& in = {},
                                  std::string_view profile = "strict", const au::PmrExpectedMetadata& meta = {},
                                  std::string_view html = "<p>x</p>") {
  return au::run_pmr_audits(facts, meta, html, profile, in);
}

}  // namespace

TEST(PmrCore, TitleMismatchScoresEightySixAndFailsTheGateTwice) {
  // Only a title is expected. It differs from the DOM title, so the title audit fails and the
  // metadata persistence audit, which depends on it, fails as well.
  const au::PmrCoreReport r =
      au::verify_paged_media_rank_html_core({std::nullopt, "Annual statement"}, kCleanHtml, "strict", "error", {});
  ASSERT_EQ(r.categories.size(), 5u);
  EXPECT_EQ(r.categories[0].id, "document-semantics");
  // The category loses 70 points while the total below loses 14, so with the other four categories
  // at 100 this one carries a fifth of the overall weight.
  EXPECT_EQ(r.categories[0].score, 30.0);
  EXPECT_EQ(r.score, 86.0);
  EXPECT_EQ(r.raw_score, r.score);
  EXPECT_EQ(r.band, "good");
  EXPECT_EQ(r.gate.error_count, 2u);
  // One wrong title gives two gate errors. The ids are expected in this order, title before
  // persistence.
  EXPECT_EQ(r.gate.failed_audit_ids,
            (std::vector<std::string>{"pmr.doc.title_present_nonempty", "pmr.doc.metadata_engine_persistence"}));
  EXPECT_FALSE(r.gate.ok);
  EXPECT_EQ(r.profile, "strict");
  EXPECT_EQ(r.mode, "error");
  EXPECT_EQ(r.facts.title, "Quarterly statement");
  const auto& title = audit_of(r, "pmr.doc.title_present_nonempty");
  EXPECT_EQ(title.message,
            "Document title is present in the emitted DOM, but engine metadata persistence mismatched (observed "
            "DOM=Quarterly statement, expected metadata=Annual statement).");
}

// Runs the same clean document with different review-queue sizes. Only the confidence and the
// manual debt may move; score, band, gate and coverage counts have to stay the same in each row.
TEST(PmrCore, CleanDocumentConfidenceAndReviewQueueDebt) {
  struct Case {
    std::optional<std::int64_t> review_items;
    double confidence;
    std::uint64_t item_count;
    std::size_t debt_items;
  };
  // The confidences fit a penalty of 3 points per item, capped at 25: 7 items take 95.05 to 74.05,
  // while 9 items would cost 27 but stop at 70.05. Absent, zero and negative counts cost nothing.
  // The largest 64-bit value guards the cap against overflow in the multiplication.
  for (const Case& c : {Case{std::nullopt, 95.05, 0, 0}, Case{0, 95.05, 0, 0}, Case{-3, 95.05, 0, 0},
                        Case{7, 74.05, 7, 1}, Case{9, 70.05, 9, 1},
                        Case{std::numeric_limits<std::int64_t>::max(), 70.05,
                             static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()), 1}}) {
    // The placeholder -999 keeps the absent case apart from the real values 0 and -3 in a failure
    // trace.
    SCOPED_TRACE(c.review_items.value_or(-999));
    au::PmrCoreInputs in;
    in.review_queue_items = c.review_items;
    const au::PmrCoreReport r = au::verify_paged_media_rank_html_core({}, kCleanHtml, "strict", "error", in);
    EXPECT_EQ(r.score, 100.0);
    EXPECT_EQ(r.band, "excellent");
    EXPECT_DOUBLE_EQ(r.confidence, c.confidence);
    // Exact equality on purpose: rounding the reported confidence again must change nothing, which
    // shows that it was already rounded to two decimals.
    EXPECT_EQ(r.confidence, au::pmr_two_decimals(r.confidence));
    EXPECT_EQ(r.manual_debt_item_count, c.item_count);
    // However many items are queued, they share a single debt entry. An assertion is needed here
    // because element 0 is read next.
    ASSERT_EQ(r.manual_debt.size(), c.debt_items);
    if (c.debt_items == 1) {
      EXPECT_EQ(r.manual_debt[0].id, "manual.transcription_quality.review_queue");
      EXPECT_EQ(r.manual_debt[0].reason,
                std::to_string(*c.review_items) + " review-queue item(s) require human verification.");
      EXPECT_EQ(r.manual_debt[0].severity, "medium");
      EXPECT_FALSE(r.manual_debt[0].category);
    }
    EXPECT_TRUE(r.gate.ok);
    EXPECT_EQ(r.gate.warn_count, 1u);  // the linked-CSS warn; manual_needed never touches the gate
    EXPECT_EQ(audit_of(r, "pmr.doc.metadata_engine_persistence").verdict, "manual_needed");
    EXPECT_EQ(audit_of(r, "pmr.doc.metadata_engine_persistence").verification_mode, "manual");
    EXPECT_EQ(audit_of(r, "pmr.layout.page_count_target").verdict, "manual_needed");
    EXPECT_EQ(audit_of(r, "pmr.artifacts.linked_css_reference").verdict, "warn");
    // Coverage: strict without tables leaves tables, signatures and CAV not applicable.
    EXPECT_EQ(r.evaluated_audit_count, 13u);
    // 13 evaluated audits minus the three not-applicable ones leaves 10. Taking away the two that
    // need manual work and the unscored linked-CSS warning leaves the 7 scored ones below.
    EXPECT_EQ(r.applicable_audit_count, 10u);
    EXPECT_EQ(r.scored_audit_count, 7u);
    EXPECT_EQ(r.manual_needed_count, 2u);
    EXPECT_EQ(r.not_evaluated_audit_count, 0u);
    EXPECT_EQ(r.manual_debt_high_risk_count, 0u);
    // No audit was counted in this category, yet it reports full score and confidence, so an empty
    // category does not pull the total down.
    const au::PmrCoreCategory& reading = r.categories[1];
    EXPECT_EQ(reading.id, "reading-order-structure");
    EXPECT_EQ(reading.score, 100.0);
    EXPECT_EQ(reading.confidence, 100.0);
    EXPECT_EQ(reading.audit_count + reading.fail_count + reading.warn_count, 0u);
  }
}

// Position is part of the contract: callers may index the audits by their place in the definition
// table, so an audit that does not apply still has to appear in its slot.
TEST(PmrCore, ThirteenAuditsInTableOrderWhateverTheInput) {
  // These values push as many audits as possible off their passing path: a negative overflow
  // count, known losses, differing page counts and empty artifacts.
  au::PmrCoreInputs loud;
  loud.overflow_count = -1;
  loud.known_loss_count = 4;
  loud.source_page_count = 2;
  loud.render_page_count = 3;
  loud.html_bytes = 0;
  loud.css_bytes = 0;
  for (const auto& [html, profile, in] :
       {std::tuple<std::string, std::string, au::PmrCoreInputs>{"", "", {}},
        {kCleanHtml, "CAV", loud},
        {"<table><tr><th>a</th></tr></table><p>signed debug log</p>", "transactional", loud}}) {
    const au::PmrCoreReport r = au::verify_paged_media_rank_html_core({"en", "x"}, html, profile, "error", in);
    const auto defs = ac::pmr_audit_defs();
    ASSERT_EQ(r.audits.size(), defs.size());
    // Compares slot by slot, so a swapped pair fails even though the total count would still
    // match.
    for (std::size_t i = 0; i < defs.size(); ++i) EXPECT_EQ(r.audits[i].audit_id, defs[i].id);
    EXPECT_EQ(r.evaluated_audit_count, 13u);
  }
}

// Covers the two audits that judge both presence in the DOM and agreement with expected metadata.
// The failure kind tells these reasons apart, since the verdict alone is "fail" for each of them.
TEST(PmrAudits, LanguageAndTitleOutcomes) {
  struct Case {
    std::optional<std::string> dom_lang;
    std::optional<std::string> expected_lang;
    const char* verdict;
    const char* kind;
  };
  // Nothing is trimmed, so " en" is invalid, and a hyphen at either end or an underscore is
  // rejected, yet the empty middle part of "en--x-1" is accepted. Comparison with the expected
  // language is case-sensitive: "en-GB" against "en-gb" is a mismatch. In the last row a missing
  // language is reported as missing, not as a mismatch.
  for (const Case& c : {Case{std::nullopt, std::nullopt, "fail", "missing"},
                        Case{"", std::nullopt, "fail", "invalid"},
                        Case{" en", std::nullopt, "fail", "invalid"},
                        Case{"-en", std::nullopt, "fail", "invalid"},
                        Case{"en-", std::nullopt, "fail", "invalid"},
                        Case{"en_GB", std::nullopt, "fail", "invalid"},
                        Case{"en--x-1", std::nullopt, "pass", "none"},
                        Case{"en-GB", "en-GB", "pass", "none"},
                        Case{"en-GB", "en-gb", "fail", "metadata_mismatch"},
                        Case{std::nullopt, "en", "fail", "missing"}}) {
    SCOPED_TRACE(c.dom_lang.value_or("<absent>") + " / " + c.expected_lang.value_or("<absent>"));
    au::A11yVerifierFacts f = clean_facts();
    f.lang_as_written = c.dom_lang;
    const auto audits = run(f, {}, "strict", {c.expected_lang, std::nullopt});
    const auto& a = audit_of(audits, "pmr.doc.lang_present_valid");
    EXPECT_EQ(a.verdict, c.verdict);
    ASSERT_EQ(a.evidence.size(), 1u);
    EXPECT_EQ(a.evidence[0].selector, "html");
    // An absent language is written to the evidence as an empty string, just like an empty
    // attribute. Only the failure kind, "missing" or "invalid", separates the two.
    const std::string l = c.dom_lang.value_or("");
    const std::string e = c.expected_lang.value_or("");
    EXPECT_EQ(a.evidence[0].values,
              (Pairs{{"lang", l}, {"observed_lang", l}, {"expected_document_lang", e}, {"failure_kind", c.kind}}));
    // The expected text contains the literal values of the one mismatch row, so a second mismatch
    // row would need its own message.
    if (std::string_view(c.kind) == "metadata_mismatch") {
      EXPECT_EQ(a.message, "HTML lang is present and valid in the emitted DOM, but engine metadata persistence "
                           "mismatched (observed DOM=en-GB, expected metadata=en-gb).");
    }
  }

  struct TitleCase {
    std::string dom_title;
    std::optional<std::string> expected;
    const char* verdict;
    const char* kind;
    const char* message;
  };
  // The last row differs by a single trailing space, which shows that titles are compared exactly,
  // without trimming. A title that is present passes when no expectation is given.
  for (const TitleCase& c :
       {TitleCase{"", std::nullopt, "fail", "missing", "Document title is missing or empty."},
        TitleCase{"Report", std::nullopt, "pass", "none", "Document title is present and non-empty."},
        TitleCase{"Report", "Report", "pass", "none", "Document title is present and non-empty."},
        TitleCase{"Report", "Report ", "fail", "metadata_mismatch",
                  "Document title is present in the emitted DOM, but engine metadata persistence mismatched "
                  "(observed DOM=Report, expected metadata=Report )."}}) {
    SCOPED_TRACE(c.dom_title);
    au::A11yVerifierFacts f = clean_facts();
    f.title = c.dom_title;
    const auto audits = run(f, {}, "strict", {std::nullopt, c.expected});
    const auto& a = audit_of(audits, "pmr.doc.title_present_nonempty");
    EXPECT_EQ(a.verdict, c.verdict);
    EXPECT_EQ(a.message, c.message);
    ASSERT_EQ(a.evidence.size(), 1u);
    EXPECT_EQ(a.evidence[0].selector, "head > title");
    EXPECT_EQ(a.evidence[0].values, (Pairs{{"title", c.dom_title},
                                           {"observed_title", c.dom_title},
                                           {"expected_document_title", c.expected.value_or("")},
                                           {"failure_kind", c.kind}}));
  }
}

TEST(PmrAudits, MetadataPersistenceNeedsBothEarlierAudits) {
  // The persistence audit looks at no document data of its own here; its outcome follows from
  // whether metadata was expected and how the language and title audits ended.
  struct Case {
    au::PmrExpectedMetadata meta;
    std::optional<std::string> dom_lang;
    const char* verdict;
    const char* mode;
    bool scored;
  };
  // With nothing expected the audit asks for manual work and stays unscored, even though the
  // language is missing in this row. Once either value is expected, it becomes a scored machine
  // check.
  for (const Case& c : {Case{{}, std::nullopt, "manual_needed", "manual", false},
                        Case{{std::nullopt, "Statement"}, "en", "pass", "machine", true},
                        // Only a title is expected, but the language audit still counts.
                        Case{{std::nullopt, "Statement"}, std::nullopt, "fail", "machine", true},
                        Case{{"en", std::nullopt}, "en", "pass", "machine", true}}) {
    au::A11yVerifierFacts f = clean_facts();
    f.lang_as_written = c.dom_lang;
    const auto audits = run(f, {}, "strict", c.meta);
    const auto& a = audit_of(audits, "pmr.doc.metadata_engine_persistence");
    EXPECT_EQ(a.verdict, c.verdict);
    EXPECT_EQ(a.verification_mode, c.mode);
    EXPECT_EQ(a.scored, c.scored);
    EXPECT_TRUE(a.evidence.empty());
  }
  // Without expected metadata the first two audits still judge presence and validity.
  au::A11yVerifierFacts f = clean_facts();
  // A space inside the tag makes it invalid, so the language audit fails without any expected
  // value to compare against.
  f.lang_as_written = "e n";
  EXPECT_EQ(audit_of(run(f), "pmr.doc.lang_present_valid").verdict, "fail");
}

// Two sources can report overflow. A count in the pagination summary wins over the component
// count, and the evidence keeps both so that a disagreement stays visible.
TEST(PmrAudits, OverflowAndKnownLossReadTheSummaryFirst) {
  struct Case {
    std::optional<std::int64_t> component;
    std::optional<au::PaginationTraceSummary> summary;
    const char* verdict;
    Pairs values;
    const char* ref;
    const char* message;
  };
  au::PaginationTraceSummary zero;
  zero.overflow_event_count = 0;
  au::PaginationTraceSummary three;
  three.overflow_event_count = 3;
  // Tests the fallback: a summary that exists but has no overflow count must not be read as zero.
  au::PaginationTraceSummary without;  // given, but without the count
  without.page_count = 2;
  // In the second row a summary count of 0 passes although the component reported 2; in the third
  // a summary count of 3 fails although the component reported 0. The last row falls back to -2,
  // and a negative count fails like any other non-zero one. A source that gave no count has no
  // pair of its own in the values.
  for (const Case& c : {
           Case{std::nullopt, std::nullopt, "pass", {{"overflow_count", "0"}}, "component_validation.overflow_count",
                "No overflow placements detected."},
           Case{2, zero, "pass",
                {{"overflow_count", "0"}, {"pagination_overflow_event_count", "0"},
                 {"component_validation_overflow_count", "2"}},
                "pagination_trace_summary.overflow_event_count", "No overflow placements detected."},
           Case{0, three, "fail",
                {{"overflow_count", "3"}, {"pagination_overflow_event_count", "3"},
                 {"component_validation_overflow_count", "0"}},
                "pagination_trace_summary.overflow_event_count", "Overflow placements detected (3)."},
           Case{-2, without, "fail", {{"overflow_count", "-2"}, {"component_validation_overflow_count", "-2"}},
                "component_validation.overflow_count", "Overflow placements detected (-2)."},
       }) {
    au::PmrCoreInputs in;
    in.overflow_count = c.component;
    in.pagination_trace_summary = c.summary;
    const auto audits = run(clean_facts(), in);
    const auto& a = audit_of(audits, "pmr.layout.overflow_none");
    EXPECT_EQ(a.verdict, c.verdict);
    EXPECT_EQ(a.message, c.message);
    ASSERT_EQ(a.evidence.size(), 1u);
    EXPECT_EQ(a.evidence[0].values, c.values);
    EXPECT_EQ(a.evidence[0].diagnostic_ref, c.ref);
    EXPECT_FALSE(a.evidence[0].selector);
  }

  // An absent count is treated as 0, and -1 fails, so the test is for non-zero, not for greater
  // than zero.
  for (const auto& [k, verdict, message] :
       {std::tuple<std::optional<std::int64_t>, const char*, const char*>{
            std::nullopt, "pass", "No critical known-loss events detected."},
        {0, "pass", "No critical known-loss events detected."},
        {-1, "fail", "Known-loss events detected (-1)."}}) {
    au::PmrCoreInputs in;
    in.known_loss_count = k;
    // The audits are kept in a variable because the reference taken from them is used by several
    // later statements.
    const auto audits_1 = run(clean_facts(), in);

    const auto& a = audit_of(audits_1, "pmr.layout.known_loss_none_critical");
    EXPECT_EQ(a.verdict, verdict);
    EXPECT_EQ(a.message, message);
    EXPECT_EQ(a.evidence.at(0).values, (Pairs{{"known_loss_count", std::to_string(k.value_or(0))}}));
    EXPECT_EQ(a.evidence.at(0).diagnostic_ref, "component_validation.known_loss_count");
  }
}

// Compares the source page count with the rendered one. The rendered count comes from the
// pagination summary when that has a page count, otherwise from the runtime input.
TEST(PmrAudits, PageCountTarget) {
  au::PaginationTraceSummary with_pages;
  with_pages.page_count = 4;
  // This summary carries another field but no page count, so it cannot stand in for a missing
  // render count.
  au::PaginationTraceSummary no_pages;
  no_pages.overflow_event_count = 0;
  struct Case {
    std::optional<std::int64_t> source, render;
    std::optional<au::PaginationTraceSummary> summary;
    const char* verdict;
    Pairs values;
    std::optional<std::string> ref;
  };
  // The first two rows lack one side of the comparison and so need manual work. The last row shows
  // precedence: the runtime count is 3, but the summary says 4, which equals the source, so the
  // audit passes and the evidence still records 3 as the runtime value.
  for (const Case& c : {
           Case{std::nullopt, 4, std::nullopt, "manual_needed", {}, std::nullopt},
           Case{4, std::nullopt, no_pages, "manual_needed", {}, std::nullopt},
           Case{4, 4, std::nullopt, "pass", {{"source_page_count", "4"}, {"render_page_count", "4"},
                                             {"runtime_render_page_count", "4"}}, std::nullopt},
           Case{-1, 4, with_pages, "fail",
                {{"source_page_count", "-1"}, {"render_page_count", "4"}, {"pagination_trace_page_count", "4"},
                 {"runtime_render_page_count", "4"}},
                "pagination_trace_summary.page_count"},
           Case{4, 3, with_pages, "pass",
                {{"source_page_count", "4"}, {"render_page_count", "4"}, {"pagination_trace_page_count", "4"},
                 {"runtime_render_page_count", "3"}},
                "pagination_trace_summary.page_count"},
       }) {
    au::PmrCoreInputs in;
    in.source_page_count = c.source;
    in.render_page_count = c.render;
    in.pagination_trace_summary = c.summary;
    const auto audits_2 = run(clean_facts(), in);

    const auto& a = audit_of(audits_2, "pmr.layout.page_count_target");
    EXPECT_EQ(a.verdict, c.verdict);
    if (std::string_view(c.verdict) == "manual_needed") {
      EXPECT_EQ(a.verification_mode, "manual");
      EXPECT_FALSE(a.scored);
      EXPECT_EQ(a.message, "Page-count target could not be evaluated.");
      EXPECT_TRUE(a.evidence.empty());
      // These rows carry no evidence, so the checks that read element 0 have to be skipped.
      continue;
    }
    ASSERT_EQ(a.evidence.size(), 1u);
    EXPECT_EQ(a.evidence[0].values, c.values);
    EXPECT_EQ(a.evidence[0].diagnostic_ref, c.ref);
    if (std::string_view(c.verdict) == "fail") {
      EXPECT_EQ(a.message, "Page-count parity mismatch (source=-1, render=4).");
    }
  }
}

// The same facts object is changed step by step here, so each stage builds on the assignments
// before it unless `f` is reset.
TEST(PmrAudits, IdsAndTables) {
  au::A11yVerifierFacts f = clean_facts();
  EXPECT_EQ(audit_of(run(f), "pmr.forms.id_ref_integrity").evidence.at(0).values,
            (Pairs{{"duplicate_id_count", "0"}, {"missing_idref_count", "0"}}));
  // A single reference to an id that does not exist is enough to fail. No duplicate id is needed,
  // although the message names both problems.
  f.missing_id_references = {{"aria-labelledby", "nope"}};
  const auto audits_3 = run(f);

  const auto& ids = audit_of(audits_3, "pmr.forms.id_ref_integrity");
  EXPECT_EQ(ids.verdict, "fail");
  EXPECT_EQ(ids.message, "Duplicate IDs or missing IDREF targets detected.");

  const auto audits_4 = run(clean_facts());


  const auto& none = audit_of(audits_4, "pmr.tables.semantic_table_headers");
  EXPECT_EQ(none.verdict, "not_applicable");
  EXPECT_FALSE(none.scored);
  EXPECT_TRUE(none.evidence.empty());

  f = clean_facts();
  // The three values are the header-cell count, the scoped header-cell count and the caption flag.
  // With no header cells to judge, the audit passes and the evidence holds just the number of
  // tables.
  f.tables = {{0, 0, false}};
  const auto audits_5 = run(f);

  const auto& bare = audit_of(audits_5, "pmr.tables.semantic_table_headers");
  EXPECT_EQ(bare.verdict, "pass");
  ASSERT_EQ(bare.evidence.size(), 1u);
  EXPECT_EQ(bare.evidence[0].values, (Pairs{{"table_count", "1"}}));

  // Table 0 has no header cells (skipped, but it keeps its index), table 1 is captioned, table 2 has neither.
  f.tables = {{0, 0, false}, {2, 0, true}, {3, 0, false}};
  const auto audits_6 = run(f);

  const auto& mixed = audit_of(audits_6, "pmr.tables.semantic_table_headers");
  EXPECT_EQ(mixed.verdict, "fail");
  EXPECT_EQ(mixed.message, "Semantic table header checks failed.");
  // Two entries for three tables: the one without header cells is left out, and the others keep
  // their original positions 1 and 2 instead of being renumbered.
  ASSERT_EQ(mixed.evidence.size(), 2u);
  EXPECT_EQ(mixed.evidence[0].values,
            (Pairs{{"table_index", "1"}, {"has_caption", "true"}, {"th_count", "2"}, {"th_scope_count", "0"}}));
  EXPECT_EQ(mixed.evidence[1].values,
            (Pairs{{"table_index", "2"}, {"has_caption", "false"}, {"th_count", "3"}, {"th_scope_count", "0"}}));
  // One scoped header out of three is enough to pass, even without a caption.
  f.tables = {{3, 1, false}};
  EXPECT_EQ(audit_of(run(f), "pmr.tables.semantic_table_headers").verdict, "pass");
}

// Both audits depend on the profile first and on the body text second, so the rows mix matching
// text with profiles to which it does not apply.
TEST(PmrAudits, ProfileDrivenSignatureAndLeakageAudits) {
  struct Case {
    const char* profile;
    const char* text;
    std::uint64_t signatures;
    const char* signature_verdict;
    const char* cav_verdict;
    std::optional<std::string> hits;
  };
  // Profile names ignore case, but " cav" with a leading space is not recognised. "SIGNED" counts
  // as a cue and fails without a signature element, while two such elements let the transactional
  // row pass. The hits in the last row come out as "review queue, debug log" although the text has
  // them the other way round, so they do not follow the text order.
  for (const Case& c : {
           Case{"strict", "Signed by the clerk", 0, "not_applicable", "not_applicable", std::nullopt},
           Case{" cav", "Signature", 0, "not_applicable", "not_applicable", std::nullopt},
           Case{"CAV", "Plain body", 0, "not_applicable", "pass", std::nullopt},
           Case{"cav", "SIGNED copy", 0, "fail", "pass", std::nullopt},
           Case{"Transactional", "see the Signature line", 2, "pass", "not_applicable", std::nullopt},
           Case{"cav", "The DEBUG LOG and the Review Queue", 0, "not_applicable", "fail",
                "review queue, debug log"},
       }) {
    SCOPED_TRACE(std::string(c.profile) + " / " + c.text);
    au::A11yVerifierFacts f = clean_facts();
    f.body_text = c.text;
    f.signature_semantic_count = c.signatures;
    const auto audits = run(f, {}, c.profile);
    const auto& sig = audit_of(audits, "pmr.signatures.text_semantics_present");
    EXPECT_EQ(sig.verdict, c.signature_verdict);
    const auto& cav = audit_of(audits, "pmr.cav.document_only_content");
    EXPECT_EQ(cav.verdict, c.cav_verdict);
    if (c.hits) {
      EXPECT_EQ(cav.evidence.at(0).values, (Pairs{{"hits", *c.hits}}));
      EXPECT_EQ(cav.message, "Potential remediation/provenance note leakage detected in CAV deliverable body.");
    } else {
      EXPECT_TRUE(cav.evidence.empty());
    }
  }
  // The three signature outcomes on an applicable profile all carry the count and the cue.
  au::A11yVerifierFacts f = clean_facts();
  // The word "sign" alone is not a cue; "signed" and "signature" are. The profile does apply here,
  // so the audit still gives evidence and a message other than the one for a foreign profile
  // below.
  f.body_text = "nothing to sign here";
  const auto audits_7 = run(f, {}, "cav");

  const auto& none = audit_of(audits_7, "pmr.signatures.text_semantics_present");
  EXPECT_EQ(none.verdict, "not_applicable");
  EXPECT_FALSE(none.scored);
  EXPECT_EQ(none.message, "No signature-bearing content cues detected; signature semantics check not applicable.");
  EXPECT_EQ(none.evidence.at(0).values,
            (Pairs{{"signature_semantic_count", "0"}, {"signature_cue_text_present", "false"}}));
  EXPECT_EQ(audit_of(run(f, {}, "strict"), "pmr.signatures.text_semantics_present").message,
            "Not applicable for this profile.");
  EXPECT_EQ(audit_of(run(f, {}, "strict"), "pmr.cav.document_only_content").message, "Not a CAV profile.");
}

TEST(PmrAudits, Artifacts) {
  struct Case {
    std::optional<std::uint64_t> html_bytes, css_bytes;
    std::string_view html;
    const char* html_verdict;
    const char* css_verdict;
  };
  // A given byte count wins over the HTML text: 0 fails with text present, and 12 passes with
  // empty text. Without a count, the text decides for HTML. For CSS an absent count passes, and an
  // explicit 0 fails.
  for (const Case& c : {Case{std::nullopt, std::nullopt, "<p>x</p>", "pass", "pass"},
                        Case{std::nullopt, 0, "", "fail", "fail"},
                        Case{0, 5, "<p>x</p>", "fail", "pass"},
                        Case{12, std::nullopt, "", "pass", "pass"}}) {
    au::PmrCoreInputs in;
    in.html_bytes = c.html_bytes;
    in.css_bytes = c.css_bytes;
    const auto audits = run(clean_facts(), in, "strict", {}, c.html);
    EXPECT_EQ(audit_of(audits, "pmr.artifacts.html_emitted").verdict, c.html_verdict);
    EXPECT_EQ(audit_of(audits, "pmr.artifacts.css_emitted").verdict, c.css_verdict);
  }

  au::A11yVerifierFacts f = clean_facts();
  const auto audits_8 = run(f);

  const auto& unlinked = audit_of(audits_8, "pmr.artifacts.linked_css_reference");
  EXPECT_EQ(unlinked.verdict, "warn");
  EXPECT_FALSE(unlinked.scored);
  // Beyond being excluded from scoring, the audit has no score value at all, and this holds for
  // the passing case below too.
  EXPECT_FALSE(unlinked.score);
  EXPECT_EQ(unlinked.fix_hint, "Enable CSS link injection packaging mode for standalone HTML artifacts.");
  EXPECT_EQ(unlinked.evidence.at(0).selector, "link[rel~=stylesheet]");
  EXPECT_EQ(unlinked.evidence.at(0).values, (Pairs{{"href", ""}}));
  // Several links are joined into one evidence value in document order, not listed as separate
  // entries.
  f.stylesheet_hrefs = {"a.css", "b.css"};
  const auto audits_9 = run(f);

  const auto& linked = audit_of(audits_9, "pmr.artifacts.linked_css_reference");
  EXPECT_EQ(linked.verdict, "pass");
  EXPECT_FALSE(linked.score);
  EXPECT_FALSE(linked.fix_hint);
  EXPECT_EQ(linked.evidence.at(0).values, (Pairs{{"href", "a.css, b.css"}}));
}

// Rounding first would lift 94.996 to 95.0 and so into "excellent". The band is therefore taken
// from the unrounded value, and a displayed 95.0 may carry the lower band.
TEST(PmrScoring, BandIsTakenBeforeRounding) {
  EXPECT_EQ(au::pmr_two_decimals(94.996), 95.0);
  EXPECT_EQ(au::pmr_band(94.996), "good");
  EXPECT_EQ(au::pmr_band(95.0), "excellent");
  EXPECT_EQ(au::pmr_band(85.0), "good");
  EXPECT_EQ(au::pmr_band(84.999), "watch");
  EXPECT_EQ(au::pmr_band(70.0), "watch");
  EXPECT_EQ(au::pmr_band(69.99), "poor");
  // NaN compares false with every threshold, so it has to end in the lowest band instead of
  // passing as a good score.
  EXPECT_EQ(au::pmr_band(std::nan("")), "poor");
  // 0.125 is exactly representable in binary, so this is a true tie and not the effect of a
  // rounding error in the literal.
  EXPECT_EQ(au::pmr_two_decimals(0.125), 0.13);  // halves away from zero
  EXPECT_EQ(au::pmr_two_decimals(-0.125), -0.13);

  // Overall rows: one category just below 95 after weighting keeps the lower band.
  std::vector<au::PmrCoreCategory> rows(1);
  // A single row of weight 20 still gives its own score, as 20 × 94.996 / 20 = 94.996. The total
  // is divided by the weights present, not by a fixed 100.
  rows[0].weight = 20.0;
  rows[0].score = 94.996;
  rows[0].confidence = 100.0;
  const au::PmrOverall o = au::pmr_overall(rows, 0);
  EXPECT_EQ(o.score, 95.0);
  EXPECT_EQ(o.band, "good");
}

TEST(PmrScoring, CategoryConfidenceCountsUnscoredAudits) {
  au::A11yVerifierFacts f = clean_facts();
  au::PmrCoreInputs in;
  // An explicit zero makes the CSS audit fail while the HTML audit passes, which gives the
  // category one pass, one fail and one unscored warning.
  in.css_bytes = 0;
  const auto audits = run(f, in);
  const auto rows = au::pmr_category_rows(audits);
  const au::PmrCoreCategory& artifacts = rows[4];
  EXPECT_EQ(artifacts.id, "artifact-packaging-reproducibility");
  EXPECT_EQ(artifacts.audit_count, 3u);
  EXPECT_EQ(artifacts.fail_count, 1u);
  EXPECT_EQ(artifacts.warn_count, 1u);  // the unscored linked-CSS warn
  EXPECT_EQ(artifacts.score, 50.0);     // html pass and css fail, weight 3 each
  EXPECT_EQ(artifacts.confidence, 92.0);
}

TEST(PmrGate, ModesAndLevels) {
  au::A11yVerifierFacts f = clean_facts();
  f.lang.reset();  // lang fails (error level)
  f.lang_as_written.reset();
  au::PmrCoreInputs in;
  in.source_page_count = 1;
  in.render_page_count = 2;  // page count fails (warn level by default)
  // The audits are computed once under "strict", and the loop changes only the gate's arguments.
  // Differences between rows therefore come from the gate, not from new verdicts.
  const auto audits = run(f, in);
  struct Case {
    const char* profile;
    const char* mode;
    const char* normalized;
    std::uint64_t errors, warns;
  };
  // In "error" mode the missing language is the one error; the page-count failure and the
  // linked-CSS warning are the two warnings. "warn" turns the error into a third warning, and
  // "off" counts nothing. Modes are trimmed and lowercased, a blank one becomes "error", and an
  // unknown one keeps its name but acts like "error". Under "cav" one of the two warnings counts
  // as an error.
  for (const Case& c : {Case{"strict", "error", "error", 1, 2},
                        Case{"strict", "", "error", 1, 2},
                        Case{"strict", " \t", "error", 1, 2},
                        Case{"strict", " Warn ", "warn", 0, 3},
                        Case{"strict", "OFF", "off", 0, 0},
                        Case{"strict", "strictest", "strictest", 1, 2},
                        Case{"cav", "error", "error", 2, 1},
                        Case{"transactional", "error", "error", 1, 2}}) {
    SCOPED_TRACE(std::string(c.profile) + " / '" + c.mode + "'");
    const au::PmrCoreGate g = au::pmr_gate(audits, c.profile, c.mode);
    EXPECT_EQ(g.mode, c.normalized);
    EXPECT_EQ(g.error_count, c.errors);
    EXPECT_EQ(g.warn_count, c.warns);
    EXPECT_EQ(g.ok, c.errors == 0);
    // Warnings do not add ids to this list, so its size has to follow the error count in each row.
    EXPECT_EQ(g.failed_audit_ids.size(), c.errors);
  }
}
