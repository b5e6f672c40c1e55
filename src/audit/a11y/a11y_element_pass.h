#pragma once
// The element pass of the accessibility facts collection: every element once, in document order, adding what
// it says about structure, ids, languages, ARIA, keyboard access, active content, images, links and form
// controls. Id references and form controls are judged afterwards, once every id is known.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "audit/a11y/a11y_facts.h"
#include "html/dom.h"

namespace vellumdex::audit {

struct A11yFormControlRecord {
  std::string id;  // trimmed; empty when absent
  bool inside_label = false;
  bool has_aria_label = false;
  bool has_aria_labelledby = false;
  std::string described_by;   // as written
  std::string error_message;  // as written
  bool invalid = false;
};

struct A11yElementPassState {
  std::unordered_map<std::string, uint32_t> id_counts;
  std::vector<std::pair<std::string, std::string>> pending_references;  // (attribute name, id token)
  std::unordered_set<std::string> label_targets;
  std::vector<A11yFormControlRecord> form_controls;
  bool saw_html = false;
  bool saw_head = false;
  bool saw_body = false;
};

void run_a11y_element_pass(const html::DomTree& tree, A11yVerifierFacts& facts, A11yElementPassState& state);

// After the pass: the document structure flag, missing id references, the stylesheet flag and the form-control
// counts.
void finish_a11y_element_pass(A11yVerifierFacts& facts, const A11yElementPassState& state);

}  // namespace vellumdex::audit
