// Naming, id and ARIA rules: empty headings and labels, duplicate ids, broken references, redundant roles and
// states.
#include "audit/a11y/a11y_rules.h"
#include "core/quoted_form.h"

namespace vellumdex::audit::a11y_rules {

// Pushes exactly one finding and treats the rule as applicable even to a document without headings
// or labels, where zero counts lead to a pass.
void push_headings_labels(Findings& out, const A11yVerifierFacts& f) {
  auto ev = evidence({count_pair("empty_heading_count", f.empty_heading_count),
                      count_pair("empty_label_count", f.empty_label_count),
                      count_pair("empty_aria_label_count", f.empty_aria_label_count),
                      count_pair("unlabeled_region_count", f.unlabeled_region_count)});
  constexpr std::string_view kRule = "vd.a11y.headings_labels.present_nonempty";
  // One empty heading, label or aria-label is enough to fail.
  const bool names_present = f.empty_heading_count == 0 && f.empty_label_count == 0 && f.empty_aria_label_count == 0;
  if (!names_present) {
    push_finding(out, kRule, "applicable", "hybrid", "fail", "high", "high",
                 "Empty heading/label naming signals detected.", std::move(ev));
  } else if (f.unlabeled_region_count > 0) {
    // Reached only when no empty name was found. One empty label and 3 unlabeled regions give a
    // single fail; without the empty label the same 3 regions give this warn.
    push_finding(out, kRule, "applicable", "hybrid", "warn", "medium", "high",
                 "Headings/labels are non-empty, but some region landmarks are unlabeled.", std::move(ev));
  } else {
    push_finding(out, kRule, "applicable", "hybrid", "pass", "medium", "medium",
                 "No empty headings/labels or unlabeled regions detected.", std::move(ev));
  }
}

// The number of findings depends on the input: one pass when the list is empty, otherwise one fail
// per listed id. The ids "a" and "b" give two fails, so consumers cannot expect a single entry for
// this rule.
void push_duplicate_ids(Findings& out, const A11yVerifierFacts& f) {
  constexpr std::string_view kRule = "vd.a11y.ids.duplicate_id";
  if (f.duplicate_ids.empty()) {
    push_a11y_finding(out, kRule, "pass", "critical", "No duplicate IDs detected.", {});
    return;
  }
  for (const std::string& id : f.duplicate_ids) {
    // The message shows the id in quoted form, while the evidence keeps the plain value for
    // comparing with the document.
    push_a11y_finding(out, kRule, "fail", "critical", "Duplicate id " + text_form::quoted_form(id) + " detected.",
                      evidence({{"id", id}}));
  }
}

// Works like the duplicate-id rule, with one pass or one fail per entry. An entry holds the
// referring attribute and the id that was not found, so the same missing id can be reported under
// several attributes.
void push_reference_targets(Findings& out, const A11yVerifierFacts& f) {
  constexpr std::string_view kRule = "vd.a11y.aria.reference_target_exists";
  if (f.missing_id_references.empty()) {
    push_a11y_finding(out, kRule, "pass", "critical", "No broken ARIA ID references detected.", {});
    return;
  }
  for (const auto& [attr, id] : f.missing_id_references) {
    push_a11y_finding(out, kRule, "fail", "critical",
                      attr + " references missing id " + text_form::quoted_form(id) + ".",
                      evidence({{"attr", attr}, {"target_id", id}}));
  }
}

// Pushes both findings on every call, with pass at zero and warn above it. Redundancy is never a
// fail, and the evidence holds just the row's own count.
void push_redundant_aria(Findings& out, const A11yVerifierFacts& f) {
  struct Row {
    std::string_view rule_id;
    std::string_view key;
    uint64_t count;
    std::string_view when_zero;
    std::string_view otherwise;
  };
  const Row rows[] = {
      {"vd.a11y.aria.redundant_role_native_seed", "redundant_role_native_count", f.redundant_role_native_count,
       "No obvious redundant explicit-role/native-semantic duplication detected.",
       "Explicit roles duplicate native semantics on one or more elements."},
      {"vd.a11y.aria.redundant_state_native_seed", "redundant_state_native_count", f.redundant_state_native_count,
       "No obvious redundant ARIA state/native-state duplication detected.",
       "ARIA state/property duplicates equivalent native HTML state on one or more elements."},
  };
  for (const Row& r : rows) {
    push_a11y_finding(out, r.rule_id, r.count == 0 ? "pass" : "warn", "medium",
                      std::string(r.count == 0 ? r.when_zero : r.otherwise),
                      evidence({count_pair(std::string(r.key), r.count)}));
  }
}

}  // namespace vellumdex::audit::a11y_rules
