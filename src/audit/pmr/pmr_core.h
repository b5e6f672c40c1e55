#pragma once
// The paged-media rank audit core: thirteen fixed audits over the DOM facts of an emitted HTML document, the
// engine's document metadata and the caller's own measurements, then category scores, an overall score with its
// band, a confidence and a release gate. No layout or rendering happens here; the core never fails.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audit/a11y/a11y_facts.h"
#include "audit/pagination_trace_summary.h"
#include "audit/pmr/pmr_audit_record.h"

namespace vellumdex::audit {

// What the caller measured elsewhere; every field optional.
struct PmrCoreInputs {
  std::optional<std::int64_t> overflow_count;
  std::optional<std::int64_t> known_loss_count;
  std::optional<std::int64_t> source_page_count;
  std::optional<std::int64_t> render_page_count;
  std::optional<std::int64_t> review_queue_items;
  std::optional<std::uint64_t> html_bytes;
  std::optional<std::uint64_t> css_bytes;
  // Only page_count and overflow_event_count are read.
  std::optional<PaginationTraceSummary> pagination_trace_summary;
};

// The document metadata the engine writes into what it emits (absent when the engine has none; never an empty
// text standing for "unset"). The caller copies it from the engine, so this area needs nothing of the engine.
struct PmrExpectedMetadata {
  std::optional<std::string> document_lang;
  std::optional<std::string> document_title;
};

struct PmrCoreManualDebtItem {
  std::string id;
  std::string reason;
  std::string severity;
  std::optional<std::string> category;
};

struct PmrCoreCategory {
  std::string id;
  std::string name;
  double weight = 0.0;
  double score = 0.0;       // 0..100, two decimals
  double confidence = 0.0;  // 0..100, two decimals
  std::uint64_t audit_count = 0;
  std::uint64_t fail_count = 0;
  std::uint64_t warn_count = 0;
};

struct PmrCoreGate {
  std::string mode;  // normalized: "off", "warn", or any other text behaving as "error"
  std::vector<std::string> failed_audit_ids;
  std::uint64_t error_count = 0;
  std::uint64_t warn_count = 0;
  bool ok = true;
};

struct PmrCoreReport {
  std::string profile;  // as passed
  std::string mode;     // the gate's normalized mode
  std::vector<PmrCoreAudit> audits;
  std::vector<PmrCoreCategory> categories;
  std::vector<PmrCoreManualDebtItem> manual_debt;
  std::string band;
  double score = 0.0;
  double confidence = 0.0;
  double raw_score = 0.0;
  PmrCoreGate gate;
  A11yVerifierFacts facts;
  std::uint64_t manual_debt_item_count = 0;  // queued review items, not the length of manual_debt
  std::uint64_t manual_debt_high_risk_count = 0;
  std::uint64_t evaluated_audit_count = 0;
  std::uint64_t applicable_audit_count = 0;
  std::uint64_t scored_audit_count = 0;
  std::uint64_t manual_needed_count = 0;
  std::uint64_t not_evaluated_audit_count = 0;
};

// The thirteen audits over collected facts, in definition order.
std::vector<PmrCoreAudit> run_pmr_audits(const A11yVerifierFacts& facts, const PmrExpectedMetadata& expected,
                                         std::string_view html, std::string_view profile,
                                         const PmrCoreInputs& inputs);

// The review-queue debt item (when at least one item is queued) and the item count.
std::vector<PmrCoreManualDebtItem> pmr_manual_debt(const PmrCoreInputs& inputs);
std::uint64_t pmr_manual_debt_item_count(const PmrCoreInputs& inputs);

// Collects the facts of `html`, runs the audits and scores, bands and gates them.
PmrCoreReport verify_paged_media_rank_html_core(const PmrExpectedMetadata& expected, std::string_view html,
                                                std::string_view profile, std::string_view mode,
                                                const PmrCoreInputs& inputs);

}  // namespace vellumdex::audit
