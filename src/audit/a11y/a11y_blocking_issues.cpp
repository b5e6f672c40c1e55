/*
 * Turns verifier findings into the blocking-issue array in four steps: select, order, cut, then
 * flatten. A finding qualifies through its verdict or because its rule id is among the failed ones
 * passed in. The cut comes before duplicates are dropped, so the array can hold fewer than 20
 * issues even when more findings qualified. The helpers return views into the findings' evidence,
 * and text is copied only when it enters the value tree, so the findings must stay unchanged
 * during the call.
 */
#include "audit/a11y/a11y_blocking_issues.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>

#include "audit/evidence_list.h"
#include "audit/ranks.h"

namespace vellumdex::audit {

namespace {

constexpr std::size_t kMaxBlockingIssues = 20;

constexpr std::string_view kMetadataHint =
    "Set document metadata on the Document/PdfEngine path instead of mutating only emitted HTML.";

// The first non-blank value of `key` over the evidence items and their pairs, untrimmed.
std::optional<std::string_view> evidence_value(const A11yVerifierFinding& f, std::string_view key) {
  // A blank value does not end the search, so a later pair or item with the same key can still
  // supply the text.
  for (const auto& item : f.evidence) {
    for (const auto& [k, v] : item.values) {
      if (k == key && has_non_white_space(v)) return std::string_view(v);
    }
  }
  return std::nullopt;
}

// The first present selector; a blank one hides every later item's.
std::optional<std::string_view> evidence_selector(const A11yVerifierFinding& f) {
  for (const auto& item : f.evidence) {
    if (!item.selector) continue;
    if (!has_non_white_space(*item.selector)) return std::nullopt;
    return std::string_view(*item.selector);
  }
  return std::nullopt;
}

// Optional "+", then ASCII digits only, within 64 bits.
std::optional<std::uint64_t> parse_page(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  std::string_view digits = *text;
  // std::from_chars takes no leading plus, so it is removed here: "+12" reads as 12, while "+"
  // alone leaves nothing and gives no page.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  // std::from_chars stops quietly at the first character it cannot use, so "12a" is refused here,
  // as are "-3" and "1 2".
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t page = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), page);
  // With digits only, what can still fail is the range: 18446744073709551616 is one past the
  // 64-bit limit and gives no page.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return page;
}

std::optional<std::string_view> remediation_hint(const A11yVerifierFinding& f) {
  if (f.rule_id == "vd.a11y.ids.duplicate_id") {
    return "Make IDs unique and update any aria-labelledby/aria-describedby references.";
  }
  if (f.rule_id == "vd.a11y.aria.reference_target_exists") {
    return "Ensure every ARIA id reference resolves to an emitted element ID.";
  }
  if (f.rule_id == "vd.a11y.html.title_present_nonempty" || f.rule_id == "vd.a11y.html.lang_present_valid") {
    // Missing evidence compares unequal to the wanted text, so a title or language finding without
    // this failure kind gets no hint.
    if (evidence_value(f, "failure_kind") == std::optional<std::string_view>("metadata_mismatch")) {
      return kMetadataHint;
    }
  }
  return std::nullopt;
}

void set_optional(Value& v, std::string_view key, std::optional<std::string_view> text) {
  if (text) v.set(key, Value::text(std::string(*text)));
}

}  // namespace

Value build_a11y_blocking_issue_summary(const std::vector<A11yVerifierFinding>& findings,
                                        const std::vector<std::string>& failed_rule_ids) {
  // Holds views into failed_rule_ids, which outlives the set.
  const std::set<std::string_view> failed(failed_rule_ids.begin(), failed_rule_ids.end());
  std::vector<const A11yVerifierFinding*> candidates;
  for (const auto& f : findings) {
    if (failed.count(f.rule_id) != 0 || f.verdict == "fail" || f.verdict == "warn" || f.verdict == "manual_needed") {
      candidates.push_back(&f);
    }
  }
  sort_in_blocking_order(candidates, [](const A11yVerifierFinding* f) {
    return BlockingOrderKey{f->verdict, f->severity, f->rule_id};
  });
  // Must follow the sort, so that what is cut off is the tail of the blocking order.
  if (candidates.size() > kMaxBlockingIssues) candidates.resize(kMaxBlockingIssues);

  Value issues = Value::array();
  std::unordered_set<std::string> seen;
  for (const A11yVerifierFinding* f : candidates) {
    const auto selector = evidence_selector(*f);
    const auto dom_path = evidence_value(*f, "dom_path");
    const auto page = parse_page(evidence_value(*f, "page"));
    // Missing parts stay as empty fields between the bars: rule "r" with selector "#a", no DOM
    // path and page 3 gives "r|#a||3". A page that does not parse counts as absent.
    std::string key = f->rule_id + "|" + std::string(selector.value_or("")) + "|" +
                      std::string(dom_path.value_or("")) + "|" + (page ? std::to_string(*page) : std::string());
    // The first finding with a key wins, which after the sort is the one ranked foremost.
    if (!seen.insert(std::move(key)).second) continue;

    Value v = Value::object();
    v.set("rule_id", Value::text(f->rule_id));
    v.set("verdict", Value::text(f->verdict));
    v.set("severity", Value::text(f->severity));
    v.set("message", Value::text(f->message));
    v.set("stage", Value::text(f->stage));
    v.set("source", Value::text(f->source));
    // Separates findings whose rule is in the failed list from those chosen by verdict alone.
    v.set("gate_failed", Value::boolean(failed.count(f->rule_id) != 0));
    set_optional(v, "selector", selector);
    set_optional(v, "dom_path", dom_path);
    if (page) v.set("page", Value::unsigned_integer(*page));
    // Keys without a non-blank value are left out of the object rather than written empty.
    for (const char* k : {"component", "role", "tag", "id", "classes", "owner_label", "owner_source"}) {
      set_optional(v, k, evidence_value(*f, k));
    }
    if (auto codes = evidence_list_value(evidence_value(*f, "suspect_cause_codes"))) {
      v.set("suspect_cause_codes", text_list_value(*codes));
    }
    set_optional(v, "failure_kind", evidence_value(*f, "failure_kind"));
    // Language evidence takes precedence, and the title is read only when there is none; the
    // expected value below follows the same order.
    auto observed = evidence_value(*f, "observed_lang");
    if (!observed) observed = evidence_value(*f, "observed_title");
    set_optional(v, "observed_value", observed);
    auto expected = evidence_value(*f, "expected_document_lang");
    if (!expected) expected = evidence_value(*f, "expected_document_title");
    set_optional(v, "expected_value", expected);
    set_optional(v, "remediation_hint", remediation_hint(*f));
    issues.push(std::move(v));
  }
  return issues;
}

}  // namespace vellumdex::audit
