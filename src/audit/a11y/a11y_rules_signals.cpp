// Content-signal and claim rules: sensory instructions, signature semantics, active-content non-interference.
#include "audit/a11y/a11y_dom_reading.h"
#include "audit/a11y/a11y_rules.h"
#include "audit/phrase_filter.h"
#include "core/ascii_case.h"
#include "html/dom.h"

namespace vellumdex::audit::a11y_rules {

namespace {

// The list is built once, on the first call, and lives until the program ends, so returning a
// reference is fine. Entries must stay in lower case, because the body text is lowered before it
// is searched for them.
const std::vector<std::string>& sensory_phrases() {
  static const std::vector<std::string> kPhrases{
      "see above",     "see below",       "shown above",        "shown below", "on the left",
      "on the right",  "left side",       "right side",         "top of the page",
      "bottom of the page", "red button", "green button", "blue button"};
  return kPhrases;
}

}  // namespace

// Pushes exactly one finding, pass or warn. A hit is only a hint that needs a human reader, so the
// rule has no fail and lowers its confidence from "high" to "medium" when it warns.
void push_sensory_characteristics(Findings& out, const A11yVerifierFacts& f) {
  const std::vector<std::string> hits = filter_strings_containing(sensory_phrases(), ascii_case::lower(f.body_text));
  std::string joined;
  for (size_t i = 0; i < hits.size(); ++i) {
    // The bar goes between hits only, giving for example "see above|red button". No phrase
    // contains a bar, so the string can be split again. Without hits the pair is still present,
    // with an empty value.
    if (i > 0) joined += '|';
    joined += hits[i];
  }
  auto ev = evidence({count_pair("sensory_phrase_hit_count", hits.size()), {"sensory_phrase_hits", joined}});
  constexpr std::string_view kRule = "vd.a11y.instructions.sensory_characteristics_seed";
  if (hits.empty()) {
    push_finding(out, kRule, "applicable", "hybrid", "pass", "medium", "high",
                 "No obvious sensory-characteristics instruction phrases detected.", std::move(ev));
  } else {
    push_finding(out, kRule, "applicable", "hybrid", "warn", "medium", "medium",
                 "Potential sensory-characteristics instruction phrases detected; manual review required.",
                 std::move(ev));
  }
}

// Pushes one finding for the two named profiles, in any letter case, and none for other profiles.
// A missing finding thus means the rule was not run, which differs from a not_applicable verdict.
void push_signature_semantics(Findings& out, const A11yVerifierFacts& f, std::string_view profile) {
  if (!html::ascii_iequals(profile, "transactional") && !html::ascii_iequals(profile, "cav")) return;
  const std::string lowered = ascii_case::lower(f.body_text);
  // A plain substring search over lowered text, so "Signatures" and "Signed by" both count as
  // cues.
  const bool cue = lowered.find("signature") != std::string::npos || lowered.find("signed") != std::string::npos;
  auto ev = evidence({count_pair("signature_semantic_count", f.signature_semantic_count),
                      {"signature_cue_text_present", cue ? "true" : "false"}});
  constexpr std::string_view kRule = "vd.a11y.signatures.text_semantics_present";
  // Semantics found in the markup settle the matter, so the cue is only consulted when there are
  // none. A text saying "signed" with a count of 0 fails; with a count of 1 it passes.
  if (f.signature_semantic_count > 0) {
    push_a11y_finding(out, kRule, "pass", "medium", "Signature fields include text-first semantics.", std::move(ev));
  } else if (cue) {
    push_a11y_finding(out, kRule, "fail", "medium", "No text-first signature semantics detected.", std::move(ev));
  } else {
    push_a11y_finding(out, kRule, "not_applicable", "medium",
                      "No signature-bearing content cues detected; signature semantics check not applicable.",
                      std::move(ev));
  }
}

// Pushes exactly one finding. All six counts must be zero for a pass; a single script element is
// enough to warn, and the evidence shows which count caused it.
void push_non_interference(Findings& out, const A11yVerifierFacts& f) {
  const bool quiet = f.script_element_count == 0 && f.embedded_active_content_count == 0 &&
                     f.autoplay_media_count == 0 && f.blink_marquee_count == 0 &&
                     f.inline_event_handler_attr_count == 0 && f.meta_refresh_count == 0;
  // Fills the finding directly instead of using a push helper, so stage and source must be set
  // here as well. Designated initializers have to follow the declaration order of the struct's
  // fields.
  out.push_back(A11yVerifierFinding{
      .rule_id = "vd.a11y.claim.non_interference_seed",
      .applicability = "applicable",
      .verification_mode = "hybrid",
      .verdict = quiet ? "pass" : "warn",
      .severity = "medium",
      .confidence = quiet ? "high" : "medium",
      .stage = "adapter",
      .source = "adapter",
      .message = quiet ? "No obvious active-content non-interference risk signals detected in emitted HTML."
                       : "Potential non-interference risk signals detected; manual review required.",
      .evidence = evidence({count_pair("script_element_count", f.script_element_count),
                            count_pair("embedded_active_content_count", f.embedded_active_content_count),
                            count_pair("autoplay_media_count", f.autoplay_media_count),
                            count_pair("blink_marquee_count", f.blink_marquee_count),
                            count_pair("inline_event_handler_attr_count", f.inline_event_handler_attr_count),
                            count_pair("meta_refresh_count", f.meta_refresh_count)}),
  });
}

}  // namespace vellumdex::audit::a11y_rules
