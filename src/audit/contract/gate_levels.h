#pragma once
// Gate levels by profile: how a failing check counts against the release gate ("error" blocks, "warn" warns).
// Accessibility rules ("vd.a11y." ids) read the audit registry's profiles and entries; paged-media audits
// ("pmr." ids) use a fixed table. Profiles compare after ASCII lower-casing (nothing trimmed); ids byte for byte.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vellumdex::audit_contract {

// profile (lower-cased) -> rule id -> level (lower-cased). Built once from the registry's "profiles".
using GateOverrideMap = std::map<std::string, std::map<std::string, std::string>, std::less<>>;
// rule id -> default level (lower-cased). Built once from the registry's "entries".
using GateLevelMap = std::map<std::string, std::string, std::less<>>;

const GateOverrideMap& a11y_profile_gate_overrides();
const GateLevelMap& a11y_default_gate_levels();

std::optional<std::string> a11y_profile_gate_override(std::string_view profile, std::string_view rule_id);
// The override, else the rule's default level, else "warn".
std::string a11y_effective_gate_level(std::string_view profile, std::string_view rule_id);

std::optional<std::string_view> pmr_profile_gate_override(std::string_view profile, std::string_view audit_id);
// The override, else "warn" for the three warn-by-default audits, else "error".
std::string_view pmr_effective_gate_level(std::string_view profile, std::string_view audit_id);

}  // namespace vellumdex::audit_contract
