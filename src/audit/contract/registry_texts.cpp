/*
 * Presents the generated byte arrays as string views and picks one by registry id. Nothing is
 * copied: the views refer to arrays that last for the whole process.
 */
#include "audit/contract/registry_texts.h"

#include <cstddef>

namespace vellumdex::audit_contract {

namespace embedded {
// Defined in the file that the build generates from registries/*.json.
extern const unsigned char kAuditRegistryBytes[];
// The size is a separate symbol because sizeof cannot be applied to an array declared without its
// bound.
extern const std::size_t kAuditRegistryBytesSize;
extern const unsigned char kWcag20AaRegistryBytes[];
extern const std::size_t kWcag20AaRegistryBytesSize;
extern const unsigned char kSection508HtmlRegistryBytes[];
extern const std::size_t kSection508HtmlRegistryBytesSize;
}  // namespace embedded

namespace {
// Passing the size explicitly means that the bytes need no terminating zero.
std::string_view view_of(const unsigned char* bytes, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}
}  // namespace

std::string_view audit_registry_json() {
  return view_of(embedded::kAuditRegistryBytes, embedded::kAuditRegistryBytesSize);
}
std::string_view wcag20aa_registry_json() {
  return view_of(embedded::kWcag20AaRegistryBytes, embedded::kWcag20AaRegistryBytesSize);
}
std::string_view section508_html_registry_json() {
  return view_of(embedded::kSection508HtmlRegistryBytes, embedded::kSection508HtmlRegistryBytesSize);
}

std::optional<std::string_view> registry_text_by_id(std::string_view registry_id) {
  if (registry_id == kAuditRegistryId) return audit_registry_json();
  if (registry_id == kWcag20AaRegistryId) return wcag20aa_registry_json();
  if (registry_id == kSection508HtmlRegistryId) return section508_html_registry_json();
  return std::nullopt;
}

}  // namespace vellumdex::audit_contract
