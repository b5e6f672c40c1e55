/*
 * Finds the gate level for a profile and a check id by asking the most specific source first: a
 * profile override, then a default, then a fixed fallback. Accessibility lookups read two maps
 * that are built from the audit registry on first use and then kept unchanged; paged-media lookups
 * scan the small constant tables below. The last fallback differs: an unlisted accessibility rule
 * warns, while an unlisted paged-media audit is an error.
 */
#include "audit/contract/gate_levels.h"

#include <array>

#include "audit/contract/contract_metadata.h"
#include "core/ascii_case.h"

namespace vellumdex::audit_contract {

namespace {

constexpr std::string_view kA11yIdPrefix = "vd.a11y.";

// The type is tested first because get_ref throws when the value is not a string.
bool is_a11y_rule_id(const nlohmann::json& id) {
  return id.is_string() && id.get_ref<const std::string&>().starts_with(kA11yIdPrefix);
}

GateOverrideMap build_profile_overrides(const nlohmann::json& registry) {
  GateOverrideMap map;
  auto profiles = registry.find("profiles");
  if (profiles == registry.end() || !profiles->is_object()) return map;
  // The parsed object iterates its members in ascending byte order of the names, so of two profiles whose names
  // lower-case alike the later in that order replaces the earlier.
  for (const auto& [name, profile] : profiles->items()) {
    // A profile without usable overrides still gets an entry with an empty map; a lookup in it
    // finds nothing, just as for an unknown profile.
    std::map<std::string, std::string> inner;
    if (profile.is_object()) {
      auto overrides = profile.find("overrides");
      if (overrides != profile.end() && overrides->is_array()) {
        for (const nlohmann::json& item : *overrides) {
          if (!item.is_object()) continue;
          auto id = item.find("id");
          auto level = item.find("level");
          if (id == item.end() || !is_a11y_rule_id(*id)) continue;  // "pmr." overrides come from the fixed table
          if (level == item.end() || !level->is_string()) continue;
          // If an id is repeated within a profile, the last level wins.
          inner[id->get<std::string>()] = ascii_case::lower(level->get_ref<const std::string&>());
        }
      }
    }
    // Replaces the whole inner map and merges nothing: with "CAV" and "cav" both present, only the
    // overrides of "cav" remain, as uppercase sorts first.
    map[ascii_case::lower(name)] = std::move(inner);
  }
  return map;
}

GateLevelMap build_default_levels(const nlohmann::json& registry) {
  GateLevelMap map;
  auto entries = registry.find("entries");
  if (entries == registry.end() || !entries->is_array()) return map;
  for (const nlohmann::json& entry : *entries) {
    if (!entry.is_object()) continue;
    auto id = entry.find("id");
    if (id == entry.end() || !is_a11y_rule_id(*id)) continue;
    auto level = entry.find("default_gate_level");
    // A missing or non-text level is stored as "warn", so the rule is still listed among the
    // defaults.
    std::string value = (level != entry.end() && level->is_string()) ? ascii_case::lower(level->get_ref<const std::string&>())
                                                                      : std::string("warn");
    map[id->get<std::string>()] = std::move(value);
  }
  return map;
}

struct PmrOverrideRow {
  std::string_view profile;
  std::string_view audit_id;
  std::string_view level;
};

// Profile names must be lowercase here, because the lookup lower-cases only its argument.
constexpr std::array<PmrOverrideRow, 4> kPmrOverrides{{
    {"strict", "pmr.artifacts.linked_css_reference", "warn"},
    {"transactional", "pmr.layout.page_count_target", "warn"},
    {"cav", "pmr.layout.page_count_target", "error"},
    {"cav", "pmr.cav.document_only_content", "error"},
}};

constexpr std::array<std::string_view, 3> kPmrWarnByDefault{
    "pmr.signatures.text_semantics_present", "pmr.artifacts.linked_css_reference", "pmr.layout.page_count_target"};

}  // namespace

const GateOverrideMap& a11y_profile_gate_overrides() {
  // A function-local static is initialised once even under concurrent first calls, and the
  // returned reference stays good afterwards.
  static const GateOverrideMap map = build_profile_overrides(audit_registry_value());
  return map;
}

const GateLevelMap& a11y_default_gate_levels() {
  static const GateLevelMap map = build_default_levels(audit_registry_value());
  return map;
}

std::optional<std::string> a11y_profile_gate_override(std::string_view profile, std::string_view rule_id) {
  const GateOverrideMap& map = a11y_profile_gate_overrides();
  auto found = map.find(ascii_case::lower(profile));
  if (found == map.end()) return std::nullopt;
  // The inner map has no transparent comparator, so the key must be a real string.
  auto level = found->second.find(std::string(rule_id));
  if (level == found->second.end()) return std::nullopt;
  return level->second;
}

std::string a11y_effective_gate_level(std::string_view profile, std::string_view rule_id) {
  if (auto level = a11y_profile_gate_override(profile, rule_id)) return *level;
  const GateLevelMap& defaults = a11y_default_gate_levels();
  auto found = defaults.find(rule_id);
  if (found != defaults.end()) return found->second;
  return "warn";
}

std::optional<std::string_view> pmr_profile_gate_override(std::string_view profile, std::string_view audit_id) {
  const std::string lowered = ascii_case::lower(profile);
  for (const PmrOverrideRow& row : kPmrOverrides) {
    // The returned view refers to a string literal and so never dangles.
    if (row.profile == lowered && row.audit_id == audit_id) return row.level;
  }
  return std::nullopt;
}

// For "pmr.layout.page_count_target", "CAV" gives "error" from its override, while "strict" has no
// row for it and gets "warn" from the default list.
std::string_view pmr_effective_gate_level(std::string_view profile, std::string_view audit_id) {
  if (auto level = pmr_profile_gate_override(profile, audit_id)) return *level;
  for (std::string_view id : kPmrWarnByDefault) {
    if (id == audit_id) return "warn";
  }
  return "error";
}

}  // namespace vellumdex::audit_contract
