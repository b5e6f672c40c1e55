#pragma once
// The three registry texts of the audit contract, embedded byte for byte from registries/*.json. One text per
// registry serves for parsing, hashing and handing out, so the bytes that are hashed are the bytes handed out.
#include <optional>
#include <string_view>

namespace vellumdex::audit_contract {

inline constexpr std::string_view kContractId = "vellumdex.audit_contract";
inline constexpr std::string_view kContractVersion = "1";
inline constexpr std::string_view kAuditRegistryId = "vellumdex.audit_registry.v1";
inline constexpr std::string_view kWcag20AaRegistryId = "wcag20aa_registry.v1";
inline constexpr std::string_view kSection508HtmlRegistryId = "section508_html_registry.v1";

std::string_view audit_registry_json();
std::string_view wcag20aa_registry_json();
std::string_view section508_html_registry_json();

// The text of the registry with this id (byte-wise match), or nothing for any other id.
std::optional<std::string_view> registry_text_by_id(std::string_view registry_id);

}  // namespace vellumdex::audit_contract
