#pragma once
// Coverage summaries: how far the checks that ran on a document cover the WCAG 2.0 AA registry and the Section 508
// HTML registry (which inherits the whole WCAG summary and adds its own entries). Computed from (rule id, verdict)
// pairs; never fails on any input.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumdex::audit_contract {

// Evaluated entries by the worst verdict gathered for them.
struct CoverageResultCounts {
  uint64_t pass = 0;
  uint64_t fail = 0;
  uint64_t warn = 0;
  uint64_t manual_needed = 0;
  uint64_t not_applicable = 0;
  uint64_t unknown = 0;  // a worst verdict outside the five above

  bool operator==(const CoverageResultCounts&) const = default;
};

struct Wcag20AaCoverageSummary {
  std::string registry_id;
  uint64_t registry_version = 0;
  std::string wcag_version;
  std::string target_level;
  uint64_t total_entries = 0;
  uint64_t success_criteria_total = 0;
  uint64_t conformance_requirements_total = 0;
  uint64_t mapped_entry_count = 0;
  uint64_t mapped_success_criteria_count = 0;
  uint64_t mapped_conformance_requirement_count = 0;
  uint64_t implemented_mapped_entry_count = 0;
  uint64_t implemented_mapped_entry_evaluated_count = 0;
  uint64_t implemented_mapped_entry_pending_count = 0;
  uint64_t supporting_only_mapped_entry_count = 0;
  uint64_t planned_only_mapped_entry_count = 0;
  uint64_t unmapped_entry_count = 0;
  CoverageResultCounts implemented_mapped_result_counts;

  bool operator==(const Wcag20AaCoverageSummary&) const = default;
};

struct Section508HtmlCoverageSummary {
  std::string registry_id;
  uint64_t registry_version = 0;
  std::string profile_id;
  uint64_t total_entries = 0;
  uint64_t specific_entries_total = 0;
  uint64_t inherited_wcag_entries_total = 0;
  uint64_t mapped_entry_count = 0;
  uint64_t implemented_mapped_entry_count = 0;
  uint64_t implemented_mapped_entry_evaluated_count = 0;
  uint64_t implemented_mapped_entry_pending_count = 0;
  uint64_t supporting_only_mapped_entry_count = 0;
  uint64_t planned_only_mapped_entry_count = 0;
  uint64_t unmapped_entry_count = 0;
  uint64_t specific_mapped_entry_count = 0;
  uint64_t specific_implemented_mapped_entry_count = 0;
  uint64_t specific_implemented_mapped_entry_evaluated_count = 0;
  uint64_t specific_implemented_mapped_entry_pending_count = 0;
  uint64_t specific_unmapped_entry_count = 0;
  std::string inherited_wcag_registry_id;
  uint64_t inherited_wcag_implemented_mapped_entry_count = 0;
  uint64_t inherited_wcag_implemented_mapped_entry_evaluated_count = 0;
  uint64_t inherited_wcag_unmapped_entry_count = 0;
  CoverageResultCounts implemented_mapped_result_counts;

  bool operator==(const Section508HtmlCoverageSummary&) const = default;
};

using RuleVerdictPair = std::pair<std::string, std::string>;  // (rule id, verdict)

// The highest-ranked verdict (audit::a11y_verdict_rank), the EARLIEST among equal ranks (unlike the report ranks, which keep the later one);
// nothing for an empty list.
std::optional<std::string> worst_verdict(std::span<const std::string> verdicts);

Wcag20AaCoverageSummary wcag20aa_coverage_from_rule_verdicts(std::span<const RuleVerdictPair> pairs);
Section508HtmlCoverageSummary section508_html_coverage_from_rule_verdicts(std::span<const RuleVerdictPair> pairs);

}  // namespace vellumdex::audit_contract
