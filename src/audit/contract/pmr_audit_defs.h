#pragma once
// The thirteen paged-media rank audit definitions: a constant table of this library (not read from the registry
// text, though it carries the same values), in the order in which the audits run.
#include <span>
#include <string_view>

namespace vellumdex::audit_contract {

struct PmrAuditDef {
  std::string_view id;
  std::string_view category;
  std::string_view audit_class;  // "required", "scored" or "opportunity"
  std::string_view verification_mode;
  std::string_view severity;
  std::string_view stage;
  double weight;
  bool scored;
};

std::span<const PmrAuditDef> pmr_audit_defs();

// The definition whose id equals `id` byte for byte (no trimming, no case folding), or null.
const PmrAuditDef* pmr_audit_def(std::string_view id);

}  // namespace vellumdex::audit_contract
