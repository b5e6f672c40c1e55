#pragma once
// Scoring, band and gate of the paged-media rank audit: from the audit results to category rows, an overall
// score and confidence, a band and the release gate.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audit/pmr/pmr_core.h"

namespace vellumdex::audit {

// x kept to two decimals: nearest(x * 100) / 100, halves away from zero.
double pmr_two_decimals(double x);

// The five category rows in their fixed order, each over the audits of its category.
std::vector<PmrCoreCategory> pmr_category_rows(std::span<const PmrCoreAudit> audits);

struct PmrOverall {
  double score = 0.0;       // two decimals
  double confidence = 0.0;  // two decimals
  std::string band;
};
// Weighted over the category rows; `manual_debt_item_count` lowers the confidence by 3 per item, 25 at most.
PmrOverall pmr_overall(std::span<const PmrCoreCategory> categories, std::uint64_t manual_debt_item_count);

// "excellent" from 95, "good" from 85, "watch" from 70, else "poor" (NaN included).
std::string_view pmr_band(double unrounded_score);

// Trimmed and ASCII lower-cased; empty gives "error".
std::string pmr_normalize_gate_mode(std::string_view mode);

// The gate over the "fail" and "warn" audits, with levels from the profile's gate table.
PmrCoreGate pmr_gate(std::span<const PmrCoreAudit> audits, std::string_view profile, std::string_view mode);

}  // namespace vellumdex::audit
