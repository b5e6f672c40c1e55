/*
 * Parses the HTML once and runs the collection passes over that one tree, all adding to the same
 * facts record. Root language, title and main count are read here directly; the element pass and
 * its finishing step share a local state, and the finish must come second because it judges what
 * the pass gathered. Body text and the table, figure and description list passes follow.
 */
#include "audit/a11y/a11y_dom_reading.h"
#include "audit/a11y/a11y_element_pass.h"
#include "audit/a11y/a11y_facts.h"
#include "audit/a11y/a11y_structure_passes.h"
#include "audit/a11y/a11y_text.h"

namespace vellumdex::audit {

A11yVerifierFacts verify_accessibility_html_facts(std::string_view html_text) {
  const html::DomTree tree = html::DomTree::parse(html_text);
  A11yVerifierFacts facts;

  if (const html::NodeId root = tree.first_element_named("html"); root != html::kNoNode) {
    if (const std::string* lang = tree.attribute(root, "lang")) {
      facts.lang_as_written = *lang;
      const std::string_view v = a11y_dom::trim(*lang);
      // " en" gives `lang` "en", while a blank value leaves it unset.
      if (!v.empty()) facts.lang = std::string(v);
    }
  }
  // A title in the head comes first in document order; without one, the first title anywhere (inline SVG).
  if (const html::NodeId title = tree.first_element_named("title"); title != html::kNoNode) {
    facts.title = std::string(a11y_dom::trim(tree.text_content(title)));
  }
  for (html::NodeId id = 0; id < tree.size(); ++id) facts.main_count += tree.is_element_named(id, "main");

  A11yElementPassState state;
  run_a11y_element_pass(tree, facts, state);
  finish_a11y_element_pass(facts, state);

  if (const html::NodeId body = tree.first_element_named("body"); body != html::kNoNode) {
    facts.body_text = a11y_normalize_text(tree.text_content(body));
  }

  run_a11y_table_pass(tree, facts);
  run_a11y_figure_pass(tree, facts);
  run_a11y_description_list_pass(tree, facts);
  return facts;
}

}  // namespace vellumdex::audit
