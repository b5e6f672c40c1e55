/*
 * Checks an HTML string in two steps: facts are extracted once, then the rule functions read those
 * facts and append their findings to one list. The rules do not see the HTML itself. The engine
 * metadata reaches only the language and title rules, and the profile only the signature rule.
 */
#include "audit/a11y/a11y_verifier.h"

#include "audit/a11y/a11y_rules.h"

namespace vellumdex::audit {

std::vector<A11yVerifierFinding> evaluate_a11y_rules(const A11yVerifierFacts& f, const A11yDocumentMetadata& engine,
                                                     std::string_view profile) {
  using namespace a11y_rules;
  // The order of the calls below is the order of the findings in the report.
  Findings out;
  push_lang_present_valid(out, f, engine);
  push_parts_lang(out, f);
  push_title_present(out, f, engine);
  push_single_main(out, f);
  push_headings_labels(out, f);
  push_image_alternatives(out, f);
  push_figure_rules(out, f);
  push_description_list_rules(out, f);
  push_form_rules(out, f);
  push_focus_order(out, f);
  push_link_purpose(out, f);
  push_sensory_characteristics(out, f);
  push_duplicate_ids(out, f);
  push_reference_targets(out, f);
  push_redundant_aria(out, f);
  push_signature_semantics(out, f, profile);
  push_non_interference(out, f);
  return out;
}

A11yVerifierCoreReport verify_accessibility_html_core(const A11yDocumentMetadata& engine, std::string_view html,
                                                      std::string_view profile) {
  A11yVerifierCoreReport report;
  report.profile = std::string(profile);
  // Must come before the evaluation, which reads the facts from the report.
  report.facts = verify_accessibility_html_facts(html);
  report.findings = evaluate_a11y_rules(report.facts, engine, profile);
  return report;
}

}  // namespace vellumdex::audit
