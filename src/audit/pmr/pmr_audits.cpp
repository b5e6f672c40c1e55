/*
 * Judges the facts gathered from one HTML document, together with the caller's counts, and gives
 * one record per audit in a fixed order. Each audit function picks a verdict, a message and
 * evidence and pushes them to a shared list, which is handed over at the end. The language and
 * title audits also return whether they passed, and the metadata audit is decided from those two
 * answers, so they run before it. Two small functions at the end turn the review queue into manual
 * work items and their count.
 */
#include <string>
#include <utility>

#include "audit/phrase_filter.h"
#include "audit/pmr/pmr_core.h"
#include "core/ascii_case.h"
#include "core/utf8.h"

namespace vellumdex::audit {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Two overloads, for signed and unsigned counts. Callers cast a size_t to std::uint64_t first,
// since on platforms where these are different types the call would be ambiguous.
std::string count_text(std::int64_t v) { return std::to_string(v); }
std::string count_text(std::uint64_t v) { return std::to_string(v); }
std::string flag_text(bool v) { return v ? "true" : "false"; }

// The separator goes before each item but the first, so an empty list gives an empty text and a
// single item stands alone.
std::string join(const std::vector<std::string>& items, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += sep;
    out += items[i];
  }
  return out;
}

PmrCoreEvidence evidence(Pairs values, std::optional<std::string> selector = std::nullopt,
                         std::optional<std::string> diagnostic_ref = std::nullopt) {
  return PmrCoreEvidence{std::move(values), std::move(selector), std::move(diagnostic_ref)};
}

