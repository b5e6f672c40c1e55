#pragma once
// One accessibility rule result. Every field is plain text (values outside the known vocabularies pass through
// unchanged), so report builders can copy, filter, sort and merge findings without knowing their rule.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audit/value_tree.h"

namespace vellumdex::audit {

struct A11yVerifierEvidence {
  // (key, value) pairs in the order the producer added them; a key may in principle repeat.
  std::vector<std::pair<std::string, std::string>> values;
  // The element the evidence is about; absent for document-wide evidence.
  std::optional<std::string> selector;

  bool operator==(const A11yVerifierEvidence&) const = default;
};

struct A11yVerifierFinding {
  std::string rule_id;
  std::string applicability;      // "applicable", "not_applicable", "unknown"
  std::string verification_mode;  // "machine", "hybrid"
  std::string verdict;            // "fail", "warn", "manual_needed", "pass", "not_applicable"
  std::string severity;           // "critical", "high", "medium", "low", "info"
  std::string confidence;         // "certain", "high", "medium", "low"
  std::string stage;              // "post-emit", "post-render", "pre-render", "adapter"
  std::string source;             // "vellumdex", "adapter", "a11y_contract"
  std::string message;
  std::vector<A11yVerifierEvidence> evidence;

  bool operator==(const A11yVerifierFinding&) const = default;
};

// Appends a finding of the engine's HTML rules: applicable, machine-verified, certain, post-emit, from vellumdex.
void push_a11y_finding(std::vector<A11yVerifierFinding>& findings, std::string_view rule_id, std::string_view verdict,
                       std::string_view severity, std::string message, std::vector<A11yVerifierEvidence> evidence);

// The dictionary form reports show: the nine texts in field order, then "evidence" only when there is some. Each
// evidence item has "selector" when present, then "values" (key -> value, the last of a repeated key wins) when
// it has pairs.
Value a11y_finding_to_value(const A11yVerifierFinding& finding);

}  // namespace vellumdex::audit
