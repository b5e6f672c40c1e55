/*
 * Turns the two coverage summaries into value trees that reports and module functions can show.
 * Each public function starts with an empty object, copies the summary's fields into it one after
 * another, and nests the verdict counts as the last key. Two small helpers give numbers and the
 * nested counts the same form in both trees. Nothing is computed or cross-checked on the way, so a
 * total appears exactly as the summary holds it. The order of the statements sets the order of the
 * keys and is therefore part of the output.
 */
#include "audit/a11y/coverage_summary_value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vellumdex::audit {

namespace {

// Numbers in both trees pass through here and so share one unsigned type.
void set_count(Value& v, std::string_view key, std::uint64_t n) { v.set(key, Value::unsigned_integer(n)); }

// All six keys are written even when a count is zero, so a reader finds the same shape for every
// summary.
Value result_counts_value(const audit_contract::CoverageResultCounts& c) {
  Value v = Value::object();
  set_count(v, "pass", c.pass);
  set_count(v, "fail", c.fail);
  set_count(v, "warn", c.warn);
  set_count(v, "manual_needed", c.manual_needed);
  set_count(v, "not_applicable", c.not_applicable);
  set_count(v, "unknown", c.unknown);
  return v;
}

}  // namespace

Value wcag20aa_coverage_summary_value(const audit_contract::Wcag20AaCoverageSummary& s) {
  Value v = Value::object();
  v.set("registry_id", Value::text(s.registry_id));
  // The registry version is a number, whereas the WCAG version below is text.
  set_count(v, "registry_version", s.registry_version);
  v.set("wcag_version", Value::text(s.wcag_version));
  v.set("target_level", Value::text(s.target_level));
  set_count(v, "total_entries", s.total_entries);
  set_count(v, "success_criteria_total", s.success_criteria_total);
  set_count(v, "conformance_requirements_total", s.conformance_requirements_total);
  set_count(v, "mapped_entry_count", s.mapped_entry_count);
  set_count(v, "mapped_success_criteria_count", s.mapped_success_criteria_count);
  set_count(v, "mapped_conformance_requirement_count", s.mapped_conformance_requirement_count);
  set_count(v, "implemented_mapped_entry_count", s.implemented_mapped_entry_count);
  set_count(v, "implemented_mapped_entry_evaluated_count", s.implemented_mapped_entry_evaluated_count);
  set_count(v, "implemented_mapped_entry_pending_count", s.implemented_mapped_entry_pending_count);
  set_count(v, "supporting_only_mapped_entry_count", s.supporting_only_mapped_entry_count);
  set_count(v, "planned_only_mapped_entry_count", s.planned_only_mapped_entry_count);
  set_count(v, "unmapped_entry_count", s.unmapped_entry_count);
  v.set("implemented_mapped_result_counts", result_counts_value(s.implemented_mapped_result_counts));
  return v;
}

// Has the same general counts as the WCAG tree but no split into success criteria and conformance
// requirements. Two further groups, one for specific and one for inherited entries, follow the
// general counts.
Value section508_html_coverage_summary_value(const audit_contract::Section508HtmlCoverageSummary& s) {
  Value v = Value::object();
  v.set("registry_id", Value::text(s.registry_id));
  set_count(v, "registry_version", s.registry_version);
  v.set("profile_id", Value::text(s.profile_id));
  set_count(v, "total_entries", s.total_entries);
  set_count(v, "specific_entries_total", s.specific_entries_total);
  set_count(v, "inherited_wcag_entries_total", s.inherited_wcag_entries_total);
  set_count(v, "mapped_entry_count", s.mapped_entry_count);
  set_count(v, "implemented_mapped_entry_count", s.implemented_mapped_entry_count);
  set_count(v, "implemented_mapped_entry_evaluated_count", s.implemented_mapped_entry_evaluated_count);
  set_count(v, "implemented_mapped_entry_pending_count", s.implemented_mapped_entry_pending_count);
  set_count(v, "supporting_only_mapped_entry_count", s.supporting_only_mapped_entry_count);
  set_count(v, "planned_only_mapped_entry_count", s.planned_only_mapped_entry_count);
  set_count(v, "unmapped_entry_count", s.unmapped_entry_count);
  // From here the counts repeat the general ones for specific entries alone. This group has no
  // supporting-only or planned-only count.
  set_count(v, "specific_mapped_entry_count", s.specific_mapped_entry_count);
  set_count(v, "specific_implemented_mapped_entry_count", s.specific_implemented_mapped_entry_count);
  set_count(v, "specific_implemented_mapped_entry_evaluated_count",
            s.specific_implemented_mapped_entry_evaluated_count);
  set_count(v, "specific_implemented_mapped_entry_pending_count", s.specific_implemented_mapped_entry_pending_count);
  set_count(v, "specific_unmapped_entry_count", s.specific_unmapped_entry_count);
  // The inherited group starts with its own registry id, which is separate from the registry_id at
  // the top.
  v.set("inherited_wcag_registry_id", Value::text(s.inherited_wcag_registry_id));
  set_count(v, "inherited_wcag_implemented_mapped_entry_count", s.inherited_wcag_implemented_mapped_entry_count);
  set_count(v, "inherited_wcag_implemented_mapped_entry_evaluated_count",
            s.inherited_wcag_implemented_mapped_entry_evaluated_count);
  set_count(v, "inherited_wcag_unmapped_entry_count", s.inherited_wcag_unmapped_entry_count);
  // The key and the shape match the WCAG tree, so one reader can handle the result counts of both.
  v.set("implemented_mapped_result_counts", result_counts_value(s.implemented_mapped_result_counts));
  return v;
}

}  // namespace vellumdex::audit
