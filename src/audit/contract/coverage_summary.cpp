/*
 * Turns (rule id, verdict) pairs into coverage counts over the two registries. Verdicts are first
 * grouped by trimmed rule id; the entries of a registry are then sorted into unmapped,
 * planned-only, supporting-only or implemented, and implemented ones into pending or evaluated.
 * The Section 508 summary computes the WCAG summary from the same grouped verdicts and adds the
 * counts of its own entries to it. Names, versions and totals come from the registry text where it
 * has them with the right type, and from fallbacks or counted values otherwise.
 */
#include "audit/contract/coverage_summary.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "audit/contract/contract_metadata.h"
#include "audit/ranks.h"
#include "core/utf8.h"

namespace vellumdex::audit_contract {

namespace {

using Json = nlohmann::json;
using VerdictsByRule = std::map<std::string, std::vector<std::string>, std::less<>>;

// Trimmed ids; blank ids are dropped with their verdicts. Verdicts are kept exactly as given.
VerdictsByRule verdicts_by_rule(std::span<const RuleVerdictPair> pairs) {
  VerdictsByRule out;
  for (const auto& [rule_id, verdict] : pairs) {
    const std::string_view id = utf8::trim_white_space(rule_id);
    if (id.empty()) continue;
    // The transparent comparator lets find take a string_view, so a string is built only for an id
    // not seen before. Repeated ids append to one list in input order, which worst_verdict relies
    // on to pick the earliest of equal ranks.
    auto it = out.find(id);
    if (it == out.end()) it = out.emplace(std::string(id), std::vector<std::string>{}).first;
    it->second.push_back(verdict);
  }
  return out;
}

// The pointers refer into the registry value and stay good only while it lives. A missing or
// non-array mapping gives an empty list, as does an array without objects, and callers treat both
// as unmapped.
std::vector<const Json*> entry_mappings(const Json& entry) {
  std::vector<const Json*> out;
  if (!entry.is_object()) return out;
  const auto it = entry.find("vellumdex_rule_mapping");
  if (it == entry.end() || !it->is_array()) return out;
  for (const auto& mapping : *it) {
    if (mapping.is_object()) out.push_back(&mapping);
  }
  return out;
}

// Null stands for a missing key and for a value that is not a string; an empty string still counts
// as present. The result points into the JSON value and is not a copy.
const std::string* text_member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return nullptr;
  return it->get_ptr<const std::string*>();
}

std::string text_or(const Json& object, const char* key, std::string_view fallback) {
  const std::string* text = text_member(object, key);
  return text ? *text : std::string(fallback);
}

// Only a non-negative integer is accepted: -1, 2.0 and "2" all give the fallback.
uint64_t unsigned_or(const Json& object, const char* key, uint64_t fallback) {
  if (!object.is_object()) return fallback;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_unsigned()) return fallback;
  return it->get<uint64_t>();
}

// The empty object is static because the function returns a reference. Every lookup in it misses,
// so a registry without a scope takes the fallback for each total.
const Json& scope_of(const Json& registry) {
  static const Json kNoScope = Json::object();
  const auto it = registry.find("scope");
  return (it != registry.end() && it->is_object()) ? *it : kNoScope;
}

// Returns only when there is an array, so callers can iterate it and use its size without checking
// again.
const Json& entries_of(const Json& registry, const char* defect_message) {
  const auto it = registry.is_object() ? registry.find("entries") : registry.end();
  if (!registry.is_object() || it == registry.end() || !it->is_array()) {
    // The registries are embedded at build time; a broken one is a build defect, not an input error.
    std::fprintf(stderr, "%s\n", defect_message);
    std::abort();
  }
  return *it;
}

