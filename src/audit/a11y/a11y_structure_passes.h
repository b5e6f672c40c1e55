#pragma once
// Passes over groups of elements, run after the element pass, in this order: tables (header cells and
// captions), figures (alternative texts against the budget and the caption), runs of adjacent description lists.
#include <string_view>

#include "audit/a11y/a11y_facts.h"
#include "html/dom.h"

namespace vellumdex::audit {

void run_a11y_table_pass(const html::DomTree& tree, A11yVerifierFacts& facts);
void run_a11y_figure_pass(const html::DomTree& tree, A11yVerifierFacts& facts);
void run_a11y_description_list_pass(const html::DomTree& tree, A11yVerifierFacts& facts);

// Size of the intersection over size of the union of the two token sets; 0.0 when either is empty.
double a11y_token_similarity(std::string_view a, std::string_view b);

}  // namespace vellumdex::audit
