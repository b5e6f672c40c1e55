#pragma once
// The accessibility rules by family, each appending its findings; the verifier calls them in its fixed order.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audit/a11y/a11y_facts.h"
#include "audit/a11y/a11y_finding.h"
#include "audit/a11y/a11y_verifier.h"

namespace vellumdex::audit::a11y_rules {

using Findings = std::vector<A11yVerifierFinding>;
using Pair = std::pair<std::string, std::string>;

// One evidence item without selector holding the pairs in order.
std::vector<A11yVerifierEvidence> evidence(std::vector<Pair> pairs);
std::string count_text(uint64_t n);
Pair count_pair(std::string key, uint64_t n);

// A finding built field by field, from the engine's HTML rules (stage "post-emit", source "vellumdex").
void push_finding(Findings& out, std::string_view rule_id, std::string_view applicability, std::string_view mode,
                  std::string_view verdict, std::string_view severity, std::string_view confidence,
                  std::string message, std::vector<A11yVerifierEvidence> evidence);

// Document rules (order 1-4).
void push_lang_present_valid(Findings& out, const A11yVerifierFacts& f, const A11yDocumentMetadata& engine);
void push_parts_lang(Findings& out, const A11yVerifierFacts& f);
void push_title_present(Findings& out, const A11yVerifierFacts& f, const A11yDocumentMetadata& engine);
void push_single_main(Findings& out, const A11yVerifierFacts& f);
// Naming, id and ARIA rules (order 5, 17-20).
void push_headings_labels(Findings& out, const A11yVerifierFacts& f);
void push_duplicate_ids(Findings& out, const A11yVerifierFacts& f);
void push_reference_targets(Findings& out, const A11yVerifierFacts& f);
void push_redundant_aria(Findings& out, const A11yVerifierFacts& f);
// Image and figure rules (order 6-9).
void push_image_alternatives(Findings& out, const A11yVerifierFacts& f);
void push_figure_rules(Findings& out, const A11yVerifierFacts& f);
// Description-list, form, focus and link rules (order 10-15).
void push_description_list_rules(Findings& out, const A11yVerifierFacts& f);
void push_form_rules(Findings& out, const A11yVerifierFacts& f);
void push_focus_order(Findings& out, const A11yVerifierFacts& f);
void push_link_purpose(Findings& out, const A11yVerifierFacts& f);
// Content-signal and claim rules (order 16, 21, 22).
void push_sensory_characteristics(Findings& out, const A11yVerifierFacts& f);
void push_signature_semantics(Findings& out, const A11yVerifierFacts& f, std::string_view profile);
void push_non_interference(Findings& out, const A11yVerifierFacts& f);

}  // namespace vellumdex::audit::a11y_rules