// Plain unsigned subtraction would wrap: with a declared total of 3 and 5 mapped entries the
// result is 0, not 18446744073709551614.
uint64_t minus_floor_zero(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

// The match is exact, so "Pass" or "pass " lands in unknown; verdicts are neither trimmed nor
// lower-cased on the way here.
void count_bucket(CoverageResultCounts& counts, std::string_view verdict) {
  if (verdict == "pass") ++counts.pass;
  else if (verdict == "fail") ++counts.fail;
  else if (verdict == "warn") ++counts.warn;
  else if (verdict == "manual_needed") ++counts.manual_needed;
  else if (verdict == "not_applicable") ++counts.not_applicable;
  else ++counts.unknown;
}

// Mapped, classified and evaluated counts over one registry's entries.
struct MappedCounts {
  // Two sums hold after counting: mapped = implemented + supporting_only + planned_only, and
  // implemented = evaluated + pending.
  uint64_t mapped = 0;
  uint64_t implemented = 0;
  uint64_t evaluated = 0;
  uint64_t pending = 0;
  uint64_t supporting_only = 0;
  // Also takes mapped entries whose mappings carry no status or only unrecognised ones.
  uint64_t planned_only = 0;
  // The six buckets add up to evaluated, since an evaluated entry adds exactly one result.
  CoverageResultCounts results;
};

// Works per entry, not per rule. An entry with two implemented rules, one with verdict "pass" and
// one with "fail", adds 1 to mapped, implemented and evaluated, and 1 to the bucket of whichever
// verdict ranks higher.
MappedCounts count_mapped_entries(const Json& entries, const VerdictsByRule& verdicts) {
  MappedCounts counts;
  for (const auto& entry : entries) {
    const auto mappings = entry_mappings(entry);
    // Unmapped entries are not counted here; the summaries derive their number by subtracting
    // mapped from the total.
    if (mappings.empty()) continue;
    ++counts.mapped;
    std::set<std::string, std::less<>> statuses;
    std::vector<const std::string*> implemented_ids;
    for (const Json* mapping : mappings) {
      const std::string* status = text_member(*mapping, "status");
      if (!status) continue;
      statuses.insert(*status);
      if (*status != "implemented") continue;
      // An implemented mapping without a text id still makes the entry implemented, but it can
      // gather no verdicts, so the entry stays pending unless another mapping supplies some.
      if (const std::string* id = text_member(*mapping, "id")) implemented_ids.push_back(id);
    }
    // One implemented mapping outweighs all other statuses. Without one, "supporting" together
    // with "planned" counts as planned-only.
    if (!statuses.contains("implemented")) {
      if (statuses.contains("supporting") && !statuses.contains("planned")) ++counts.supporting_only;
      else ++counts.planned_only;
      continue;
    }
    ++counts.implemented;
    std::vector<std::string> gathered;
    for (const std::string* id : implemented_ids) {
      // The registry id is looked up exactly as written. A rule without verdicts is skipped, so
      // the entry is evaluated as soon as one of its implemented rules has reported.
      const auto it = verdicts.find(*id);
      if (it != verdicts.end()) gathered.insert(gathered.end(), it->second.begin(), it->second.end());
    }
    if (gathered.empty()) {
      ++counts.pending;
      continue;
    }
    ++counts.evaluated;
    // The optional holds a value here, because worst_verdict returns nothing only for an empty
    // list and that case has just been handled.
    count_bucket(counts.results, *worst_verdict(gathered));
  }
  return counts;
}

CoverageResultCounts add_counts(const CoverageResultCounts& a, const CoverageResultCounts& b) {
  // The values are matched by position, so their order must follow the field order of
  // CoverageResultCounts.
  return {a.pass + b.pass,
          a.fail + b.fail,
          a.warn + b.warn,
          a.manual_needed + b.manual_needed,
          a.not_applicable + b.not_applicable,
          a.unknown + b.unknown};
}

Wcag20AaCoverageSummary wcag_summary(const VerdictsByRule& verdicts) {
  const Json& registry = wcag20aa_registry_value();
  const Json& entries = entries_of(registry, "wcag20aa registry entries array");
  const MappedCounts counts = count_mapped_entries(entries, verdicts);

  uint64_t criteria = 0, requirements = 0, mapped_criteria = 0, mapped_requirements = 0;
  for (const auto& entry : entries) {
    const std::string* kind = text_member(entry, "kind");
    // Entries without a kind, or with another kind, are left out of both per-kind counts but still
    // belong to the overall mapped and total counts.
    if (!kind) continue;
    const bool mapped = !entry_mappings(entry).empty();
    if (*kind == "success_criterion") {
      ++criteria;
      // The bool adds 1 or 0.
      mapped_criteria += mapped;
    } else if (*kind == "conformance_requirement") {
      ++requirements;
      mapped_requirements += mapped;
    }
  }

  const Json& scope = scope_of(registry);
  Wcag20AaCoverageSummary s;
  s.registry_id = text_or(registry, "schema", "wcag20aa_registry.v1");
  s.registry_version = unsigned_or(registry, "version", 1);
  s.wcag_version = text_or(registry, "wcag_version", "2.0");
  s.target_level = text_or(registry, "target_level", "AA");
  // A total declared in the scope wins over the counted one, and the unmapped count follows it: a
  // declared 50 with 12 mapped gives 38, whatever the length of the array.
  s.total_entries = unsigned_or(scope, "total_entries", entries.size());
  s.success_criteria_total = unsigned_or(scope, "total_success_criteria", criteria);
  s.conformance_requirements_total = unsigned_or(scope, "total_conformance_requirements", requirements);
  s.mapped_entry_count = counts.mapped;
  s.mapped_success_criteria_count = mapped_criteria;
  s.mapped_conformance_requirement_count = mapped_requirements;
  s.implemented_mapped_entry_count = counts.implemented;
  s.implemented_mapped_entry_evaluated_count = counts.evaluated;
  s.implemented_mapped_entry_pending_count = counts.pending;
  s.supporting_only_mapped_entry_count = counts.supporting_only;
  s.planned_only_mapped_entry_count = counts.planned_only;
  s.unmapped_entry_count = minus_floor_zero(s.total_entries, counts.mapped);
  s.implemented_mapped_result_counts = counts.results;
  return s;
}

}  // namespace

