#pragma once
// The audit contract's derived values: the parsed registries, the digest of each registry text, the contract
// fingerprint and the metadata record that reports are stamped with. Each value is computed once per process, on
// its first use, behind its own one-time guard, and read without locking afterwards. Nothing is computed at load.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace vellumdex::audit_contract {

struct AuditContractMetadata {
  std::string contract_id;
  std::string contract_version;
  std::string contract_fingerprint;  // 64 lowercase hex digits
  std::string audit_registry_id;
  std::string audit_registry_hash;  // bare 64 lowercase hex digits; reports add "sha256:"
  std::string wcag20aa_registry_id;
  std::string wcag20aa_registry_hash;
  std::string section508_html_registry_id;
  std::string section508_html_registry_hash;

  bool operator==(const AuditContractMetadata&) const = default;
};

// SHA-256 of the bytes as 64 lowercase hexadecimal digits.
std::string hex_sha256(std::string_view bytes);

// The eight lines (contract id, version, then each registry id and its hash) joined by single line feeds,
// without a line feed after the last: the text that the fingerprint digests (298 bytes for 64-digit hashes).
std::string contract_fingerprint_text(std::string_view audit_registry_hash, std::string_view wcag20aa_registry_hash,
                                      std::string_view section508_html_registry_hash);

// The digests of the embedded texts and the fingerprint over them (each computed once).
const std::string& audit_registry_hash();
const std::string& wcag20aa_registry_hash();
const std::string& section508_html_registry_hash();
const std::string& contract_fingerprint();

// A fresh record with copies of the fingerprint and the three hashes. Never fails.
AuditContractMetadata metadata();

// Shared read-only access to the parsed registries. Objects are read by key; a non-negative integer stays an
// unsigned number, so integers, unsigned integers and floats remain apart.
const nlohmann::json& wcag20aa_registry_value();
const nlohmann::json& section508_html_registry_value();
// Read by the gate levels inside this library only.
const nlohmann::json& audit_registry_value();

}  // namespace vellumdex::audit_contract
