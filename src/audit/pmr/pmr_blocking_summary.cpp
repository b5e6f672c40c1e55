/*
 * Selects the audits that need attention, sorts them and turns the first places into dictionaries
 * for a report. Selector, reference and details are looked up in each audit's evidence by key
 * name, so this code depends on the keys the audits write. A detail that is absent or blank is
 * left out of the entry instead of being written empty.
 */
#include "audit/pmr/pmr_blocking_summary.h"

#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "audit/evidence_list.h"
#include "audit/ranks.h"

namespace vellumdex::audit {
namespace {

// Only the first evidence item carrying a selector (or reference) is consulted.
std::optional<std::string_view> first_selector(const PmrCoreAudit& a) {
  // The returned view points into the audit's own string, so the audits must outlive it. A blank
  // selector ends the search, even if a later item has a usable one.
  for (const PmrCoreEvidence& e : a.evidence) {
    if (e.selector) {
      if (has_non_white_space(*e.selector)) return std::string_view(*e.selector);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> first_diagnostic_ref(const PmrCoreAudit& a) {
  for (const PmrCoreEvidence& e : a.evidence) {
    if (e.diagnostic_ref) {
      if (has_non_white_space(*e.diagnostic_ref)) return std::string_view(*e.diagnostic_ref);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The first non-blank value of `key`, untrimmed.
std::optional<std::string_view> evidence_value(const PmrCoreAudit& a, std::string_view key) {
  // Unlike the two lookups above, a blank value does not end the search: later pairs and later
  // items are still tried.
  for (const PmrCoreEvidence& e : a.evidence) {
    for (const auto& [k, v] : e.values) {
      if (k == key && has_non_white_space(v)) return std::string_view(v);
    }
  }
  return std::nullopt;
}

// Decimal digits with one optional leading "+", no blanks, no overflow.
std::optional<std::uint64_t> parse_page(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying that v * 10 + d still fits. For v = 1844674407370955161 a digit 5
    // gives exactly the largest value and is accepted, while 6 lowers the limit to
    // 1844674407370955160 and is refused.
    if (v > (UINT64_MAX - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

// An absent value leaves the key out of the entry, so readers must test for the key.
void set_text(Value& entry, std::string_view key, const std::optional<std::string_view>& v) {
  if (v) entry.set(key, Value::text(std::string(*v)));
}

std::optional<std::string_view> remediation_hint(const PmrCoreAudit& a) {
  if (a.audit_id == "pmr.layout.page_count_target") {
    return "Inspect pagination trace ownership and page-break attribution to find the first overflowing authored "
           "region.";
  }
  if (a.audit_id == "pmr.doc.lang_present_valid" || a.audit_id == "pmr.doc.title_present_nonempty") {
    const auto kind = evidence_value(a, "failure_kind");
    // A missing or invalid language or title gets no hint; only a mismatch between the HTML and
    // the expected metadata does.
    if (kind && *kind == "metadata_mismatch") {
      return "Set document metadata on the Document/PdfEngine path instead of patching only emitted HTML.";
    }
  }
  return std::nullopt;
}

Value blocking_entry(const PmrCoreAudit& a, bool gate_failed, const std::optional<std::string_view>& selector,
                     const std::optional<std::string_view>& diagnostic_ref) {
  Value entry = Value::object();
  entry.set("audit_id", Value::text(a.audit_id));
  entry.set("category", Value::text(a.category));
  entry.set("class", Value::text(a.audit_class));
  entry.set("verdict", Value::text(a.verdict));
  entry.set("severity", Value::text(a.severity));
  entry.set("message", Value::text(a.message));
  entry.set("stage", Value::text(a.stage));
  entry.set("source", Value::text(a.source));
  entry.set("gate_failed", Value::boolean(gate_failed));
  set_text(entry, "selector", selector);
  set_text(entry, "dom_path", evidence_value(a, "dom_path"));
  if (const auto page_text = evidence_value(a, "page")) {
    // Page text that is not a plain number, such as "3-4", leaves the key out without dropping the
    // entry.
    if (const auto page = parse_page(*page_text)) entry.set("page", Value::unsigned_integer(*page));
  }
  for (std::string_view key : {"component", "role", "tag", "id", "classes", "owner_label", "owner_source"}) {
    set_text(entry, key, evidence_value(a, key));
  }
  if (const auto codes = evidence_list_value(evidence_value(a, "suspect_cause_codes"))) {
    entry.set("suspect_cause_codes", text_list_value(*codes));
  }
  set_text(entry, "diagnostic_ref", diagnostic_ref);
  set_text(entry, "failure_kind", evidence_value(a, "failure_kind"));
  // Language and title audits use different keys for the same role, so the second is tried when
  // the first gives nothing. A missing language is recorded as empty text, which counts as blank,
  // so its entry has no observed value but can still have an expected one.
  auto observed = evidence_value(a, "observed_lang");
  if (!observed) observed = evidence_value(a, "observed_title");
  set_text(entry, "observed_value", observed);
  auto expected = evidence_value(a, "expected_document_lang");
  if (!expected) expected = evidence_value(a, "expected_document_title");
  set_text(entry, "expected_value", expected);
  set_text(entry, "remediation_hint", remediation_hint(a));
  return entry;
}

}  // namespace

Value build_pmr_blocking_audit_summary(std::span<const PmrCoreAudit> audits,
                                       std::span<const std::string> failed_audit_ids) {
  const std::set<std::string, std::less<>> failed(failed_audit_ids.begin(), failed_audit_ids.end());
  std::vector<const PmrCoreAudit*> blocking;
  for (const PmrCoreAudit& a : audits) {
    // A passing or not applicable audit gets in only if its id is among the failed ones.
    if (failed.contains(a.audit_id) || a.verdict == "fail" || a.verdict == "warn" || a.verdict == "manual_needed") {
      blocking.push_back(&a);
    }
  }
  // Sorts pointers, so the caller's audits are neither copied nor reordered.
  sort_in_blocking_order(blocking, [](const PmrCoreAudit* a) {
    return BlockingOrderKey{a->verdict, a->severity, a->audit_id};
  });

  Value result = Value::array();
  std::set<std::string, std::less<>> seen;
  // The limit is applied before repeats are dropped: with 25 blocking audits and 2 repeats among
  // the first 20, the result has 18 entries and nothing moves up.
  const size_t places = std::min(blocking.size(), kPmrBlockingSummaryPlaces);
  for (size_t i = 0; i < places; ++i) {
    const PmrCoreAudit& a = *blocking[i];
    const auto selector = first_selector(a);
    const auto diagnostic_ref = first_diagnostic_ref(a);
    // Absent parts stay empty between the bars, as in
    // "pmr.layout.overflow_none||component_validation.overflow_count". Audits with the same id but
    // another selector or reference are kept apart.
    std::string key = a.audit_id;
    key += '|';
    key += selector.value_or("");
    key += '|';
    key += diagnostic_ref.value_or("");
    if (!seen.insert(std::move(key)).second) continue;  // a repeat still uses up its place
    result.push(blocking_entry(a, failed.contains(a.audit_id), selector, diagnostic_ref));
  }
  return result;
}

}  // namespace vellumdex::audit
