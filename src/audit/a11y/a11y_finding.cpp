/*
 * Builds findings for the HTML rules and turns any finding into its report form. The builder fills
 * in the texts that are the same for all such rules, so callers pass only what varies. The
 * converter works on findings from other producers too, since it copies the texts without checking
 * them.
 */
#include "audit/a11y/a11y_finding.h"

namespace vellumdex::audit {

void push_a11y_finding(std::vector<A11yVerifierFinding>& findings, std::string_view rule_id, std::string_view verdict,
                       std::string_view severity, std::string message, std::vector<A11yVerifierEvidence> evidence) {
  // Designated initializers must follow the struct's declaration order, so reordering its fields
  // means reordering these.
  findings.push_back(A11yVerifierFinding{
      .rule_id = std::string(rule_id),
      .applicability = "applicable",
      .verification_mode = "machine",
      .verdict = std::string(verdict),
      .severity = std::string(severity),
      .confidence = "certain",
      .stage = "post-emit",
      .source = "vellumdex",
      .message = std::move(message),
      .evidence = std::move(evidence),
  });
}

Value a11y_finding_to_value(const A11yVerifierFinding& finding) {
  Value out = Value::object();
  out.set("rule_id", Value::text(finding.rule_id));
  out.set("applicability", Value::text(finding.applicability));
  out.set("verification_mode", Value::text(finding.verification_mode));
  out.set("verdict", Value::text(finding.verdict));
  out.set("severity", Value::text(finding.severity));
  out.set("confidence", Value::text(finding.confidence));
  out.set("stage", Value::text(finding.stage));
  out.set("source", Value::text(finding.source));
  out.set("message", Value::text(finding.message));
  if (!finding.evidence.empty()) {
    Value items = Value::array();
    for (const A11yVerifierEvidence& e : finding.evidence) {
      Value item = Value::object();
      // An item with neither selector nor values is still pushed as an empty object, so the array
      // keeps one entry per evidence item.
      if (e.selector) item.set("selector", Value::text(*e.selector));
      if (!e.values.empty()) {
        Value values = Value::object();
        for (const auto& [key, value] : e.values) values.set(key, Value::text(value));
        item.set("values", std::move(values));
      }
      items.push(std::move(item));
    }
    out.set("evidence", std::move(items));
  }
  return out;
}

}  // namespace vellumdex::audit
