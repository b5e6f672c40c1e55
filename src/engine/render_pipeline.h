#pragma once
// The road of one HTML document to its final drawing-command document: asset warnings, layout under the
// engine's strategy, page data, overlays and background, the JIT plan and the finalization, with the timing and
// metric records. Writes no PDF: the render calls hand the document on.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/command.h"
#include "core/glyph_report.h"
#include "core/result.h"
#include "engine/messages/glyph_warning_lines.h"
#include "engine/layout_strategy.h"
#include "engine/overlays.h"
#include "engine/vellum_dex.h"
#include "layout/pagination/page_data.h"
#include "layout/pagination/page_template.h"
#include "style/cascade/style_resolver.h"

namespace vellumdex::engine {

struct PipelineResult {
  canvas::Document document;
  std::optional<page_data::PageDataContext> page_data;  // present exactly when the engine has a paginated context
};

// The HTML story builder as a layout strategy calls it.
StoryBuilder html_story_builder();

// The HTML snippet renderer of the overlays, bound to the document's resolver and the engine's fonts, bundle and
// SVG flags.
HtmlSnippetRenderer html_snippet_renderer(const VellumDex& engine, const style::StyleResolver& resolver);

// A document laid out, with its page data, the count of its template-binding decisions and its overlay layers:
// what every render road does before it plans and paints. `layers_ms` times the binding decisions and the layers
// (it belongs to the plan step in the logs).
struct LaidOutWithLayers {
  StoryLayoutResult layout;
  std::optional<page_data::PageDataContext> page_data;  // present exactly when the engine has a paginated context
  uint64_t binding_decisions = 0;
  OverlayDocuments layers;
  double layers_ms = 0;
};

// Says the warnings of assets the HTML links that the engine does not read (the "[vellumdex][assets]" lines),
// through the batch's lines when given, else straight on standard error; with a debug logger, logs them.
void report_html_asset_warnings(const VellumDex& engine, size_t doc_index, std::string_view html,
                                BatchWarningLines* warning_lines = nullptr);
// Says, likewise, what layout found it could not draw as the document asks: images and SVG content left out,
// boxes the PDF draws unfiltered (for a document drawn as PDF), images without alt text under PDF/UA.
void report_image_warnings(const VellumDex& engine, size_t doc_index, const html::ImageWarnings& image_warnings,
                           bool drawn_as_pdf, BatchWarningLines* warning_lines = nullptr);

// Fails where layout fails or the engine's template bindings cannot be resolved on the document. With image
// warnings, the images the document references that cannot be drawn are noted there. The characters no font
// draws, in the story and the running elements alike, are said on standard error (through the batch's lines when
// given) and added to the caller's report when it asked for one.
Result<LaidOutWithLayers> lay_out_with_layers(const VellumDex& engine, size_t doc_index, std::string_view html,
                                              const std::vector<page_template::PageTemplate>& page_templates,
                                              const style::StyleResolver& resolver,
                                              glyph_report::MissingGlyphReport* report,
                                              html::ImageWarnings* image_warnings = nullptr,
                                              BatchWarningLines* warning_lines = nullptr);

// Fails only where layout fails; the asset warnings are printed first in any case, the images that cannot be
// drawn after layout. The missing-glyph lines go to the batch's lines when given, else straight to standard error.
Result<PipelineResult> render_to_document_and_page_data_with_resolver_and_report_at(
    const VellumDex& engine, size_t doc_index, std::string_view html,
    const std::vector<page_template::PageTemplate>& page_templates, const style::StyleResolver& resolver,
    glyph_report::MissingGlyphReport* report, bool drawn_as_pdf = true, BatchWarningLines* warning_lines = nullptr);

// The pipeline for document 0 without a report; the page data dropped.
Result<canvas::Document> render_to_document_with_resolver(const VellumDex& engine, std::string_view html,
                                                          const std::vector<page_template::PageTemplate>& templates,
                                                          const style::StyleResolver& resolver);

// A render context for the CSS (document 0), then the pipeline.
Result<canvas::Document> render_to_document(const VellumDex& engine, std::string_view html, std::string_view css);

}  // namespace vellumdex::engine
