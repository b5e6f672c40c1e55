/*
 * Combines a document with its background and overlay and reports counts and timings of the
 * outcome. finalize_with_jit builds a plan from the still separate layers when the mode asks for
 * one and none was passed in, then either paints that plan or merges the layers into the document.
 * merge_layers edits the document in place, so planning has to come first, or the plan would take
 * the merged layers for content. log_jit_metrics only reads what its caller hands over.
 */
#include "engine/jit_finalize.h"

#include <string>
#include <string_view>
#include <utility>

#include "core/canvas.h"
#include "core/json_text.h"
#include "engine/jit_paint.h"

namespace vellumdex::engine {

namespace {

// Tallies form definitions and draws. The svg counters are subsets of the totals: drawing "svg:1"
// raises both draws and svg_draws.
struct FormCounts {
  uint64_t defs = 0, draws = 0, svg_defs = 0, svg_draws = 0;
  void add(const std::vector<canvas::Page>& pages) {
    for (const auto& p : pages) {
      for (const auto& c : p.commands) add(c);
    }
  }
  void add(const canvas::Command& c) {
    const auto svg = [](std::string_view id) { return id.starts_with("svg:"); };
    if (const auto* d = c.get_if<canvas::cmd::DefineForm>()) {
      ++defs;
      svg_defs += svg(d->resource_id);
    } else if (const auto* i = c.get_if<canvas::cmd::DefineIsolatedForm>()) {
      ++defs;
      svg_defs += svg(i->resource_id);
    } else if (const auto* f = c.get_if<canvas::cmd::DrawForm>()) {
      ++draws;
      svg_draws += svg(f->resource_id);
    } else if (const auto* ff = c.get_if<canvas::cmd::DrawFilteredForm>()) {
      ++draws;
      svg_draws += svg(ff->resource_id);
    }
  }
};

}  // namespace

uint64_t command_count(const std::vector<canvas::Page>& pages) {
  uint64_t n = 0;
  for (const auto& p : pages) n += p.commands.size();
  return n;
}

const char* jit_mode_name(JitMode mode) {
  switch (mode) {
    case JitMode::Off: return "off";
    case JitMode::PlanOnly: return "plan";
    case JitMode::PlanAndReplay: return "replay";
  }
  // Reached only when mode holds a value outside the enumerators.
  return "off";
}

void merge_layers(canvas::Document& document, const canvas::Document* overlay, const canvas::Document* background) {
  if (background) canvas::merge_background_commands(document.pages, background->pages);
  // Equal page counts are what allow one index to serve both page lists below.
  if (overlay && !document.pages.empty() && overlay->pages.size() == document.pages.size()) {
    for (size_t i = 0; i < document.pages.size(); ++i) {
      const auto& over = overlay->pages[i].commands;
      auto& cmds = document.pages[i].commands;
      // Appending puts the overlay last, so it is drawn on top. The commands are copied and the
      // overlay document stays intact.
      cmds.insert(cmds.end(), over.begin(), over.end());
    }
  }
}

canvas::Document finalize_with_jit(const VellumDex& engine, size_t doc_index, canvas::Document document,
                                   std::optional<canvas::Document> overlay, std::optional<canvas::Document> background,
                                   std::optional<page_data::PageDataContext> page_data,
                                   std::optional<jit::DocPlan> plan) {
  // These point into the function's own parameters and hold until it returns; null means the layer
  // is absent.
  const canvas::Document* over = overlay ? &*overlay : nullptr;
  const canvas::Document* under = background ? &*background : nullptr;
  if (engine.jit_mode != JitMode::Off && !plan) {
    // The background goes before the overlay here, while merge_layers takes the overlay first.
    // Both are pointers of the same type, so a swap would compile and exchange the layers.
    plan = jit::plan_document_with_overlay(doc_index, document, under, over, std::move(page_data),
                                           engine.debug_logger, engine.font_registry.get());
  }
  if (engine.jit_mode == JitMode::PlanAndReplay) {
    // The plan is set at this point, because the block above fills an empty one in each mode but
    // Off. The document is not merged on this path: the pages come from the plan's own command
    // lists.
    return jit::ops_to_document(plan->page_size, jit::paint_plan(*plan, engine.debug_logger));
  }
  // Off and PlanOnly meet here. Under PlanOnly the plan has no part in the result.
  merge_layers(document, over, under);
  return document;
}

void log_jit_metrics(const debug::DebugLogger& logger, size_t doc_index, JitMode mode,
                     const pdf::PdfOptions& pdf_options, const JitTimings& timings,
                     const std::vector<canvas::Page>& final_pages, const canvas::Document* overlay,
                     const jit::DocPlan* plan, const page_data::PageDataContext* page_data) {
  FormCounts forms;
  forms.add(final_pages);
  if (overlay) forms.add(overlay->pages);
  uint64_t placements = 0;
  if (plan) {
    // Placements count uses on pages, while the "paintables" figure below counts the stored
    // command lists; both are 0 without a plan.
    for (const auto& p : plan->pages) placements += p.paintables.size();
  }
  uint64_t page_data_entries = 0;
  if (page_data) {
    // Two pages with 2 and 3 entries and one document total give 6.
    for (const auto& m : page_data->pages) page_data_entries += m.size();
    page_data_entries += page_data->totals.size();
  }

  // The JSON is put together by hand, and the mode, version and profile go in unescaped, so their
  // texts must stay free of quotes, backslashes and control characters.
  std::string line = R"({"type":"jit.metrics","doc_id":)" + std::to_string(doc_index) + R"(,"mode":")" +
                     jit_mode_name(mode) + R"(","pdf_version":")" +
                     (pdf_options.pdf_version == pdf::PdfVersion::Pdf20 ? "2.0" : "1.7") + R"(","pdf_profile":")" +
                     pdf::as_str(pdf_options.pdf_profile) + R"(","timing_ms":{"story":)";
  json_text::append_json_fixed(line, timings.story_ms, 3);
  line += R"(,"layout":)";
  json_text::append_json_fixed(line, timings.layout_ms, 3);
  line += R"(,"plan":)";
  json_text::append_json_fixed(line, timings.plan_ms, 3);
  line += R"(,"finalize":)";
  // null keeps a finalization that was not timed apart from one that took 0 ms.
  if (timings.finalize_ms) {
    json_text::append_json_fixed(line, *timings.finalize_ms, 3);
  } else {
    line += "null";
  }
  line += R"(},"counts":{"pages":)" + std::to_string(final_pages.size()) + R"(,"commands":)" +
          std::to_string(command_count(final_pages)) + R"(,"overlay_commands":)" +
          std::to_string(overlay ? command_count(overlay->pages) : 0) + R"(,"form_defs":)" +
          std::to_string(forms.defs) + R"(,"form_draws":)" + std::to_string(forms.draws) + R"(,"svg_form_defs":)" +
          std::to_string(forms.svg_defs) + R"(,"svg_form_draws":)" + std::to_string(forms.svg_draws) +
          R"(,"paintables":)" + std::to_string(plan ? plan->command_lists.size() : 0) + R"(,"placements":)" +
          std::to_string(placements) + R"(,"page_data_entries":)" + std::to_string(page_data_entries) + "}}";
  logger.log_json(line);
}

}  // namespace vellumdex::engine
