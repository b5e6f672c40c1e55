/*
 * Turns a finished core audit result into one ordered Value tree. The builder first merges the
 * layout guards raised by the caller's signals into local copies of the core gate's fields, then
 * adds the report's sections one after another, with small helpers turning each core struct into
 * its own object. The merged list of failed ids feeds both the gate section and the correlation
 * index, so the merge has to come before either. The two audited files are hashed last, and a file
 * that cannot be hashed turns the whole result into an error instead of a partial report.
 */
#include "audit/pmr/pmr_report.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "audit/contract/contract_metadata.h"
#include "audit/file_digest.h"
#include "audit/layout_guards.h"
#include "audit/pmr/pmr_blocking_summary.h"

namespace vellumdex::audit {
namespace {

constexpr std::string_view kSchema = "vellumdex.pmr.v1";
constexpr std::string_view kVellumDexVersion = "1.0.0";
constexpr std::string_view kReportSchemaVersion = "1.0.0-draft";

Value category_value(const PmrCoreCategory& c) {
  Value v = Value::object();
  v.set("id", Value::text(c.id));
  v.set("name", Value::text(c.name));
  v.set("weight", Value::real(c.weight));
  v.set("score", Value::real(c.score));
  v.set("confidence", Value::real(c.confidence));
  v.set("audit_count", Value::unsigned_integer(c.audit_count));
  v.set("fail_count", Value::unsigned_integer(c.fail_count));
  v.set("warn_count", Value::unsigned_integer(c.warn_count));
  return v;
}

// The category key appears only when the item has one, so a reader must treat a missing key as "no
// category".
Value manual_debt_item_value(const PmrCoreManualDebtItem& item) {
  Value v = Value::object();
  v.set("id", Value::text(item.id));
  v.set("reason", Value::text(item.reason));
  v.set("severity", Value::text(item.severity));
  if (item.category) v.set("category", Value::text(*item.category));
  return v;
}

// Flattens one audit for the correlation index. The two gate flags come from different places:
// gate_relevant follows the verdict alone, while gate_failed is the caller's lookup in the merged
// list of failed ids. A failing audit whose profile level is only "warn" is therefore relevant
// without having been put on that list by the core gate.
Value correlation_entry(const PmrCoreAudit& a, bool gate_failed) {
  Value v = Value::object();
  v.set("audit_id", Value::text(a.audit_id));
  v.set("category", Value::text(a.category));
  v.set("class", Value::text(a.audit_class));
  v.set("verdict", Value::text(a.verdict));
  v.set("severity", Value::text(a.severity));
  v.set("stage", Value::text(a.stage));
  v.set("source", Value::text(a.source));
  v.set("gate_failed", Value::boolean(gate_failed));
  v.set("gate_relevant", Value::boolean(a.verdict == "fail" || a.verdict == "warn"));
  // A fix hint is enough to make an audit an opportunity, whatever its class; an audit of class
  // "opportunity" counts even without a hint.
  v.set("opportunity", Value::boolean(a.fix_hint.has_value() || a.audit_class == "opportunity"));
  v.set("scored", Value::boolean(a.scored));
  v.set("has_fix_hint", Value::boolean(a.fix_hint.has_value()));
  if (a.score) v.set("score", Value::real(*a.score));
  return v;
}

using CountMap = std::map<std::string, std::uint64_t, std::less<>>;  // byte order of keys

// The map iterates in byte order of its keys, so the object's keys are set in the same order
// whatever order the audits came in.
Value count_map_value(const CountMap& counts) {
  Value v = Value::object();
  for (const auto& [k, n] : counts) v.set(k, Value::unsigned_integer(n));
  return v;
}

// The document fact counts are written in every report. Pagination and diagnostic counts depend on
// the caller: without the summary or the signals their whole group is left out, and within a group
// an unset count is left out too, so a missing key means "not measured" and a 0 means "measured,
// none found".
Value signal_counts_value(const A11yVerifierFacts& facts, const std::optional<PaginationTraceSummary>& summary,
                          const std::optional<DiagnosticSignals>& signals) {
  Value v = Value::object();
  v.set("figure_alt_over_budget_count", Value::unsigned_integer(facts.figure_alt_over_budget_count));
  v.set("figure_caption_redundancy_count", Value::unsigned_integer(facts.figure_caption_redundancy_count));
  v.set("dl_fragmentation_count", Value::unsigned_integer(facts.dl_fragmentation_count));
  // Saturating: two independent counts of the same document.
  const std::uint64_t a = facts.redundant_role_native_count;
  const std::uint64_t b = facts.redundant_state_native_count;
  // The test subtracts from the maximum instead of adding first, because an unsigned sum would
  // already have wrapped by the time it was compared.
  v.set("redundant_aria_count", Value::unsigned_integer(a > UINT64_MAX - b ? UINT64_MAX : a + b));
  const auto put = [&](std::string_view key, const std::optional<std::int64_t>& n) {
    if (n) v.set(key, Value::integer(*n));
  };
  if (summary) {
    put("pagination_page_count", summary->page_count);
    put("pagination_overflow_event_count", summary->overflow_event_count);
    put("pagination_low_coverage_page_count", summary->low_coverage_page_count);
    put("pagination_flowable_overlap_count", summary->flowable_overlap_count);
    put("pagination_text_overlap_count", summary->text_overlap_count);
    put("pagination_transition_count", summary->transition_count);
  }
  if (signals) {
    // The field table pairs each key with a pointer to a member, so a count added to the table
    // shows up here, under its "diagnostic_" prefix, without a change to this loop.
    for (const DiagnosticSignalCountField& f : kDiagnosticSignalCountFields) {
      put(std::string("diagnostic_") + std::string(f.key), (*signals).*f.member);
    }
  }
  return v;
}

// Identifies the tool and the audit contract behind the result. The contract values are read from
// the metadata on each call and not repeated here as constants; only the tool and report schema
// versions are fixed in this file.
Value tooling_value(std::string generated_at) {
  const audit_contract::AuditContractMetadata meta = audit_contract::metadata();
  // Puts the algorithm name before the bare hex, which gives these digests the same form as the
  // file hashes under "artifacts".
  const auto digest = [](const std::string& hex) { return Value::text("sha256:" + hex); };
  Value v = Value::object();
  v.set("vellumdex_version", Value::text(std::string(kVellumDexVersion)));
  v.set("report_schema_version", Value::text(std::string(kReportSchemaVersion)));
  v.set("audit_contract_id", Value::text(meta.contract_id));
  v.set("audit_contract_version", Value::text(meta.contract_version));
  v.set("audit_contract_fingerprint", digest(meta.contract_fingerprint));
  v.set("audit_registry_hash", digest(meta.audit_registry_hash));
  v.set("wcag20aa_registry_hash", digest(meta.wcag20aa_registry_hash));
  v.set("section508_html_registry_hash", digest(meta.section508_html_registry_hash));
  v.set("generated_at", Value::text(std::move(generated_at)));
  return v;
}

// Passes a hashing error on unchanged, so the caller sees the message with the system's reason in
// it.
Result<std::string> file_digest_text(const std::string& path) {
  auto hex = file_sha256_hex(path);
  if (!hex) return std::move(hex).error();
  return "sha256:" + *hex;
}

}  // namespace

// Each part is optional and is left out when empty; evidence with nothing set becomes an empty
// object, not a null.
Value pmr_core_evidence_value(const PmrCoreEvidence& e) {
  Value v = Value::object();
  if (e.selector) v.set("selector", Value::text(*e.selector));
  if (e.diagnostic_ref) v.set("diagnostic_ref", Value::text(*e.diagnostic_ref));
  if (!e.values.empty()) {
    Value values = Value::object();
    for (const auto& [k, val] : e.values) values.set(k, Value::text(val));  // a repeated key keeps its last value
    v.set("values", std::move(values));
  }
  return v;
}

Value pmr_core_audit_value(const PmrCoreAudit& a) {
  Value v = Value::object();
  v.set("audit_id", Value::text(a.audit_id));
  v.set("category", Value::text(a.category));
  v.set("weight", Value::real(a.weight));
  v.set("class", Value::text(a.audit_class));
  v.set("verification_mode", Value::text(a.verification_mode));
  v.set("severity", Value::text(a.severity));
  v.set("stage", Value::text(a.stage));
  v.set("source", Value::text(a.source));
  v.set("verdict", Value::text(a.verdict));
  v.set("scored", Value::boolean(a.scored));
  // Left out when the audit has no score, so that an unscored audit cannot be mistaken for one
  // that scored 0.
  if (a.score) v.set("score", Value::real(*a.score));
  v.set("message", Value::text(a.message));
  if (a.fix_hint) v.set("fix_hint", Value::text(*a.fix_hint));
  if (!a.evidence.empty()) {
    Value list = Value::array();
    for (const PmrCoreEvidence& e : a.evidence) list.push(pmr_core_evidence_value(e));
    v.set("evidence", std::move(list));
  }
  return v;
}

// The core result is only read: guard results go into the local copies below, and the caller's
// report keeps its own gate. The summary has two uses, as a section of its own and as input to the
// guards, but the second happens only when signals are given as well.
Result<Value> build_pmr_report(const PmrCoreReport& core, const std::string& html_path, const std::string& css_path,
                               const std::optional<PaginationTraceSummary>& summary,
                               const std::optional<DiagnosticSignals>& signals, std::string generated_at) {
  // Gate with the guards of the caller's signals.
  std::vector<std::string> failed_ids = core.gate.failed_audit_ids;
  std::uint64_t error_count = core.gate.error_count;
  bool ok = core.gate.ok;
  std::vector<std::string> reasons;
  if (signals) {
    // Appends the ids of the raised guards to failed_ids and returns how many were raised. The
    // gate mode is not passed in, so a raised guard counts as an error even when the core gate ran
    // as "off" or "warn".
    const std::uint64_t raised = append_raised_layout_guards("pmr.", *signals, summary, failed_ids);
    // Saturates like the ARIA sum above: with error_count 2 and raised 3 the result is 5, and a
    // sum past the maximum stays at the maximum.
    error_count = raised > UINT64_MAX - error_count ? UINT64_MAX : error_count + raised;
    // Guards can only turn the gate from ok to failed; a gate the core has already failed stays
    // failed when no guard is raised.
    if (raised > 0) ok = false;
    reasons = layout_reason_codes(*signals, summary);
  }

  Value report = Value::object();
  report.set("schema", Value::text(std::string(kSchema)));
  Value target = Value::object();
  target.set("html_path", Value::text(html_path));
  target.set("css_path", Value::text(css_path));
  report.set("target", std::move(target));
  if (summary) report.set("pagination_trace_summary", pagination_trace_summary_value(*summary));
  if (signals) report.set("diagnostic_signals", diagnostic_signals_value(*signals));
  report.set("profile", Value::text(core.profile));

  Value rank = Value::object();
  rank.set("score", Value::real(core.score));
  rank.set("confidence", Value::real(core.confidence));
  rank.set("band", Value::text(core.band));
  rank.set("raw_score", Value::real(core.raw_score));
  report.set("rank", std::move(rank));

  Value gate = Value::object();
  // ok, the error count and the failed ids are the merged values. The warning count is the core's
  // own, since guards add errors only.
  gate.set("ok", Value::boolean(ok));
  gate.set("mode", Value::text(core.gate.mode));
  gate.set("error_count", Value::unsigned_integer(error_count));
  gate.set("warn_count", Value::unsigned_integer(core.gate.warn_count));
  gate.set("failed_audit_ids", text_list_value(failed_ids));
  // Set even without signals, in which case the list is empty.
  gate.set("reason_codes", text_list_value(reasons));
  report.set("gate", std::move(gate));

  Value categories = Value::array();
  for (const PmrCoreCategory& c : core.categories) categories.push(category_value(c));
  report.set("categories", std::move(categories));

  // Built from the merged list, so it must come after the guards were appended; the set spares a
  // scan of that list for each audit below.
  const std::set<std::string, std::less<>> failed_set(failed_ids.begin(), failed_ids.end());
  // The slots are addressed by position, so the increments in the loop and the count_map_value
  // calls further down must keep this same order.
  std::array<CountMap, 5> counts;  // stage, source, category, class, verdict
  Value audits = Value::array();
  Value correlation = Value::array();
  // One pass fills the audit list, the five tallies and the correlation index. Each audit adds one
  // to each tally, so the counts within any one tally add up to the number of audits.
  for (const PmrCoreAudit& a : core.audits) {
    audits.push(pmr_core_audit_value(a));
    ++counts[0][a.stage];
    ++counts[1][a.source];
    ++counts[2][a.category];
    ++counts[3][a.audit_class];
    ++counts[4][a.verdict];
    // A passing or not applicable audit enters the index only when it carries a fix hint. The
    // index is therefore usually shorter than the audit list, though both keep the same order.
    if (a.verdict == "fail" || a.verdict == "warn" || a.verdict == "manual_needed" || a.fix_hint) {
      correlation.push(correlation_entry(a, failed_set.contains(a.audit_id)));
    }
  }
  report.set("audits", std::move(audits));
  // Receives the core gate's own failed ids and not the merged list, so the guard ids added above
  // do not reach this summary.
  report.set("blocking_audit_summary", build_pmr_blocking_audit_summary(core.audits, core.gate.failed_audit_ids));

  Value observability = Value::object();
  // Nothing is merged in this builder, so both audit counts are the plain list size and the two
  // dedup counts are fixed at zero.
  observability.set("original_audit_count", Value::unsigned_integer(core.audits.size()));
  observability.set("reported_audit_count", Value::unsigned_integer(core.audits.size()));
  observability.set("dedup_event_count", Value::unsigned_integer(0));
  observability.set("dedup_merged_audit_count", Value::unsigned_integer(0));
  // Read before the index is moved into the section a few lines below; after that move its size
  // could no longer be relied on.
  observability.set("correlated_audit_count", Value::unsigned_integer(correlation.as_array().size()));
  observability.set("stage_counts", count_map_value(counts[0]));
  observability.set("source_counts", count_map_value(counts[1]));
  observability.set("category_counts", count_map_value(counts[2]));
  observability.set("class_counts", count_map_value(counts[3]));
  observability.set("verdict_counts", count_map_value(counts[4]));
  observability.set("signal_counts", signal_counts_value(core.facts, summary, signals));
  observability.set("correlation_index", std::move(correlation));
  report.set("observability", std::move(observability));

  Value debt = Value::object();
  // The number of queued review items, which can be larger than the list under "items": five
  // queued items may be described by a single entry.
  debt.set("item_count", Value::unsigned_integer(core.manual_debt_item_count));
  debt.set("high_risk_count", Value::unsigned_integer(core.manual_debt_high_risk_count));
  if (!core.manual_debt.empty()) {
    Value items = Value::array();
    for (const PmrCoreManualDebtItem& item : core.manual_debt) items.push(manual_debt_item_value(item));
    debt.set("items", std::move(items));
  }
  report.set("manual_debt", std::move(debt));

  Value coverage = Value::object();
  coverage.set("evaluated_audit_count", Value::unsigned_integer(core.evaluated_audit_count));
  coverage.set("applicable_audit_count", Value::unsigned_integer(core.applicable_audit_count));
  coverage.set("scored_audit_count", Value::unsigned_integer(core.scored_audit_count));
  coverage.set("manual_needed_count", Value::unsigned_integer(core.manual_needed_count));
  coverage.set("not_evaluated_audit_count", Value::unsigned_integer(core.not_evaluated_audit_count));
  report.set("coverage", std::move(coverage));

  report.set("tooling", tooling_value(std::move(generated_at)));

  // Both files are read from disk at this point, so the hashes describe their content now and not
  // necessarily the text that was audited, if a file changed in between.
  auto html_hash = file_digest_text(html_path);
  // Returning here drops the tree built so far, so callers get either a complete report or an
  // error.
  if (!html_hash) return html_hash.error();
  auto css_hash = file_digest_text(css_path);
  if (!css_hash) return css_hash.error();
  // Decided by the stylesheet links found in the HTML, not by css_path. The CSS file is hashed
  // either way, so it has to be readable even when the document does not link to it.
  const bool css_linked = !core.facts.stylesheet_hrefs.empty();
  Value artifacts = Value::object();
  artifacts.set("html_hash", Value::text(std::move(*html_hash)));
  artifacts.set("css_hash", Value::text(std::move(*css_hash)));
  artifacts.set("css_linked", Value::boolean(css_linked));
  artifacts.set("packaging_mode", Value::text(css_linked ? "linked-css" : "separate-files"));
  report.set("artifacts", std::move(artifacts));
  return report;
}

}  // namespace vellumdex::audit
