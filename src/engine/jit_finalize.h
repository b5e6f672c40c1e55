#pragma once
// Finalization: the laid-out content, the background document (under every page) and the overlay document (over
// every page) combined as the engine's JIT mode says: merged directly (Off), merged after a plan was built and
// logged (PlanOnly), or painted from the plan (PlanAndReplay). And the "jit.metrics" record of a document.
#include <cstddef>
#include <optional>

#include "core/command.h"
#include "core/debug.h"
#include "engine/jit_plan.h"
#include "engine/vellum_dex.h"
#include "layout/pagination/page_data.h"

namespace vellumdex::engine {

// "off", "plan", "replay".
const char* jit_mode_name(JitMode mode);

// Inserts each background page's commands before, and appends each overlay page's after, the matching page's
// commands; a layer whose page count differs from the document's (or is 0) is left out.
void merge_layers(canvas::Document& document, const canvas::Document* overlay, const canvas::Document* background);

// The final document. A plan passed in is used instead of building one (PlanOnly, PlanAndReplay) and dropped
// unused under Off; the page data only feeds a plan built here. Never fails.
canvas::Document finalize_with_jit(const VellumDex& engine, size_t doc_index, canvas::Document document,
                                   std::optional<canvas::Document> overlay, std::optional<canvas::Document> background,
                                   std::optional<page_data::PageDataContext> page_data,
                                   std::optional<jit::DocPlan> plan);

// The drawing commands on all the pages (for the metrics records and counts).
uint64_t command_count(const std::vector<canvas::Page>& pages);

struct JitTimings {
  double story_ms = 0, layout_ms = 0, plan_ms = 0;
  std::optional<double> finalize_ms;  // none when finalization was not timed
};

// Writes one "jit.metrics" record.
void log_jit_metrics(const debug::DebugLogger& logger, size_t doc_index, JitMode mode,
                     const pdf::PdfOptions& pdf_options, const JitTimings& timings,
                     const std::vector<canvas::Page>& final_pages, const canvas::Document* overlay,
                     const jit::DocPlan* plan, const page_data::PageDataContext* page_data);

}  // namespace vellumdex::engine