// Letters, digits and inner hyphens only; judged untrimmed, so any blank makes it invalid.
bool lang_value_is_valid(std::string_view v) {
  // The ends are tested first: "en-US" is valid, "-en" and "en-" are not. The empty test must
  // lead, as front() and back() need at least one character.
  if (v.empty() || v.front() == '-' || v.back() == '-') return false;
  for (char c : v) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Collects the records of one run in push order. The defaults of push suit a scored machine check;
// audits that cannot or need not be judged pass scored as false.
class AuditList {
 public:
  // The thirteen ids all have definitions, so a push cannot fail here.
  void push(std::string_view id, std::string_view verdict, std::string message,
            std::vector<PmrCoreEvidence> items = {}, bool scored = true, std::string_view mode = "machine",
            std::optional<std::string> fix_hint = std::nullopt) {
    (void)pmr_push_contract_audit(audits_, id, mode, verdict, scored, std::move(message), std::move(items),
                                  std::move(fix_hint));
  }
  // Moves the list out, so this is the last call on the object.
  std::vector<PmrCoreAudit> take() { return std::move(audits_); }

 private:
  std::vector<PmrCoreAudit> audits_;
};

// Checks in the order missing, invalid, mismatched, so that the failure kind names the first
// problem met. An invalid value such as "en_US" is reported as invalid even when the expected
// metadata holds the same text.
bool audit_lang(AuditList& out, const A11yVerifierFacts& facts, const PmrExpectedMetadata& expected) {
  const std::string l = facts.lang_as_written.value_or("");
  const std::string e = expected.document_lang.value_or("");
  std::string verdict = "fail";
  std::string message;
  std::string kind;
  if (!facts.lang_as_written) {
    message = "HTML lang attribute is missing.";
    kind = "missing";
  } else if (!lang_value_is_valid(l)) {
    message = "HTML lang attribute is present but invalid.";
    // The comparison is exact: with "en" expected, a written "EN" is valid but ends in the
    // mismatch branch. With no expected language, a valid value is enough to pass.
    kind = "invalid";
  } else if (!expected.document_lang || *expected.document_lang == l) {
    verdict = "pass";
    message = "HTML lang is present and valid.";
    kind = "none";
  } else {
    message = "HTML lang is present and valid in the emitted DOM, but engine metadata persistence mismatched "
              "(observed DOM=" + l + ", expected metadata=" + e + ").";
    kind = "metadata_mismatch";
  }
  std::vector<PmrCoreEvidence> items;
  // The blocking summary reads these keys by name: `observed_lang` and `expected_document_lang`
  // become its observed and expected values, and `failure_kind` selects its remediation hint. An
  // absent value is written as empty text.
  items.push_back(evidence({{"lang", l}, {"observed_lang", l}, {"expected_document_lang", e}, {"failure_kind", kind}},
                           "html"));
  out.push("pmr.doc.lang_present_valid", verdict, std::move(message), std::move(items));
  return verdict == "pass";
}

// Follows the language audit with no validity step, as a title can be any text that is not blank.
bool audit_title(AuditList& out, const A11yVerifierFacts& facts, const PmrExpectedMetadata& expected) {
  const std::string& t = facts.title;
  const std::string e = expected.document_title.value_or("");
  std::string verdict = "fail";
  std::string message;
  std::string kind;
  // Trimming serves only the blank test. The comparison below uses the untrimmed title, so "
  // Report" does not match an expected "Report".
  if (utf8::trim_white_space(t).empty()) {
    message = "Document title is missing or empty.";
    kind = "missing";
  } else if (!expected.document_title || *expected.document_title == t) {
    verdict = "pass";
    message = "Document title is present and non-empty.";
    kind = "none";
  } else {
    message = "Document title is present in the emitted DOM, but engine metadata persistence mismatched "
              "(observed DOM=" + t + ", expected metadata=" + e + ").";
    kind = "metadata_mismatch";
  }
  std::vector<PmrCoreEvidence> items;
  // As with the language, the blocking summary looks up these key names, so they must change
  // together with it.
  items.push_back(evidence(
      {{"title", t}, {"observed_title", t}, {"expected_document_title", e}, {"failure_kind", kind}}, "head > title"));
  out.push("pmr.doc.title_present_nonempty", verdict, std::move(message), std::move(items));
  return verdict == "pass";
}

// Makes no comparison of its own: it combines the results of the language and title audits, which
// must already have run.
void audit_metadata_persistence(AuditList& out, const PmrExpectedMetadata& expected, bool lang_passed,
                                bool title_passed) {
  constexpr std::string_view id = "pmr.doc.metadata_engine_persistence";
  // One expected value is enough for a verdict. With neither, there is nothing to compare against,
  // so the audit goes to manual review unscored.
  if (!expected.document_lang && !expected.document_title) {
    out.push(id, "manual_needed", "Expected metadata not supplied; cannot verify engine persistence.", {}, false,
             "manual");
  } else if (lang_passed && title_passed) {
    out.push(id, "pass", "Engine metadata persisted into emitted HTML.");
  } else {
    out.push(id, "fail", "Engine metadata persistence check failed.");
  }
}

void audit_overflow(AuditList& out, const PmrCoreInputs& in) {
  // The pagination trace has precedence over the component validation count. With a trace count of
  // 0 and a component count of 3 the audit passes, and the evidence shows both numbers. With
  // neither given, the count is 0.
  const std::optional<std::int64_t> from_summary =
      in.pagination_trace_summary ? in.pagination_trace_summary->overflow_event_count : std::nullopt;
  const std::int64_t count = from_summary ? *from_summary : in.overflow_count.value_or(0);
  Pairs values{{"overflow_count", count_text(count)}};
  if (from_summary) values.emplace_back("pagination_overflow_event_count", count_text(*from_summary));
  if (in.overflow_count) values.emplace_back("component_validation_overflow_count", count_text(*in.overflow_count));
  std::vector<PmrCoreEvidence> items;
  // The reference names the input that decided the verdict, not each input listed in the values.
  items.push_back(evidence(std::move(values), std::nullopt,
                           from_summary ? "pagination_trace_summary.overflow_event_count"
                                        : "component_validation.overflow_count"));
  if (count == 0) {
    out.push("pmr.layout.overflow_none", "pass", "No overflow placements detected.", std::move(items));
  } else {
    out.push("pmr.layout.overflow_none", "fail", "Overflow placements detected (" + count_text(count) + ").",
             std::move(items));
  }
}

void audit_known_loss(AuditList& out, const PmrCoreInputs& in) {
  // An absent count is read as 0 and passes; any other number than 0 fails.
  const std::int64_t k = in.known_loss_count.value_or(0);
  std::vector<PmrCoreEvidence> items;
  items.push_back(evidence({{"known_loss_count", count_text(k)}}, std::nullopt, "component_validation.known_loss_count"));
  if (k == 0) {
    out.push("pmr.layout.known_loss_none_critical", "pass", "No critical known-loss events detected.",
             std::move(items));
  } else {
    out.push("pmr.layout.known_loss_none_critical", "fail", "Known-loss events detected (" + count_text(k) + ").",
             std::move(items));
  }
}

// Compares the rendered page count with the source page count for exact equality, with no
// tolerance in either direction.
void audit_page_count(AuditList& out, const PmrCoreInputs& in) {
  constexpr std::string_view id = "pmr.layout.page_count_target";
  const std::optional<std::int64_t> from_summary =
      in.pagination_trace_summary ? in.pagination_trace_summary->page_count : std::nullopt;
  // The trace's page count is preferred to the runtime one. With source 12, trace 13 and runtime
  // 12 the audit fails on 13, and the evidence lists all three.
  const std::optional<std::int64_t> r = from_summary ? from_summary : in.render_page_count;
  const std::optional<std::int64_t> s = in.source_page_count;
  // Both sides are needed. If either is absent the audit is left unscored for manual review, and
  // the early return keeps the dereferences below valid.
  if (!s || !r) {
    out.push(id, "manual_needed", "Page-count target could not be evaluated.", {}, false, "manual");
    return;
  }
  Pairs values{{"source_page_count", count_text(*s)}, {"render_page_count", count_text(*r)}};
  if (from_summary) values.emplace_back("pagination_trace_page_count", count_text(*from_summary));
  if (in.render_page_count) values.emplace_back("runtime_render_page_count", count_text(*in.render_page_count));
  std::vector<PmrCoreEvidence> items;
  // The reference is set only when the trace supplied the count; a runtime count is recorded
  // without one.
  items.push_back(evidence(std::move(values), std::nullopt,
                           from_summary ? std::optional<std::string>("pagination_trace_summary.page_count")
                                        : std::nullopt));
  if (*r == *s) {
    out.push(id, "pass", "Page-count target satisfied.", std::move(items));
  } else {
    out.push(id, "fail",
             "Page-count parity mismatch (source=" + count_text(*s) + ", render=" + count_text(*r) + ").",
             std::move(items));
  }
}

// Needs both lists to be empty. The evidence holds only their sizes, so the ids themselves are not
// in the record.
void audit_id_refs(AuditList& out, const A11yVerifierFacts& facts) {
  const std::uint64_t d = facts.duplicate_ids.size();
  const std::uint64_t m = facts.missing_id_references.size();
  std::vector<PmrCoreEvidence> items;
  items.push_back(evidence({{"duplicate_id_count", count_text(d)}, {"missing_idref_count", count_text(m)}}));
  if (d == 0 && m == 0) {
    out.push("pmr.forms.id_ref_integrity", "pass", "ID and IDREF integrity checks passed.", std::move(items));
  } else {
    out.push("pmr.forms.id_ref_integrity", "fail", "Duplicate IDs or missing IDREF targets detected.",
             std::move(items));
  }
}

// A table with header cells is good if it has a caption or at least one header cell with a scope.
// A single table that has neither fails the whole audit: three header cells, no caption and no
// scope are enough.
void audit_table_headers(AuditList& out, const A11yVerifierFacts& facts) {
  constexpr std::string_view id = "pmr.tables.semantic_table_headers";
  if (facts.tables.empty()) {
    out.push(id, "not_applicable", "No table elements detected.", {}, false);
    return;
  }
  std::vector<PmrCoreEvidence> items;
  bool all_good = true;
  for (size_t i = 0; i < facts.tables.size(); ++i) {
    const A11yTableFacts& t = facts.tables[i];
    if (t.th_count == 0) continue;  // tables without header cells are not judged
    all_good = all_good && (t.has_caption || t.scoped_th_count > 0);
    // The index is the position among all tables, counted from 0 and including the skipped ones.
    // If only the third table has header cells, the single evidence item says 2.
    items.push_back(evidence({{"table_index", count_text(static_cast<std::uint64_t>(i))},
                              {"has_caption", flag_text(t.has_caption)},
                              {"th_count", count_text(t.th_count)},
                              {"th_scope_count", count_text(t.scoped_th_count)}}));
  }
  // Reached when there are tables but none has header cells. `all_good` is then still true, so the
  // audit passes with the number of tables as its evidence.
  if (items.empty()) {
    items.push_back(evidence({{"table_count", count_text(static_cast<std::uint64_t>(facts.tables.size()))}}));
  }
  if (all_good) {
    out.push(id, "pass", "Semantic table header checks passed.", std::move(items));
  } else {
    out.push(id, "fail", "Semantic table header checks failed.", std::move(items));
  }
}

// Both texts must arrive in lower case, because the profile names and cue words are compared as
// lower-case text.
void audit_signatures(AuditList& out, const A11yVerifierFacts& facts, const std::string& lower_profile,
                      const std::string& lower_text) {
  constexpr std::string_view id = "pmr.signatures.text_semantics_present";
  // Only these two profiles are judged; for others the audit is recorded as not applicable and
  // unscored, so it still has its place in the list.
  if (lower_profile != "cav" && lower_profile != "transactional") {
    out.push(id, "not_applicable", "Not applicable for this profile.", {}, false);
    return;
  }
  const std::uint64_t n = facts.signature_semantic_count;
  // The cue only matters when no signature semantics were counted: it separates a document that
  // mentions signing without marking it up, which fails, from one with no sign of signatures,
  // which is not applicable.
  const bool cue = lower_text.find("signature") != std::string::npos || lower_text.find("signed") != std::string::npos;
  std::vector<PmrCoreEvidence> items;
  items.push_back(evidence({{"signature_semantic_count", count_text(n)}, {"signature_cue_text_present", flag_text(cue)}}));
  if (n > 0) {
    out.push(id, "pass", "Text signature semantics detected.", std::move(items));
  } else if (cue) {
    out.push(id, "fail", "No text signature semantics detected.", std::move(items));
  } else {
    // Unlike the profile case above, this outcome keeps its evidence, so a reader can see that
    // both the count and the cue were looked at.
    out.push(id, "not_applicable",
             "No signature-bearing content cues detected; signature semantics check not applicable.",
             std::move(items), false);
  }
}

void audit_document_only_content(AuditList& out, const std::string& lower_profile, const std::string& lower_text) {
  constexpr std::string_view id = "pmr.cav.document_only_content";
  if (lower_profile != "cav") {
    out.push(id, "not_applicable", "Not a CAV profile.", {}, false);
    return;
  }
  // The phrases must stay in lower case: the search is exact and runs over the lowered body text,
  // so a phrase with a capital would never be found.
  static const std::vector<std::string> kLeakagePhrases{
      "review queue",         "parity report",   "source analysis",       "component validation",
      "a11y validation",      "transcription sidecar", "debug log",       "remediation note"};
  const std::vector<std::string> hits = filter_strings_containing(kLeakagePhrases, lower_text);
  if (hits.empty()) {
    out.push(id, "pass", "CAV deliverable body contains document-only content.");
    return;
  }
  std::vector<PmrCoreEvidence> items;
  // The hits are joined in the order of the phrase list, not in the order they occur in the
  // document.
  items.push_back(evidence({{"hits", join(hits, ", ")}}));
  out.push(id, "fail", "Potential remediation/provenance note leakage detected in CAV deliverable body.",
           std::move(items));
}

// Pushes three audits on each call: HTML emitted, CSS emitted and CSS linked.
void audit_artifacts(AuditList& out, const A11yVerifierFacts& facts, std::string_view html, const PmrCoreInputs& in) {
  // A size given by the caller replaces the length of `html`, so a given 0 fails even if the text
  // passed in is not empty.
  const std::uint64_t html_size = in.html_bytes ? *in.html_bytes : html.size();
  if (html_size == 0) {
    out.push("pmr.artifacts.html_emitted", "fail", "HTML artifact missing or empty.");
  } else {
    out.push("pmr.artifacts.html_emitted", "pass", "HTML artifact emitted.");
  }
  // Only a given size of 0 fails. An absent size passes, as it does not say that the CSS is empty.
  if (in.css_bytes && *in.css_bytes == 0) {
    out.push("pmr.artifacts.css_emitted", "fail", "CSS artifact missing or empty.");
  } else {
    out.push("pmr.artifacts.css_emitted", "pass", "CSS artifact emitted.");
  }
  std::vector<PmrCoreEvidence> items;
  // Built before the verdict, so both outcomes carry it; without stylesheets the `href` value is
  // empty text.
  items.push_back(evidence({{"href", join(facts.stylesheet_hrefs, ", ")}}, "link[rel~=stylesheet]"));
  if (!facts.stylesheet_hrefs.empty()) {
    out.push("pmr.artifacts.linked_css_reference", "pass", "HTML artifact includes linked CSS reference.",
             std::move(items), false);
  } else {
    // Unscored in both outcomes, so the record carries no score. The "warn" verdict still brings
    // the audit into the blocking summary, which selects by verdict.
    out.push("pmr.artifacts.linked_css_reference", "warn",
             "HTML artifact does not include linked CSS reference (separate artifact mode).", std::move(items),
             false, "machine", "Enable CSS link injection packaging mode for standalone HTML artifacts.");
  }
}

}  // namespace

