// Description-list, form, focus-order and link-purpose rules.
#include "audit/a11y/a11y_rules.h"

namespace vellumdex::audit::a11y_rules {

// Pushes two findings on every call, one per row, and marks both "applicable" even when the
// document has no description lists. A count of zero passes and a higher one warns; neither rule
// can fail. Three adjacent lists with one dt and one dd each reach this point as dl_block_count 3
// and both problem counts 2, so both rules warn.
void push_description_list_rules(Findings& out, const A11yVerifierFacts& f) {
  struct Row {
    std::string_view rule_id;
    std::string_view key;
    uint64_t count;
    std::string_view when_zero;
    std::string_view otherwise;
  };
  const Row rows[] = {
      {"vd.a11y.dl.fragmentation_seed", "dl_fragmentation_count", f.dl_fragmentation_count,
       "No adjacent description-list fragmentation detected.",
       "Adjacent description-list siblings detected; consolidate into a single logical list where possible."},
      {"vd.a11y.dl.group_consistency_seed", "dl_group_consistency_count", f.dl_group_consistency_count,
       "Description-list grouping consistency looks stable.",
       "Repeated tiny description-list groups detected with similar structure; unify group semantics."},
  };
  for (const Row& r : rows) {
    // Severity and confidence stay the same for pass and warn. The total dl_block_count goes into
    // the evidence of both findings, so a reader can tell a pass over no lists from a pass over
    // lists that were inspected.
    push_finding(out, r.rule_id, "applicable", "machine", r.count == 0 ? "pass" : "warn", "medium", "high",
                 std::string(r.count == 0 ? r.when_zero : r.otherwise),
                 evidence({count_pair("dl_block_count", f.dl_block_count), count_pair(std::string(r.key), r.count)}));
  }
}

// Pushes two findings, one per row. The scope count decides whether a rule applies at all, and the
// problem count then decides between pass and fail; there is no warn here.
void push_form_rules(Findings& out, const A11yVerifierFacts& f) {
  struct Row {
    std::string_view rule_id;
    std::string_view scope_key;
    uint64_t scope;
    std::string_view problem_key;
    uint64_t problem;
    std::string_view pass_message;
    std::string_view fail_message;
    std::string_view not_applicable_message;
  };
  // The scopes differ: the first rule looks at all counted controls, the second at the invalid
  // ones alone. With 5 controls of which none is invalid, the label rule gives a verdict while the
  // error rule reports not_applicable.
  const Row rows[] = {
      {"vd.a11y.forms.labels_or_instructions_present", "form_control_count", f.form_control_count,
       "unlabeled_form_control_count", f.unlabeled_form_control_count,
       "Detected form controls have label/ARIA naming signals.", "Unlabeled form controls detected.",
       "No form controls detected; labels/instructions rule not applicable."},
      {"vd.a11y.forms.error_identification_present", "invalid_form_control_count", f.invalid_form_control_count,
       "unidentified_error_form_control_count", f.unidentified_error_form_control_count,
       "Invalid form controls expose associated error-identification text signals.",
       "Invalid form controls without associated error-identification text detected.",
       "No invalid form controls detected; error-identification rule not applicable."},
  };
  for (const Row& r : rows) {
    // Tested before the problem count, because a document without controls also has zero problems
    // and would otherwise read as a pass. The finding carries empty evidence.
    if (r.scope == 0) {
      push_finding(out, r.rule_id, "not_applicable", "hybrid", "not_applicable", "low", "high",
                   std::string(r.not_applicable_message), {});
      continue;
    }
    const bool pass = r.problem == 0;
    // Severity follows the verdict, "high" for a fail and "medium" for a pass, while confidence
    // stays "medium". With 4 controls and 1 unlabeled the label rule fails with high severity, and
    // the evidence lists 4 and then 1.
    push_finding(out, r.rule_id, "applicable", "hybrid", pass ? "pass" : "fail", pass ? "medium" : "high", "medium",
                 std::string(pass ? r.pass_message : r.fail_message),
                 evidence({count_pair(std::string(r.scope_key), r.scope),
                           count_pair(std::string(r.problem_key), r.problem)}));
  }
}

// Pushes exactly one finding. The first matching branch wins, so positive tabindex values hide
// invalid ones in the message; the invalid count can still be read from the evidence.
void push_focus_order(Findings& out, const A11yVerifierFacts& f) {
  constexpr std::string_view kRule = "vd.a11y.focus.order_seed";
  // Saturating: two counts of one document cannot reach the 64-bit limit, but the sum must never wrap.
  const uint64_t targets = f.link_count > UINT64_MAX - f.form_control_count ? UINT64_MAX
                                                                            : f.link_count + f.form_control_count;
  // Built ahead of the branches because all four outcomes carry the same evidence. Each branch
  // moves it away, which works because only one of them runs.
  auto ev = evidence({count_pair("interactive_focus_target_count", targets), count_pair("link_count", f.link_count),
                      count_pair("form_control_count", f.form_control_count),
                      count_pair("tabindex_attr_count", f.tabindex_attr_count),
                      count_pair("positive_tabindex_count", f.positive_tabindex_count),
                      count_pair("invalid_tabindex_count", f.invalid_tabindex_count)});
  // Without links or form controls the rule does not apply, even if the tabindex counts are above
  // zero; the evidence still shows those counts.
  if (targets == 0) {
    push_finding(out, kRule, "not_applicable", "hybrid", "not_applicable", "medium", "high",
                 "No interactive links or form controls detected; focus-order seed not applicable.", std::move(ev));
  } else if (f.positive_tabindex_count > 0) {
    push_finding(out, kRule, "applicable", "hybrid", "warn", "medium", "medium",
                 "Positive tabindex values detected; focus order may diverge from DOM order and requires manual "
                 "review.",
                 std::move(ev));
  } else if (f.invalid_tabindex_count > 0) {
    push_finding(out, kRule, "applicable", "hybrid", "warn", "medium", "medium",
                 "Invalid tabindex values detected; focus order behavior may be inconsistent and requires manual "
                 "review.",
                 std::move(ev));
  } else {
    push_finding(out, kRule, "applicable", "hybrid", "pass", "medium", "medium",
                 "No positive/invalid tabindex focus-order override signals detected for interactive content.",
                 std::move(ev));
  }
}

// Pushes exactly one finding, choosing the worst signal present: unnamed links fail, generic link
// text warns, and anything else passes.
void push_link_purpose(Findings& out, const A11yVerifierFacts& f) {
  constexpr std::string_view kRule = "vd.a11y.links.purpose_in_context";
  // Unlike the focus-order rule, this exit leaves the evidence empty, so the pairs below are built
  // only once there is a link to report on.
  if (f.link_count == 0) {
    push_finding(out, kRule, "not_applicable", "hybrid", "not_applicable", "low", "high",
                 "No links detected; link-purpose rule not applicable.", {});
    return;
  }
  auto ev = evidence({count_pair("link_count", f.link_count), count_pair("unnamed_link_count", f.unnamed_link_count),
                      count_pair("generic_link_text_count", f.generic_link_text_count)});
  // Unnamed links outrank generic text. With 10 links, 1 unnamed and 4 generic, the single finding
  // is a fail, and the 4 appears only in its evidence.
  if (f.unnamed_link_count > 0) {
    push_finding(out, kRule, "applicable", "hybrid", "fail", "high", "medium",
                 "Links without discernible text purpose signals detected.", std::move(ev));
  } else if (f.generic_link_text_count > 0) {
    push_finding(out, kRule, "applicable", "hybrid", "warn", "medium", "medium",
                 "Generic link text detected; contextual purpose may require manual review.", std::move(ev));
  } else {
    push_finding(out, kRule, "applicable", "hybrid", "pass", "medium", "medium",
                 "Detected links have discernible text purpose signals.", std::move(ev));
  }
}

}  // namespace vellumdex::audit::a11y_rules
