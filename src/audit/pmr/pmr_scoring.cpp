/*
 * Reduces a list of audit results to the numbers and the decision of the rank report. Audits are
 * grouped into category rows, the rows are averaged by weight into an overall score and
 * confidence, and the unrounded score picks the band. The gate takes a separate path: it looks at
 * verdicts and the profile's levels only, so a high score does not open it and a low one does not
 * close it. All functions are pure and hold no state between calls.
 */
#include "audit/pmr/pmr_scoring.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audit/contract/gate_levels.h"
#include "core/ascii_case.h"
#include "core/utf8.h"

namespace vellumdex::audit {
namespace {

// The weights below add up to 100, so a category's weight is also its share of the overall score
// in percent.
struct CategoryDef {
  std::string_view id;
  std::string_view name;
  double weight;
};

// No audit belongs to "reading-order-structure": its row always comes from an empty set.
constexpr std::array<CategoryDef, 5> kCategories{{
    {"document-semantics", "Document Semantics", 20.0},
    {"reading-order-structure", "Reading Order & Structure", 20.0},
    {"paged-layout-integrity", "Paged Layout Integrity", 25.0},
    {"field-table-form-integrity", "Field/Table/Form Integrity", 20.0},
    {"artifact-packaging-reproducibility", "Artifact Packaging & Reproducibility", 15.0},
}};

double clamp_percent(double x) { return std::clamp(x, 0.0, 100.0); }

}  // namespace

double pmr_two_decimals(double x) { return std::round(x * 100.0) / 100.0; }

// A category without audits still gets a row, with score 100 and confidence 100, so it lifts the
// overall result instead of being left out of the average.
std::vector<PmrCoreCategory> pmr_category_rows(std::span<const PmrCoreAudit> audits) {
  std::vector<PmrCoreCategory> rows;
  rows.reserve(kCategories.size());
  for (const CategoryDef& def : kCategories) {
    PmrCoreCategory row;
    row.id = def.id;
    row.name = def.name;
    row.weight = def.weight;
    std::uint64_t manual_needed = 0;
    double weighted = 0.0;
    double weight_sum = 0.0;
    bool any_scored = false;
    for (const PmrCoreAudit& a : audits) {
      if (a.category != def.id) continue;
      ++row.audit_count;
      if (a.verdict == "fail") ++row.fail_count;
      if (a.verdict == "warn") ++row.warn_count;
      if (a.verdict == "manual_needed") ++manual_needed;
      // An unscored audit leaves the score alone but still counts in the verdict tallies, and
      // through them lowers the confidence.
      if (a.scored && a.score) {
        any_scored = true;
        weighted += *a.score * a.weight;
        weight_sum += a.weight;
      }
    }
    // Weighted mean scaled to percent: scores 1.0 and 0.5 with weights 3 and 1 give 100 * 3.5 / 4
    // = 87.5. The inner test avoids a division by zero when the scored audits all have weight 0.
    const double raw = any_scored ? 100.0 * weighted / (weight_sum == 0.0 ? 1.0 : weight_sum) : 100.0;
    row.score = pmr_two_decimals(raw);
    // Every audit of the category counts here, scored or not. Counts are at most thirteen per category, so the
    // products stay exact in double.
    const double confidence = 100.0 - 10.0 * static_cast<double>(manual_needed) -
                              5.0 * static_cast<double>(row.fail_count) - 3.0 * static_cast<double>(row.warn_count);
    // One manual, one failed and two warned audits give 100 - 10 - 5 - 6 = 79. Eleven manual ones
    // would give -10, which the clamp lifts to 0.
    row.confidence = pmr_two_decimals(clamp_percent(confidence));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string_view pmr_band(double p) {
  if (p >= 95.0) return "excellent";
  if (p >= 85.0) return "good";
  if (p >= 70.0) return "watch";
  return "poor";  // NaN too: every comparison above is false
}

PmrOverall pmr_overall(std::span<const PmrCoreCategory> categories, std::uint64_t manual_debt_item_count) {
  double w = 0.0;
  double p = 0.0;
  double q = 0.0;
  for (const PmrCoreCategory& c : categories) {
    w += c.weight;
    p += c.weight * c.score;
    q += c.weight * c.confidence;
  }
  if (w == 0.0) w = 1.0;
  p /= w;
  q /= w;
  if (manual_debt_item_count >= 1) {
    // 3 per item, at most 25: capped before multiplying so a huge count cannot overflow.
    const double penalty = manual_debt_item_count >= 9 ? 25.0 : 3.0 * static_cast<double>(manual_debt_item_count);
    q = clamp_percent(q - penalty);
  }
  // The band uses the unrounded mean, so 94.996 is reported as 95 but still banded "good".
  return PmrOverall{pmr_two_decimals(p), pmr_two_decimals(q), std::string(pmr_band(p))};
}

std::string pmr_normalize_gate_mode(std::string_view mode) {
  std::string out = ascii_case::lower(utf8::trim_white_space(mode));
  if (out.empty()) out = "error";
  // Unknown texts pass through unchanged: " WARN " becomes "warn", while "Strict" becomes
  // "strict", which the gate handles like "error".
  return out;
}

PmrCoreGate pmr_gate(std::span<const PmrCoreAudit> audits, std::string_view profile, std::string_view mode) {
  PmrCoreGate gate;
  gate.mode = pmr_normalize_gate_mode(mode);
  for (const PmrCoreAudit& a : audits) {
    if (a.verdict != "fail" && a.verdict != "warn") continue;
    const std::string_view level = audit_contract::pmr_effective_gate_level(profile, a.audit_id);
    if (gate.mode == "off" || level == "off") continue;
    // In this mode even a failed audit at level "error" is only a warning, so the gate stays ok
    // and lists no ids.
    if (gate.mode == "warn") {
      ++gate.warn_count;
    } else if (a.verdict == "fail" && level == "error") {
      ++gate.error_count;
      gate.failed_audit_ids.push_back(a.audit_id);
    } else {
      ++gate.warn_count;
    }
  }
  gate.ok = gate.error_count == 0;
  return gate;
}

}  // namespace vellumdex::audit
