/*
 * Translates pre-render diagnostics into verifier findings. A fixed table maps each trimmed code
 * to a rule id, and a code outside the table yields no finding. The diagnostic's severity then
 * chooses between fail and warn, while its code and path travel along as evidence.
 */
#include "audit/a11y/pre_render_findings.h"

#include <array>
#include <utility>

#include "core/ascii_case.h"
#include "core/utf8.h"

namespace vellumdex::audit {

namespace {

// These ids are used more than once below, so the table and the severity choice compare the same
// text.
constexpr std::string_view kLabels = "vd.a11y.headings_labels.present_nonempty";
constexpr std::string_view kDuplicateId = "vd.a11y.ids.duplicate_id";
constexpr std::string_view kReferenceTarget = "vd.a11y.aria.reference_target_exists";
constexpr std::string_view kImages = "vd.a11y.images.alt_or_decorative";
constexpr std::string_view kSignatures = "vd.a11y.signatures.text_semantics_present";

// Thirteen codes share seven rules. The length is written out, so an added row does not compile
// until it is raised.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kCodeRules{{
    {"LABEL_EMPTY", kLabels},
    {"HEADING_EMPTY", kLabels},
    {"ARIA_LABEL_EMPTY", kLabels},
    {"REGION_UNLABELED", kLabels},
    {"ID_DUPLICATE", kDuplicateId},
    {"IDREF_MISSING", kReferenceTarget},
    {"MAIN_MULTIPLE", "vd.a11y.structure.single_main"},
    {"IMAGE_ALT_MISSING", kImages},
    {"IMAGE_ALT_MISSING_TITLE_PRESENT", kImages},
    {"IMAGE_SEMANTIC_CONFLICT", kImages},
    {"DOCUMENT_TITLE_MISSING", "vd.a11y.html.title_present_nonempty"},
    {"SIGNATURE_STATUS_INVALID", kSignatures},
    {"SIGNATURE_METHOD_INVALID", kSignatures},
}};

}  // namespace

// The returned view points at a string literal and stays valid after the call.
std::string_view pre_render_rule_for_code(std::string_view trimmed_code) {
  for (const auto& [code, rule] : kCodeRules) {
    if (code == trimmed_code) return rule;
  }
  return {};
}

std::vector<A11yVerifierFinding> findings_from_pre_render_diagnostics(
    const std::vector<PreRenderDiagnostic>& diagnostics) {
  std::vector<A11yVerifierFinding> findings;
  for (const PreRenderDiagnostic& d : diagnostics) {
    const std::string_view rule = pre_render_rule_for_code(utf8::trim_white_space(d.code));
    if (rule.empty()) continue;
    // " Error " counts as an error; any other text, even an empty one, gives a warning.
    const bool error = ascii_case::equal_ignoring_case(utf8::trim_white_space(d.severity), "error");

    A11yVerifierFinding f;
    f.rule_id = std::string(rule);
    f.applicability = "applicable";
    f.verification_mode = "machine";
    if (error) {
      f.verdict = "fail";
      // An error with IDREF_MISSING becomes critical, one with HEADING_EMPTY high.
      f.severity = (rule == kDuplicateId || rule == kReferenceTarget) ? "critical" : "high";
    } else {
      f.verdict = "warn";
      f.severity = "medium";
    }
    f.confidence = "high";
    f.stage = "pre-render";
    f.source = "a11y_contract";
    f.message = utf8::trim_white_space(d.message).empty() ? d.code : d.message;

    A11yVerifierEvidence evidence;
    evidence.values = {{"code", d.code}, {"dom_path", d.path}};
    // A blank path leaves the selector unset, though the dom_path pair is still recorded.
    if (!utf8::trim_white_space(d.path).empty()) evidence.selector = d.path;
    f.evidence.push_back(std::move(evidence));
    findings.push_back(std::move(f));
  }
  return findings;
}

}  // namespace vellumdex::audit
