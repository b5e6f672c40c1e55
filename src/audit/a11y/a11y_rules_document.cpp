// Shared finding helpers and the document rules: language, language of parts, title, single main region.
#include <string>

#include "audit/a11y/a11y_rules.h"
#include "audit/a11y/a11y_text.h"
#include "core/utf8.h"

namespace vellumdex::audit::a11y_rules {

// The result has exactly one item, even for an empty pair list, which is why callers may set
// ev[0].selector without checking the size.
std::vector<A11yVerifierEvidence> evidence(std::vector<Pair> pairs) {
  std::vector<A11yVerifierEvidence> out(1);
  out[0].values = std::move(pairs);
  return out;
}

std::string count_text(uint64_t n) { return std::to_string(n); }

// Evidence values are text, so counts are converted here: "count" and 2 give {"count", "2"}.
Pair count_pair(std::string key, uint64_t n) { return {std::move(key), count_text(n)}; }

// The seven text parameters before the message can be swapped without a compiler error, so check
// their order at each call. The designated initializers must follow the order in which the struct
// declares its members.
void push_finding(Findings& out, std::string_view rule_id, std::string_view applicability, std::string_view mode,
                  std::string_view verdict, std::string_view severity, std::string_view confidence,
                  std::string message, std::vector<A11yVerifierEvidence> evidence) {
  out.push_back(A11yVerifierFinding{
      .rule_id = std::string(rule_id),
      .applicability = std::string(applicability),
      .verification_mode = std::string(mode),
      .verdict = std::string(verdict),
      .severity = std::string(severity),
      .confidence = std::string(confidence),
      .stage = "post-emit",
      .source = "vellumdex",
      .message = std::move(message),
      .evidence = std::move(evidence),
  });
}

// The checks run from worst to best known: missing, invalid, then agreement with the engine's
// metadata. The order matters, because the later tests read *f.lang and rely on it being there.
void push_lang_present_valid(Findings& out, const A11yVerifierFacts& f, const A11yDocumentMetadata& engine) {
  // An absent value is shown as empty text in the evidence. The branches test the optionals
  // themselves, so an empty lang attribute is not treated as missing but goes to the validity
  // check.
  const std::string observed = f.lang.value_or("");
  const std::string expected = engine.document_lang.value_or("");
  // Failure is the starting value, and only the passing branch changes it, so a new branch fails
  // unless it says otherwise.
  std::string_view verdict = "fail";
  std::string_view kind;
  std::string message;
  if (!f.lang) {
    kind = "missing";
    message = "HTML lang attribute is missing.";
  } else if (!a11y_lang_value_is_valid(*f.lang)) {
    kind = "invalid";
    message = "HTML lang attribute is present but invalid.";
  } else if (!engine.document_lang || *engine.document_lang == *f.lang) {
    verdict = "pass";
    kind = "none";
    message = "HTML lang attribute is present and valid.";
  } else {
    kind = "metadata_mismatch";
    message = "HTML lang attribute is present and valid in the emitted DOM, but engine metadata persistence "
              "mismatched (observed DOM=" + observed + ", expected metadata=" + expected + ").";
  }
  // The observed value is stored under two keys; "failure_kind" lets a reader tell the failures
  // apart without parsing the message.
  std::vector<A11yVerifierEvidence> ev = evidence({{"lang", observed},
                                                   {"observed_lang", observed},
                                                   {"expected_document_lang", expected},
                                                   {"failure_kind", std::string(kind)}});
  ev[0].selector = "html";
  push_a11y_finding(out, "vd.a11y.html.lang_present_valid", verdict, "high", std::move(message), std::move(ev));
}

void push_parts_lang(Findings& out, const A11yVerifierFacts& f) {
  auto ev = evidence({count_pair("part_lang_attr_count", f.part_lang_attr_count),
                      count_pair("invalid_part_lang_attr_count", f.invalid_part_lang_attr_count)});
  constexpr std::string_view kRule = "vd.a11y.language.parts_declared_valid_seed";
  // Zero declarations must be tested first, since they also mean zero invalid ones and would
  // otherwise pass. With 3 declarations of which 1 is invalid, the last branch fails the rule and
  // raises the severity from low to medium.
  if (f.part_lang_attr_count == 0) {
    push_finding(out, kRule, "not_applicable", "hybrid", "not_applicable", "low", "high",
                 "No inline lang declarations on descendant elements detected; language-of-parts rule not "
                 "applicable for this document.",
                 std::move(ev));
  } else if (f.invalid_part_lang_attr_count == 0) {
    push_finding(out, kRule, "applicable", "hybrid", "pass", "low", "high",
                 "Inline language-of-parts declarations are syntactically valid.", std::move(ev));
  } else {
    push_finding(out, kRule, "applicable", "hybrid", "fail", "medium", "high",
                 "Invalid or empty inline language-of-parts declarations detected.", std::move(ev));
  }
}

void push_title_present(Findings& out, const A11yVerifierFacts& f, const A11yDocumentMetadata& engine) {
  const std::string expected = engine.document_title.value_or("");
  std::string_view verdict = "fail";
  std::string_view kind;
  std::string message;
  // Trimming serves this test only, so a title of nothing but white space counts as missing while
  // the evidence keeps it unchanged.
  if (utf8::trim_white_space(f.title).empty()) {
    kind = "missing";
    message = "Document title is missing or empty.";
  } else if (engine.document_title && *engine.document_title != f.title) {
    kind = "metadata_mismatch";
    message = "Document title is present in the emitted DOM, but engine metadata persistence mismatched "
              "(observed DOM=" + f.title + ", expected metadata=" + expected + ").";
  } else {
    verdict = "pass";
    kind = "none";
    message = "Document title is present and non-empty.";
  }
  std::vector<A11yVerifierEvidence> ev = evidence({{"title", f.title},
                                                   {"observed_title", f.title},
                                                   {"expected_document_title", expected},
                                                   {"failure_kind", std::string(kind)}});
  ev[0].selector = "head > title";
  push_a11y_finding(out, "vd.a11y.html.title_present_nonempty", verdict, "high", std::move(message), std::move(ev));
}

void push_single_main(Findings& out, const A11yVerifierFacts& f) {
  std::vector<A11yVerifierEvidence> ev = evidence({count_pair("count", f.main_count)});
  ev[0].selector = "main";
  // Both none and several fail: a page with 2 main elements gives "found 2", one without any gives
  // "found 0".
  if (f.main_count == 1) {
    push_a11y_finding(out, "vd.a11y.structure.single_main", "pass", "medium", "Single primary content root detected.",
                      std::move(ev));
  } else {
    push_a11y_finding(out, "vd.a11y.structure.single_main", "fail", "medium",
                      "Expected exactly one <main>; found " + count_text(f.main_count) + ".", std::move(ev));
  }
}

}  // namespace vellumdex::audit::a11y_rules
