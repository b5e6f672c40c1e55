// The consistent-identification and focus-visible seeds; the latter judges from the stylesheet rather than claims.
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

#include "audit/a11y/claim_seeds.h"
#include "core/ascii_case.h"
#include "core/byte_search.h"
#include "core/utf8.h"

namespace vellumdex::audit {

namespace {

using byte_search::count_occurrences;

// Fills in what the seeds of both criteria share: hybrid mode, medium severity, and "adapter" as
// stage and source. The pairs are taken by value and moved into a single evidence entry with no
// selector, so a caller that moves its vector in must not read it afterwards.
A11yVerifierFinding interaction_seed(std::string_view rule_id, std::string_view applicability, std::string_view verdict,
                                     std::string_view confidence, std::string_view message,
                                     std::vector<std::pair<std::string, std::string>> pairs) {
  A11yVerifierFinding f;
  f.rule_id = std::string(rule_id);
  f.applicability = std::string(applicability);
  f.verification_mode = "hybrid";
  f.verdict = std::string(verdict);
  f.severity = "medium";
  f.confidence = std::string(confidence);
  f.stage = "adapter";
  f.source = "adapter";
  f.message = std::string(message);
  f.evidence.push_back(A11yVerifierEvidence{std::move(pairs), std::nullopt});
  return f;
}

}  // namespace

// Searches plain text rather than parsed rules. For example, "a:focus{OUTLINE:0}" gives one focus
// selector and one suppression.
FocusStyleSignals scan_focus_style_signals(std::string_view css) {
  // The patterns are lower case and the search is literal, so the text has to be lowered before
  // any counting.
  const std::string lowered = ascii_case::lower(css);
  // Each value is spelled with no space and with one space after the colon, because the search is
  // literal. No pattern occurs inside another, so a declaration is counted once: "outline-width:0"
  // does not contain "outline:0". A new pattern has to keep that property, or the sum below counts
  // twice.
  static constexpr std::array<std::string_view, 6> kSuppressions = {
      "outline:none", "outline: none", "outline:0", "outline: 0", "outline-width:0", "outline-width: 0"};
  FocusStyleSignals signals;
  signals.focus_selectors = count_occurrences(lowered, ":focus");
  for (std::string_view pattern : kSuppressions) signals.outline_suppressions += count_occurrences(lowered, pattern);
  return signals;
}

// An empty file returns the same empty text as a failed read, so the caller cannot tell the two
// apart from the result.
std::string read_css_text_or_empty(const std::string& path) {
  // Binary mode keeps the stored bytes as they are, with no newline translation before the UTF-8
  // check.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return {};
  std::string text = std::move(buffer).str();
  if (!utf8::is_valid(text)) return {};
  return text;
}

// Each call appends two findings, identification first and then focus, because each chain below
// pushes once in whichever branch it takes. Only that one branch runs, so each pair list is moved
// from once.
void append_interaction_seeds(std::vector<A11yVerifierFinding>& seeds, const A11yVerifierCoreReport& core,
                              const ClaimFlags& claims, std::string_view css_text) {
  const A11yVerifierFacts& facts = core.facts;
  // This sum decides the scope of both seeds: 3 links and 2 form controls give 5, and only 0 makes
  // them not applicable.
  const std::uint64_t interactive = facts.link_count + facts.form_control_count;
  const std::string links = std::to_string(facts.link_count);
  const std::string forms = std::to_string(facts.form_control_count);

  // A caller that supplies no claims has both flags false and so gets manual_needed, not pass, as
  // soon as there is one link or control.
  const bool assessed = claims.get("wcag20", "consistent_identification_assessed");
  const bool basis = claims.get("wcag20", "consistent_identification_basis_recorded");
  // Built before the verdict is chosen, so every outcome carries the counts and flags it was
  // judged from. An unset flag shows as "false" here, just like one set to false.
  std::vector<std::pair<std::string, std::string>> identification_pairs{
      {"interactive_identification_target_count", std::to_string(interactive)},
      {"link_count", links},
      {"form_control_count", forms},
      {"consistent_identification_assessed", assessed ? "true" : "false"},
      {"consistent_identification_basis_recorded", basis ? "true" : "false"}};
  constexpr std::string_view kIdentification = "vd.a11y.identification.consistent_identification_seed";
  // Scope is tested before the claims, so a document without links and controls is not_applicable
  // even when both flags are true.
  if (interactive == 0) {
    seeds.push_back(interaction_seed(
        kIdentification, "not_applicable", "not_applicable", "high",
        "No interactive links or form controls detected; consistent-identification seed not applicable.",
        std::move(identification_pairs)));
  } else if (!(assessed && basis)) {
    // One flag alone is not enough: assessed true with basis false still ends here.
    seeds.push_back(interaction_seed(
        kIdentification, "applicable", "manual_needed", "low",
        "Interactive components detected; consistent-identification review requires manual evidence.",
        std::move(identification_pairs)));
  } else {
    seeds.push_back(interaction_seed(kIdentification, "applicable", "pass", "medium",
                                     "Consistent-identification review evidence is recorded for interactive components.",
                                     std::move(identification_pairs)));
  }

  // Focus selectors outweigh outline suppression: a stylesheet that styles focus is taken to restore visibility.
  const FocusStyleSignals signals = scan_focus_style_signals(css_text);
  // Both raw counts are recorded, so a pass still shows how many suppressions the focus selectors
  // outweighed.
  std::vector<std::pair<std::string, std::string>> focus_pairs{
      {"interactive_focus_target_count", std::to_string(interactive)},
      {"link_count", links},
      {"form_control_count", forms},
      {"focus_selector_signal_count", std::to_string(signals.focus_selectors)},
      {"outline_suppression_signal_count", std::to_string(signals.outline_suppressions)}};
  constexpr std::string_view kFocus = "vd.a11y.focus.visible_seed";
  if (interactive == 0) {
    seeds.push_back(interaction_seed(kFocus, "not_applicable", "not_applicable", "high",
                                     "No interactive links or form controls detected; focus-visible seed not applicable.",
                                     std::move(focus_pairs)));
  } else if (signals.focus_selectors > 0) {
    // One ":focus" next to three "outline:none" passes, because the suppression count is not
    // looked at in this branch.
    seeds.push_back(interaction_seed(kFocus, "applicable", "pass", "medium",
                                     "Focus-style selector signals detected in CSS for interactive content.",
                                     std::move(focus_pairs)));
  } else if (signals.outline_suppressions > 0) {
    // Reached only with no focus selector at all: "a{outline:none}" gives 0 and 1, hence warn.
    seeds.push_back(interaction_seed(kFocus, "applicable", "warn", "medium",
                                     "Outline suppression signals detected without focus-style selector signals; "
                                     "focus visibility may be reduced.",
                                     std::move(focus_pairs)));
  } else {
    // Empty stylesheet text also ends here when there is interactive content, so a file that could
    // not be read leads to manual review rather than to a warning.
    seeds.push_back(interaction_seed(kFocus, "applicable", "manual_needed", "low",
                                     "Interactive content detected but no explicit focus-style CSS signals found; "
                                     "manual review required.",
                                     std::move(focus_pairs)));
  }
}

// The order of the calls is the order of the seeds in the report, so moving a call moves its
// findings. Only the last group needs the stylesheet text.
void append_all_claim_seeds(std::vector<A11yVerifierFinding>& seeds, const A11yVerifierCoreReport& core,
                            const ClaimFlags& claims, std::string_view css_text) {
  append_claim_evidence_seeds(seeds, core, claims);
  append_media_navigation_seeds(seeds, core, claims);
  append_technology_support_seeds(seeds, core, claims);
  append_interaction_seeds(seeds, core, claims, css_text);
}

}  // namespace vellumdex::audit
