/*
 * Folds pre-render contract findings into the single other finding of the same rule and counts
 * what happened. One pass groups the correlatable findings by rule and decides which indices fold
 * into which; a second walks the input in order, skips the folded ones and merges each group at
 * the place of its canonical finding. Groups refer to the input by index, view and pointer, so the
 * input vector must stay unchanged until the second pass ends. The summary compares stage and
 * source counts before and after.
 */
#include "audit/a11y/a11y_finding_dedup.h"

#include <unordered_map>

#include "audit/ranks.h"
#include "core/utf8.h"

namespace vellumdex::audit {

namespace {

bool is_correlatable(std::string_view rule_id) {
  return rule_id == "vd.a11y.html.title_present_nonempty" || rule_id == "vd.a11y.structure.single_main" ||
         rule_id == "vd.a11y.images.alt_or_decorative" || rule_id == "vd.a11y.headings_labels.present_nonempty";
}

// Both texts must match: a pre-render finding from another source counts as an ordinary one and
// can itself become the canonical finding.
bool is_pre_render_contract(const A11yVerifierFinding& f) {
  return f.stage == "pre-render" && f.source == "a11y_contract";
}

// Decodes forward, so multi-byte white space is recognised whole; `end` follows the last code
// point that is not white space. "ab  " ends at 2, and a text of white space only gives an empty
// view.
std::string_view trim_end_white_space(std::string_view s) {
  std::size_t end = 0, i = 0;
  while (i < s.size()) {
    if (!utf8::is_white_space(utf8::decode_next(s, i))) end = i;
  }
  return s.substr(0, end);
}

void count_into(A11yTextCounts& counts, const std::string& key) { ++counts[key]; }

// `index` is the position in the input list, kept so that the evidence can name the exact origin.
struct Member {
  const A11yVerifierFinding* finding;
  std::size_t index;
};

// Expects the canonical finding first and at least one member; an empty group would break
// `front()` and wrap `n`. Rule id, stage, source and verification mode stay those of the canonical
// finding, since the result starts as its copy.
A11yVerifierFinding merge_group(const std::vector<Member>& group, A11yCorrelationIndexEntryRs& entry) {
  const A11yVerifierFinding& k = *group.front().finding;
  A11yVerifierFinding merged = k;
  std::vector<std::string> verdicts, severities, confidences;
  std::vector<A11yVerifierFinding> members;
  bool any_applicable = false, any_unknown = false;
  for (const auto& m : group) {
    verdicts.push_back(m.finding->verdict);
    severities.push_back(m.finding->severity);
    confidences.push_back(m.finding->confidence);
    any_applicable = any_applicable || m.finding->applicability == "applicable";
    any_unknown = any_unknown || m.finding->applicability == "unknown";
    members.push_back(*m.finding);
  }
  merged.verdict = worst_verdict(verdicts);
  merged.severity = worst_severity(severities);
  merged.confidence = lowest_confidence(confidences);
  // One applicable member is enough; otherwise one unknown member outweighs any number of not
  // applicable ones.
  merged.applicability = any_applicable ? "applicable" : any_unknown ? "unknown" : "not_applicable";

  const std::uint64_t n = group.size() - 1;
  merged.evidence.clear();
  for (const auto& m : group) {
    const A11yVerifierFinding& f = *m.finding;
    std::vector<A11yVerifierEvidence> items = f.evidence;
    // A member without evidence gets an empty item, so its origin labels still appear in the
    // merged finding.
    if (items.empty()) items.emplace_back();
    for (auto& item : items) {
      item.values.emplace_back("correlated_origin_stage", f.stage);
      item.values.emplace_back("correlated_origin_source", f.source);
      item.values.emplace_back("correlated_origin_verdict", f.verdict);
      // Compares addresses, not contents, so a member equal in every field is not mistaken for the
      // canonical one.
      item.values.emplace_back("correlated_primary", m.finding == &k ? "true" : "false");
      item.values.emplace_back("correlated_origin_ref",
                               f.rule_id + ":" + f.stage + ":" + f.source + ":" + std::to_string(m.index));
      merged.evidence.push_back(std::move(item));
    }
  }
  // These counts include the canonical finding, so each map sums to `n` + 1.
  auto [stages, sources] = a11y_findings_count_by_stage_source(members);
  A11yVerifierEvidence summary;
  summary.values.emplace_back("correlation_role", "summary");
  summary.values.emplace_back("merged_pre_render_count", std::to_string(n));
  for (const auto& [stage, count] : stages) summary.values.emplace_back("stage_count:" + stage, std::to_string(count));
  for (const auto& [source, count] : sources) {
    summary.values.emplace_back("source_count:" + source, std::to_string(count));
  }
  merged.evidence.push_back(std::move(summary));
  // Trimming first leaves exactly one space before the added sentence.
  merged.message = std::string(trim_end_white_space(k.message)) + " (Correlated " + std::to_string(n) +
                   " pre-render diagnostic(s) into canonical " + k.stage + " finding.)";

  entry.rule_id = k.rule_id;
  entry.canonical_stage = k.stage;
  entry.canonical_source = k.source;
  entry.canonical_verdict = merged.verdict;
  entry.merged_finding_count = n;
  entry.merged_pre_render_count = 0;
  for (const auto& m : group) {
    if (is_pre_render_contract(*m.finding)) ++entry.merged_pre_render_count;
  }
  // Moved only now, because the summary evidence above still reads both maps.
  entry.merged_stage_counts = std::move(stages);
  entry.merged_source_counts = std::move(sources);
  return merged;
}

Value counts_value(const A11yTextCounts& counts) {
  Value v = Value::object();
  for (const auto& [key, count] : counts) v.set(key, Value::unsigned_integer(count));
  return v;
}

}  // namespace

std::pair<A11yTextCounts, A11yTextCounts> a11y_findings_count_by_stage_source(
    const std::vector<A11yVerifierFinding>& findings) {
  std::pair<A11yTextCounts, A11yTextCounts> out;
  for (const auto& f : findings) {
    count_into(out.first, f.stage);
    count_into(out.second, f.source);
  }
  return out;
}

std::vector<std::pair<std::string_view, std::string_view>> a11y_rule_verdict_pairs(
    const std::vector<A11yVerifierFinding>& findings) {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  out.reserve(findings.size());
  for (const auto& f : findings) out.emplace_back(f.rule_id, f.verdict);
  return out;
}

A11yDedupResult a11y_dedup_and_correlate_findings(std::vector<A11yVerifierFinding> findings) {
  A11yDedupResult r;
  auto& s = r.summary;
  std::tie(s.original_stage_counts, s.original_source_counts) = a11y_findings_count_by_stage_source(findings);

  // Groups by rule id, members in ascending index order; only the four correlatable rules can fold.
  std::unordered_map<std::string_view, std::vector<std::size_t>> groups;
  // The keys are views into the findings' own rule ids.
  for (std::size_t i = 0; i < findings.size(); ++i) {
    if (is_correlatable(findings[i].rule_id)) groups[findings[i].rule_id].push_back(i);
  }
  std::vector<bool> suppressed(findings.size(), false);
  std::unordered_map<std::size_t, std::vector<std::size_t>> folds;  // canonical index -> folded indices
  for (const auto& [rule, members] : groups) {
    if (members.size() < 2) continue;
    std::vector<std::size_t> pre, other;
    for (std::size_t i : members) (is_pre_render_contract(findings[i]) ? pre : other).push_back(i);
    // Folding needs exactly one finding to fold into. Three contract findings and one other become
    // one; with two others there is no single canonical finding, so all five are reported
    // separately.
    if (pre.empty() || other.size() != 1) continue;
    for (std::size_t i : pre) suppressed[i] = true;
    folds.emplace(other.front(), std::move(pre));
  }

  // Walking the input rather than the hash map keeps the output order independent of hashing.
  for (std::size_t i = 0; i < findings.size(); ++i) {
    if (suppressed[i]) continue;
    auto fold = folds.find(i);
    if (fold == folds.end()) {
      r.findings.push_back(findings[i]);
      continue;
    }
    // The canonical finding goes first, as `merge_group` expects.
    std::vector<Member> group{{&findings[i], i}};
    for (std::size_t j : fold->second) group.push_back({&findings[j], j});
    A11yCorrelationIndexEntryRs entry;
    r.findings.push_back(merge_group(group, entry));
    s.correlation_index.push_back(std::move(entry));
    ++s.dedup_event_count;
    ++s.correlated_finding_count;
    // Counts only the findings that disappeared, so reported equals original minus this: ten
    // findings with one fold of three give seven.
    s.dedup_merged_finding_count += fold->second.size();
  }
  // Taken from the output, where a merged finding counts once, under its canonical stage and
  // source.
  std::tie(s.stage_counts, s.source_counts) = a11y_findings_count_by_stage_source(r.findings);
  s.original_finding_count = findings.size();
  s.reported_finding_count = r.findings.size();
  return r;
}

Value a11y_observability_summary_value(const A11yObservabilitySummaryRs& s) {
  Value index = Value::array();
  for (const auto& e : s.correlation_index) {
    Value v = Value::object();
    v.set("rule_id", Value::text(e.rule_id));
    v.set("canonical_stage", Value::text(e.canonical_stage));
    v.set("canonical_source", Value::text(e.canonical_source));
    v.set("canonical_verdict", Value::text(e.canonical_verdict));
    v.set("merged_finding_count", Value::unsigned_integer(e.merged_finding_count));
    v.set("merged_pre_render_count", Value::unsigned_integer(e.merged_pre_render_count));
    v.set("merged_stage_counts", counts_value(e.merged_stage_counts));
    v.set("merged_source_counts", counts_value(e.merged_source_counts));
    index.push(std::move(v));
  }
  Value v = Value::object();
  v.set("correlation_index", std::move(index));
  v.set("original_finding_count", Value::unsigned_integer(s.original_finding_count));
  v.set("reported_finding_count", Value::unsigned_integer(s.reported_finding_count));
  v.set("dedup_event_count", Value::unsigned_integer(s.dedup_event_count));
  v.set("dedup_merged_finding_count", Value::unsigned_integer(s.dedup_merged_finding_count));
  v.set("correlated_finding_count", Value::unsigned_integer(s.correlated_finding_count));
  v.set("stage_counts", counts_value(s.stage_counts));
  v.set("source_counts", counts_value(s.source_counts));
  v.set("original_stage_counts", counts_value(s.original_stage_counts));
  v.set("original_source_counts", counts_value(s.original_source_counts));
  return v;
}

}  // namespace vellumdex::audit
