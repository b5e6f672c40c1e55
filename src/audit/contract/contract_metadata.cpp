#include "audit/contract/contract_metadata.h"

#include <cstdio>
#include <cstdlib>

#include "audit/contract/registry_texts.h"
#include "core/sha256.h"

namespace vellumdex::audit_contract {

namespace {

// A registry that does not parse is a defect of the build, never of any input: the unit tests parse all three, so
// this stop cannot fire in a shipped build.
nlohmann::json parse_embedded(std::string_view text, const char* failure_message) {
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) {
    std::fprintf(stderr, "%s\n", failure_message);
    std::abort();
  }
  return value;
}

}  // namespace

std::string hex_sha256(std::string_view bytes) { return sha256::hex_digest(bytes); }

std::string contract_fingerprint_text(std::string_view audit_hash, std::string_view wcag_hash,
                                      std::string_view section508_hash) {
  std::string text;
  text.reserve(298);
  for (std::string_view line : {kContractId, kContractVersion, kAuditRegistryId, audit_hash, kWcag20AaRegistryId,
                                wcag_hash, kSection508HtmlRegistryId, section508_hash}) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

// Function-local statics: each is its own one-time guard (concurrent first callers wait for the one computing it).
const std::string& audit_registry_hash() {
  static const std::string hash = hex_sha256(audit_registry_json());
  return hash;
}

const std::string& wcag20aa_registry_hash() {
  static const std::string hash = hex_sha256(wcag20aa_registry_json());
  return hash;
}

const std::string& section508_html_registry_hash() {
  static const std::string hash = hex_sha256(section508_html_registry_json());
  return hash;
}

const std::string& contract_fingerprint() {
  // Takes the hash guards in the order audit, WCAG, Section 508; nothing takes this guard while holding them.
  static const std::string fingerprint = [] {
    const std::string& audit = audit_registry_hash();
    const std::string& wcag = wcag20aa_registry_hash();
    const std::string& section508 = section508_html_registry_hash();
    return hex_sha256(contract_fingerprint_text(audit, wcag, section508));
  }();
  return fingerprint;
}

AuditContractMetadata metadata() {
  AuditContractMetadata m;
  m.contract_fingerprint = contract_fingerprint();
  m.audit_registry_hash = audit_registry_hash();
  m.wcag20aa_registry_hash = wcag20aa_registry_hash();
  m.section508_html_registry_hash = section508_html_registry_hash();
  m.contract_id = kContractId;
  m.contract_version = kContractVersion;
  m.audit_registry_id = kAuditRegistryId;
  m.wcag20aa_registry_id = kWcag20AaRegistryId;
  m.section508_html_registry_id = kSection508HtmlRegistryId;
  return m;
}

const nlohmann::json& audit_registry_value() {
  static const nlohmann::json value =
      parse_embedded(audit_registry_json(), "embedded audit registry must be valid JSON-formatted YAML");
  return value;
}

const nlohmann::json& wcag20aa_registry_value() {
  static const nlohmann::json value =
      parse_embedded(wcag20aa_registry_json(), "embedded wcag20aa registry must be valid JSON-formatted YAML");
  return value;
}

const nlohmann::json& section508_html_registry_value() {
  static const nlohmann::json value = parse_embedded(
      section508_html_registry_json(), "embedded section508 html registry must be valid JSON-formatted YAML");
  return value;
}

}  // namespace vellumdex::audit_contract