// The order of the calls is the order of the records. Profile and body text are lowered once here
// and shared by the signature and document-only audits, which rely on that.
std::vector<PmrCoreAudit> run_pmr_audits(const A11yVerifierFacts& facts, const PmrExpectedMetadata& expected,
                                         std::string_view html, std::string_view profile,
                                         const PmrCoreInputs& inputs) {
  AuditList out;
  const std::string lower_profile = ascii_case::lower(profile);
  const std::string lower_text = ascii_case::lower(facts.body_text);
  const bool lang_passed = audit_lang(out, facts, expected);
  const bool title_passed = audit_title(out, facts, expected);
  audit_metadata_persistence(out, expected, lang_passed, title_passed);
  audit_overflow(out, inputs);
  audit_known_loss(out, inputs);
  audit_page_count(out, inputs);
  audit_id_refs(out, facts);
  audit_table_headers(out, facts);
  audit_signatures(out, facts, lower_profile, lower_text);
  audit_document_only_content(out, lower_profile, lower_text);
  audit_artifacts(out, facts, html, inputs);
  return out.take();
}

// Gives at most one item for the whole queue, with the number in its text: 5 queued entries make
// one item that begins with "5 review-queue item(s)".
std::vector<PmrCoreManualDebtItem> pmr_manual_debt(const PmrCoreInputs& inputs) {
  std::vector<PmrCoreManualDebtItem> items;
  if (inputs.review_queue_items && *inputs.review_queue_items >= 1) {
    items.push_back({"manual.transcription_quality.review_queue",
                     std::to_string(*inputs.review_queue_items) + " review-queue item(s) require human verification.",
                     "medium", std::nullopt});
  }
  return items;
}

// Counts queue entries, not the items of the list above: for 5 queued entries the result is 5.
// Testing for at least 1 before the cast keeps a negative number from turning into a huge unsigned
// one.
std::uint64_t pmr_manual_debt_item_count(const PmrCoreInputs& inputs) {
  if (inputs.review_queue_items && *inputs.review_queue_items >= 1) {
    return static_cast<std::uint64_t>(*inputs.review_queue_items);
  }
  return 0;
}

}  // namespace vellumdex::audit