std::optional<std::string> worst_verdict(std::span<const std::string> verdicts) {
  if (verdicts.empty()) return std::nullopt;
  const std::string* worst = &verdicts.front();
  int worst_rank = audit::a11y_verdict_rank(*worst);
  for (const auto& verdict : verdicts.subspan(1)) {
    const int rank = audit::a11y_verdict_rank(verdict);
    // Strictly greater keeps the earliest of equal ranks; with >= the last one would win and could
    // fall into a different result bucket.
    if (rank > worst_rank) {
      worst = &verdict;
      worst_rank = rank;
    }
  }
  return *worst;
}

Wcag20AaCoverageSummary wcag20aa_coverage_from_rule_verdicts(std::span<const RuleVerdictPair> pairs) {
  return wcag_summary(verdicts_by_rule(pairs));
}

Section508HtmlCoverageSummary section508_html_coverage_from_rule_verdicts(std::span<const RuleVerdictPair> pairs) {
  const VerdictsByRule verdicts = verdicts_by_rule(pairs);
  // Both registries read the same verdicts, so a rule mapped as implemented in an entry of each is
  // counted once in each, and its verdict can show twice in the combined results.
  const Wcag20AaCoverageSummary wcag = wcag_summary(verdicts);

  const Json& registry = section508_html_registry_value();
  const Json& entries = entries_of(registry, "section508 html registry entries array");
  const MappedCounts specific = count_mapped_entries(entries, verdicts);

  const Json& scope = scope_of(registry);
  Section508HtmlCoverageSummary s;
  s.specific_entries_total = unsigned_or(scope, "total_specific_entries", entries.size());
  s.inherited_wcag_entries_total = unsigned_or(scope, "inherited_wcag_entry_count", wcag.total_entries);
  // Saturating: the scope counts come from the registry text and could in principle be huge.
  const uint64_t summed_total = s.inherited_wcag_entries_total + s.specific_entries_total;
  // An unsigned sum smaller than one of its addends has wrapped: UINT64_MAX + 2 gives 1, which is
  // replaced by UINT64_MAX.
  const uint64_t default_total = summed_total < s.inherited_wcag_entries_total ? UINT64_MAX : summed_total;
  s.total_entries = unsigned_or(scope, "total_entries", default_total);
  s.registry_id = text_or(registry, "schema", "section508_html_registry.v1");
  s.registry_version = unsigned_or(registry, "version", 1);
  s.profile_id = text_or(registry, "profile_id", "section508.revised.e205.html");
  s.mapped_entry_count = wcag.mapped_entry_count + specific.mapped;
  s.implemented_mapped_entry_count = wcag.implemented_mapped_entry_count + specific.implemented;
  s.implemented_mapped_entry_evaluated_count = wcag.implemented_mapped_entry_evaluated_count + specific.evaluated;
  s.implemented_mapped_entry_pending_count = wcag.implemented_mapped_entry_pending_count + specific.pending;
  s.supporting_only_mapped_entry_count = wcag.supporting_only_mapped_entry_count + specific.supporting_only;
  s.planned_only_mapped_entry_count = wcag.planned_only_mapped_entry_count + specific.planned_only;
  // Uses the combined total and the combined mapped count, so both must be set before this line.
  s.unmapped_entry_count = minus_floor_zero(s.total_entries, s.mapped_entry_count);
  s.specific_mapped_entry_count = specific.mapped;
  s.specific_implemented_mapped_entry_count = specific.implemented;
  s.specific_implemented_mapped_entry_evaluated_count = specific.evaluated;
  s.specific_implemented_mapped_entry_pending_count = specific.pending;
  s.specific_unmapped_entry_count = minus_floor_zero(s.specific_entries_total, specific.mapped);
  s.inherited_wcag_registry_id = wcag.registry_id;
  s.inherited_wcag_implemented_mapped_entry_count = wcag.implemented_mapped_entry_count;
  s.inherited_wcag_implemented_mapped_entry_evaluated_count = wcag.implemented_mapped_entry_evaluated_count;
  s.inherited_wcag_unmapped_entry_count = wcag.unmapped_entry_count;
  s.implemented_mapped_result_counts = add_counts(wcag.implemented_mapped_result_counts, specific.results);
  return s;
}

}  // namespace vellumdex::audit_contract
