#pragma once
// Seed findings for criteria that the emitted HTML alone cannot settle. Each seed's verdict follows only from
// whether the criterion is in scope (a claim flag or counts from the HTML facts) and whether the caller's claim
// evidence records that a person assessed it with a recorded basis. Seeds never fail a document.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audit/a11y/a11y_finding.h"
#include "audit/a11y/a11y_verifier.h"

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

// Appends the live-media, audio-description, reading-sequence and page-set navigation seeds, in that order.
void append_media_navigation_seeds(std::vector<A11yVerifierFinding>& seeds, const A11yVerifierCoreReport& core,
                                   const ClaimFlags& claims);

// Appends the accessibility-supported technologies seed and the Section 508 applicability seeds, in that order.
void append_technology_support_seeds(std::vector<A11yVerifierFinding>& seeds, const A11yVerifierCoreReport& core,
                                     const ClaimFlags& claims);

// Focus-style signals of a stylesheet, counted over its text with ASCII letters lowered: ":focus" occurrences
// (":focus-visible" and ":focus-within" included) and outline-suppression declarations.
struct FocusStyleSignals {
  std::uint64_t focus_selectors = 0;
  std::uint64_t outline_suppressions = 0;
};
FocusStyleSignals scan_focus_style_signals(std::string_view css);

// The whole file as text; empty when it cannot be read or is not valid UTF-8 (the scan then finds nothing).
std::string read_css_text_or_empty(const std::string& path);

// Appends the consistent-identification seed and the focus-visible seed judged from the stylesheet text.
void append_interaction_seeds(std::vector<A11yVerifierFinding>& seeds, const A11yVerifierCoreReport& core,
                              const ClaimFlags& claims, std::string_view css_text);

// Every claim-evidence seed, in report order.
void append_all_claim_seeds(std::vector<A11yVerifierFinding>& seeds, const A11yVerifierCoreReport& core,
                            const ClaimFlags& claims, std::string_view css_text);

}  // namespace vellumdex::audit
