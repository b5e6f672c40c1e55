/*
 * Repeats the story build and the pagination of one document until the strategy says stop: eager
 * leaves after one pass, lazy once two passes in a row hash the same, the pass limit is reached or
 * the time budget is spent. Each finished pass replaces the document and the kept glyph report, so
 * the caller gets those of the last one, while story and layout times add up over the passes. The
 * debug and perf loggers, where the engine has them, get the outcome once the loop has ended; a
 * failing pass returns before that.
 */
#include "engine/layout_strategy.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "core/json_text.h"
#include "core/ms_since.h"
#include "core/siphash.h"
#include "layout/pagination/doc_template.h"
#include "layout/perf_context.h"

namespace vellumdex::engine {

namespace {

using Clock = std::chrono::steady_clock;

// Counts finished passes. When converged and budget_hit are both false at the end, the pass limit
// stopped a lazy run.
struct PassLog {
  bool lazy = false;
  uint64_t pass_limit = 1;
  uint64_t passes = 0;
  bool converged = false;
  bool budget_hit = false;
  double elapsed_ms = 0;
};

void log_strategy(const VellumDex& engine, size_t doc_index, const PassLog& p) {
  if (const debug::DebugLogger* log = engine.debug_log()) {
    std::string line = R"({"type":"jit.layout_strategy","doc_id":)" + std::to_string(doc_index) +
                       R"(,"strategy":")" + (p.lazy ? "lazy" : "eager") +
                       R"(","pass_limit":)" + std::to_string(p.pass_limit) + R"(,"passes":)" +
                       std::to_string(p.passes) + R"(,"converged":)" + (p.converged ? "true" : "false") +
                       R"(,"budget_ms":)";
    json_text::append_json_fixed(line, engine.lazy_budget_ms, 3);
    line += R"(,"elapsed_ms":)";
    json_text::append_json_fixed(line, p.elapsed_ms, 3);
    line += R"(,"budget_hit":)";
    line += p.budget_hit ? "true" : "false";
    line += '}';
    log->log_json(line);
    log->increment("jit.layout.strategy", 1);
    // An eager run sets converged itself, so only lazy runs stopped by the limit or the budget
    // count here.
    if (p.lazy && !p.converged) log->increment("jit.known_loss.lazy_layout_no_convergence", 1);
  }
  if (const perf::PerfLogger* perf = engine.perf_log()) {
    perf->log_span_ms("layout.strategy", doc_index, p.elapsed_ms);
    perf->log_counts("layout.strategy", doc_index,
                     {{"passes", p.passes},
                      {"pass_limit", p.pass_limit},
                      {"converged", p.converged ? 1u : 0u},
                      {"budget_hit", p.budget_hit ? 1u : 0u}});
  }
}

}  // namespace

uint64_t hash_bytes_local(std::string_view bytes) { return siphash::siphash13_prefixed(bytes); }

Result<StoryLayoutResult> build_document_with_layout_strategy(
    const VellumDex& engine, size_t doc_index, std::string_view html,
    const std::vector<page_template::PageTemplate>& page_templates, const style::StyleResolver& resolver,
    glyph_report::MissingGlyphReport* report, flowable::TableIdCounter& table_ids, const StoryBuilder& build_story,
    html::ImageWarnings* image_warnings) {
  const auto start = Clock::now();
  PassLog p;
  p.lazy = engine.layout_strategy == LayoutStrategy::Lazy;
  // A lazy limit of 0 becomes 1: the loop compares passes with the limit after counting a pass, so
  // 0 would never match and would bound nothing.
  p.pass_limit = p.lazy ? std::max<uint64_t>(engine.lazy_max_passes, 1) : 1;

  StoryLayoutResult result;
  glyph_report::MissingGlyphReport last_report;
  std::optional<uint64_t> previous_hash;
  for (;;) {
    // Tested between passes only: the first pass runs whatever the budget, and a pass under way is
    // not cut short. With a budget of 50 ms and passes of 30 ms, the second starts at 30 and ends
    // at 60, and a third is not started.
    if (p.passes > 0 && p.lazy && perf::ms_since(start) >= engine.lazy_budget_ms) {
      p.budget_hit = true;
      break;
    }
    glyph_report::MissingGlyphReport pass_report;
    table_ids.restart();  // every pass numbers the same tables the same way

    const auto story_start = Clock::now();
    StoryBuildRequest request;
    request.html = html;
    request.resolver = &resolver;
    // The document's own handle on the engine's fonts: every paragraph and font-stack memo copies it, and with
    // the engine's one use count those copies would write one cache line from every thread of a parallel batch.
    request.fonts = engine.font_registry
                        ? std::shared_ptr<const font::FontRegistry>(
                              std::make_shared<std::shared_ptr<const font::FontRegistry>>(engine.font_registry),
                              engine.font_registry.get())
                        : nullptr;
    request.bundle = engine.bundle;
    request.report = report != nullptr ? &pass_report : nullptr;
    request.svg_form_xobjects = engine.svg_form_xobjects;
    request.svg_raster_fallback = engine.svg_raster_fallback;
    request.perf = engine.perf_log();
    request.doc_index = doc_index;
    request.table_ids = &table_ids;
    request.image_warnings = image_warnings;
    std::vector<flowable::FlowableBox> story = build_story(request);
    result.story_ms += perf::ms_since(story_start);

    const auto layout_start = Clock::now();
    DocTemplate doc{doc_index, page_templates, std::move(story), engine.debug_logger};
    // The lambda ends the scoped perf context as soon as the build returns, before the layout time
    // is taken.
    Result<canvas::Document> built = [&] {
      std::optional<flowable::PerfContext> context;
      if (engine.perf_logger) context = flowable::PerfContext{*engine.perf_logger, doc_index};
      const flowable::ScopedPerfContext scoped(std::move(context));
      return std::move(doc).build();
    }();
    result.layout_ms += perf::ms_since(layout_start);
    // Leaves with neither the caller's report nor the strategy log touched; a document from an
    // earlier pass is dropped too.
    if (!built) return std::move(built).error();

    result.document = std::move(built).value();
    last_report = std::move(pass_report);
    ++p.passes;
    // Only the lazy strategy compares passes: an eager pass is never hashed (the text form of a long document
    // costs as much as a good part of its pagination).
    if (!p.lazy) {
      p.converged = true;
      break;
    }
    const uint64_t hash = hash_bytes_local(result.document.to_text());
    // On the first pass previous_hash is empty and equals no hash, so convergence takes at least
    // two passes; a lazy run limited to one ends unconverged.
    if (previous_hash == hash) {
      p.converged = true;
      break;
    }
    previous_hash = hash;
    // Comes after the comparison, so that a last allowed pass that matches the one before still
    // counts as converged. With a limit of 2, the second pass either matches or ends the loop
    // here.
    if (p.passes == p.pass_limit) break;
  }
  p.elapsed_ms = perf::ms_since(start);
  log_strategy(engine, doc_index, p);
  if (report != nullptr) *report = std::move(last_report);
  return result;
}

}  // namespace vellumdex::engine
