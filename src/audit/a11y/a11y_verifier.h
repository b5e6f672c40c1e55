#pragma once
// The HTML accessibility verifier: collects the facts of the emitted HTML once and evaluates the 22 rules over
// them, the engine's document metadata and the caller's profile. No layout, no rendering, no file; never fails.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audit/a11y/a11y_facts.h"
#include "audit/a11y/a11y_finding.h"

namespace vellumdex::audit {

// What the verifier reads of the engine it runs for: the document language and title the engine was built with
// (absent when not set). The caller copies them from the engine, so this area needs nothing of the engine.
struct A11yDocumentMetadata {
  std::optional<std::string> document_lang;
  std::optional<std::string> document_title;
};

struct A11yVerifierCoreReport {
  std::string profile;                        // as the caller passed it
  std::vector<A11yVerifierFinding> findings;  // in the order the rules pushed them
  A11yVerifierFacts facts;
};

A11yVerifierCoreReport verify_accessibility_html_core(const A11yDocumentMetadata& engine, std::string_view html,
                                                      std::string_view profile);

// The rules alone, over collected facts, in their fixed order.
std::vector<A11yVerifierFinding> evaluate_a11y_rules(const A11yVerifierFacts& facts,
                                                     const A11yDocumentMetadata& engine, std::string_view profile);

}  // namespace vellumdex::audit
