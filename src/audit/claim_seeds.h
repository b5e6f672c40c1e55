#pragma once
// Seed findings for criteria that the emitted HTML alone cannot settle. Each seed's verdict follows only from
// whether the criterion is in scope (a claim flag or counts from the HTML facts) and whether the caller's claim
// evidence records that a person assessed it with a recorded basis. Seeds never fail a document.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audit/a11y_finding.h"
#include "audit/a11y_verifier.h"

namespace vellumdex::audit {

// The claim flags as the binding read them: (section, key) -> flag. A flag that was never set reads false.
struct ClaimFlags {
  std::map<std::pair<std::string, std::string>, bool, std::less<>> flags;

  void set(std::string_view section, std::string_view key, bool value) {
    flags[{std::string(section), std::string(key)}] = value;
  }
  bool get(std::string_view section, std::string_view key) const;
};

// Every (section, key) the seeds read, in reading order.
const std::vector<std::pair<std::string_view, std::string_view>>& claim_flag_keys();

// Appends the complete-processes, keyboard, form, focus, timing, motion, audio, colour, text and prerecorded-media
// seeds, in that fixed order.
void append_claim_evidence_seeds(std::vector<A11yVerifierFinding>& seeds, const A11yVerifierCoreReport& core,
                                 const ClaimFlags& claims);

}  // namespace vellumdex::audit
