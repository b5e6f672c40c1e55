/*
 * Drives one document through layout, planning and finalization. The order follows from what each
 * step consumes: page data is computed from the laid-out pages, the overlay layers take the page
 * data, and the plan looks at the document and its layers while they are still separate.
 * Finalization then takes them over by move. One missing-glyph report runs through both the story
 * and the layers, and the resolver and templates are borrowed by reference for the whole run.
 */
#include "engine/render_pipeline.h"

#include <chrono>

#include "core/ms_since.h"
#include "engine/messages/asset_warning_lines.h"
#include "engine/messages/glyph_warning_lines.h"
#include "engine/jit_finalize.h"
#include "engine/jit_plan.h"
#include "engine/render_context.h"
#include "engine/messages/filter_warning_lines.h"
#include "engine/messages/svg_warning_lines.h"
#include "finalize/template_binding_resolve.h"
#include "html/asset_warnings.h"
#include "html/html_snippet.h"
#include "html/story_builder.h"

namespace vellumdex::engine {

using Clock = std::chrono::steady_clock;

// The fallback counter lives for one build only, so builds that must not repeat each other's table
// ids have to share a counter through the request.
StoryBuilder html_story_builder() {
  return [](const StoryBuildRequest& r) {
    flowable::TableIdCounter own_ids;
    return html::html_to_story_with_resolver_and_fonts_and_report(
        r.html, *r.resolver, r.fonts, r.bundle, r.report, r.svg_form_xobjects, r.svg_raster_fallback, r.perf,
        r.doc_index, r.table_ids ? *r.table_ids : own_ids, r.image_warnings);
  };
}

// The returned function holds references to the engine and the resolver, so both must outlive it.
// Page, frame and report come with each call, which lets one renderer serve snippets of different
// sizes.
HtmlSnippetRenderer html_snippet_renderer(const VellumDex& engine, const style::StyleResolver& resolver) {
  return [&engine, &resolver](std::string_view snippet, types::Size page, types::Size frame, bool transparent_body,
                              glyph_report::MissingGlyphReport* report) {
    return html::render_html_snippet_to_commands(snippet, resolver, page.width, page.height, frame.width,
                                                 frame.height, engine.font_registry, engine.bundle, report,
                                                 engine.svg_form_xobjects, engine.svg_raster_fallback,
                                                 transparent_body, engine.perf_log());
  };
}

// The scan works on the HTML text alone, so it can run before layout and does not depend on layout
// succeeding.
void report_html_asset_warnings(const VellumDex& engine, size_t doc_index, std::string_view html,
                                BatchWarningLines* warning_lines) {
  report_asset_warnings(doc_index, html::scan_html_asset_warnings(html), engine.debug_log(), warning_lines);
}

void report_image_warnings(const VellumDex& engine, size_t doc_index, const html::ImageWarnings& image_warnings,
                           bool drawn_as_pdf, BatchWarningLines* warning_lines) {
  report_asset_warnings(doc_index, image_warnings.warnings, engine.debug_log(), warning_lines);
  report_svg_left_out(doc_index, image_warnings.svg_left_out, engine.debug_log(), warning_lines);
  if (drawn_as_pdf) {
    report_unfiltered_boxes(doc_index, image_warnings.drawn_filtered(), engine.debug_log(), warning_lines);
  }
  // The profile is tested whatever drawn_as_pdf says, so a render to images under a PDF/UA engine
  // gets the alt-text lines too.
  const pdf::PdfProfile profile = engine.pdf_options.pdf_profile;
  if (profile == pdf::PdfProfile::Pdfua1 || profile == pdf::PdfProfile::Pdfua2) {
    report_images_without_alt(doc_index, image_warnings.without_alt, engine.debug_log(), warning_lines);
  }
}

// Lays out the story, then derives from its pages, in turn, the page data, the binding count and
// the layers. Each later step reads the document the layout produced, so none of them can move
// ahead of it.
Result<LaidOutWithLayers> lay_out_with_layers(const VellumDex& engine, size_t doc_index, std::string_view html,
                                              const std::vector<page_template::PageTemplate>& page_templates,
                                              const style::StyleResolver& resolver,
                                              glyph_report::MissingGlyphReport* report,
                                              html::ImageWarnings* image_warnings, BatchWarningLines* warning_lines) {
  flowable::TableIdCounter table_ids;
  // Characters no font can draw are always counted for the lines on standard error, the caller's report taking
  // them when it asked for one.
  glyph_report::MissingGlyphReport own_report;
  glyph_report::MissingGlyphReport* story_report = report != nullptr ? report : &own_report;
  Result<StoryLayoutResult> laid_out = build_document_with_layout_strategy(
      engine, doc_index, html, page_templates, resolver, story_report, table_ids, html_story_builder(),
      image_warnings);
  // A failed layout leaves before the missing-glyph line is written. Whatever was noted in
  // image_warnings by then stays with the caller.
  if (!laid_out) return laid_out.error();
  LaidOutWithLayers out{std::move(*laid_out), std::nullopt, 0, {}, 0};
  if (engine.paginated_context) {
    out.page_data = page_data::compute_page_data_context(*engine.paginated_context, out.layout.document.pages);
  }

  const auto start = Clock::now();
  // The decisions are only counted here; the calls that return them resolve them on the final document.
  if (engine.template_binding_spec) {
    Result<std::vector<finalize::PageBindingDecision>> decisions =
        finalize::resolve_template_bindings_for_document(out.layout.document, *engine.template_binding_spec);
    if (!decisions) return decisions.error();
    out.binding_decisions = decisions->size();
  }
  // Without a paginated context the layers are built with a null page data pointer. The snippets
  // add to the same report as the story.
  out.layers = build_overlay_documents(engine, out.layout.document, out.page_data ? &*out.page_data : nullptr,
                                       story_report, html_snippet_renderer(engine, resolver));
  out.layers_ms = perf::ms_since(start);
  // Written only now because the layers may have added characters to the report; an earlier line
  // would miss those of the running elements.
  report_missing_glyphs_line(doc_index, *story_report, engine.font_registry.get(), engine.debug_log(), warning_lines);
  return out;
}

Result<PipelineResult> render_to_document_and_page_data_with_resolver_and_report_at(
    const VellumDex& engine, size_t doc_index, std::string_view html,
    const std::vector<page_template::PageTemplate>& page_templates, const style::StyleResolver& resolver,
    glyph_report::MissingGlyphReport* report, bool drawn_as_pdf, BatchWarningLines* warning_lines) {
  report_html_asset_warnings(engine, doc_index, html, warning_lines);

  html::ImageWarnings image_warnings;
  Result<LaidOutWithLayers> laid_out =
      lay_out_with_layers(engine, doc_index, html, page_templates, resolver, report, &image_warnings, warning_lines);
  // Comes before the error check, so that a document whose layout failed still reports the images
  // noted up to then.
  report_image_warnings(engine, doc_index, image_warnings, drawn_as_pdf, warning_lines);
  if (!laid_out) return laid_out.error();
  // These are references into laid_out, and the moves below empty its document and layers. After
  // finalization only the timings, the decision count and the page data may still be read from it.
  StoryLayoutResult& layout = laid_out->layout;
  std::optional<page_data::PageDataContext>& page_data = laid_out->page_data;
  OverlayDocuments& layers = laid_out->layers;

  const auto plan_start = Clock::now();
  std::optional<jit::DocPlan> plan;
  // With the JIT off the plan stays empty, and finalization is handed that empty plan.
  if (engine.jit_mode != JitMode::Off) {
    plan = jit::plan_document_with_overlay(doc_index, layout.document,
                                           layers.background ? &*layers.background : nullptr,
                                           layers.overlay ? &*layers.overlay : nullptr, page_data,
                                           engine.debug_logger, engine.font_registry.get());
  }
  // The layers count as planning: 4 ms for them and 3 ms for the plan are logged as 7 ms. With the
  // JIT off the figure is almost wholly the layers.
  const double plan_ms = laid_out->layers_ms + perf::ms_since(plan_start);

  canvas::Document final_document;
  std::optional<double> finalize_ms;
  // The metrics need the overlay and the plan after finalization has taken them, so copies are
  // made first. They are made only with a debug logger, since an overlay can be a whole document
  // of commands, and before the clock starts, so that copying does not count as finalize time.
  if (engine.debug_logger) {
    std::optional<canvas::Document> overlay_copy = layers.overlay;
    std::optional<jit::DocPlan> plan_copy = plan;
    std::optional<page_data::PageDataContext> page_data_copy = page_data;
    const auto finalize_start = Clock::now();
    final_document = finalize_with_jit(engine, doc_index, std::move(layout.document), std::move(layers.overlay),
                                       std::move(layers.background), page_data, std::move(plan));
    finalize_ms = perf::ms_since(finalize_start);
    log_jit_metrics(*engine.debug_logger, doc_index, engine.jit_mode, engine.pdf_options,
                    JitTimings{layout.story_ms, layout.layout_ms, plan_ms, finalize_ms}, final_document.pages,
                    overlay_copy ? &*overlay_copy : nullptr, plan_copy ? &*plan_copy : nullptr,
                    page_data_copy ? &*page_data_copy : nullptr);
  } else {
    // The same finalization without copies or clock; finalize_ms stays empty.
    final_document = finalize_with_jit(engine, doc_index, std::move(layout.document), std::move(layers.overlay),
                                       std::move(layers.background), page_data, std::move(plan));
  }

  if (const perf::PerfLogger* perf = engine.perf_log()) {
    perf->log_span_ms("story", doc_index, layout.story_ms);
    perf->log_span_ms("layout", doc_index, layout.layout_ms);
    perf->log_span_ms("plan", doc_index, plan_ms);
    // Present only when a debug logger was set too, because only that branch measures it.
    if (finalize_ms) perf->log_span_ms("finalize", doc_index, *finalize_ms);
    // Pages and commands are counted on the finalized document, not on the layout's.
    perf->log_counts("doc", doc_index,
                     {{"pages", final_document.pages.size()},
                      {"commands", command_count(final_document.pages)},
                      {"template_bindings", laid_out->binding_decisions}});
  }
  return PipelineResult{std::move(final_document), std::move(page_data)};
}

// The defaults apply here: warnings are those of a document drawn as PDF and go straight to
// standard error.
Result<canvas::Document> render_to_document_with_resolver(const VellumDex& engine, std::string_view html,
                                                          const std::vector<page_template::PageTemplate>& templates,
                                                          const style::StyleResolver& resolver) {
  Result<PipelineResult> result =
      render_to_document_and_page_data_with_resolver_and_report_at(engine, 0, html, templates, resolver, nullptr);
  if (!result) return result.error();
  return std::move(result->document);
}

// The context is a local that lives until the pipeline has returned, as the pipeline only borrows
// its resolver and templates. Bad page geometry fails here, before the HTML is looked at.
Result<canvas::Document> render_to_document(const VellumDex& engine, std::string_view html, std::string_view css) {
  Result<RenderContext> context = build_render_context(engine, css, 0);
  if (!context) return context.error();
  return render_to_document_with_resolver(engine, html, context->page_templates, context->resolver);
}

}  // namespace vellumdex::engine
