#pragma once
// Layout strategies: one story-and-pagination pass (eager), or passes repeated until two consecutive ones give
// the same document, within a pass limit and a time budget (lazy). Every pass starts from the HTML again, so
// results that depend on what an earlier pass learned (page counts) can settle.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/command.h"
#include "core/glyph_report.h"
#include "core/result.h"
#include "engine/vellum_dex.h"
#include "html/image_warnings.h"
#include "layout/flowable.h"
#include "layout/pagination/page_template.h"
#include "layout/tables/table_id_counter.h"
#include "style/cascade/style_resolver.h"

namespace vellumdex::engine {

// What one story build of a pass receives.
struct StoryBuildRequest {
  std::string_view html;
  const style::StyleResolver* resolver = nullptr;
  std::shared_ptr<const font::FontRegistry> fonts;
  std::shared_ptr<const assets::AssetBundle> bundle;
  glyph_report::MissingGlyphReport* report = nullptr;  // this pass's report, when the caller wants one
  bool svg_form_xobjects = false;
  bool svg_raster_fallback = true;
  const perf::PerfLogger* perf = nullptr;
  std::optional<size_t> doc_index;
  flowable::TableIdCounter* table_ids = nullptr;  // the document's counter, restarted before every pass
  html::ImageWarnings* image_warnings = nullptr;  // the render's, shared by its passes
};

// Builds the story of one HTML document (the HTML story builder, bound by the caller).
using StoryBuilder = std::function<std::vector<flowable::FlowableBox>(const StoryBuildRequest&)>;

struct StoryLayoutResult {
  canvas::Document document;  // the last pass's
  double story_ms = 0;        // story building, all passes
  double layout_ms = 0;       // pagination, all passes
};

// SipHash-1-3 with a zero key over the length-prefixed bytes: the fingerprint that tells two passes apart.
uint64_t hash_bytes_local(std::string_view bytes);

// Builds and paginates the document under the engine's strategy. A failing pass returns its error unchanged;
// the caller's report then stays as it was. With a report, it ends up holding the last pass's findings only.
// With image warnings, every pass notes there (each reference once).
Result<StoryLayoutResult> build_document_with_layout_strategy(
    const VellumDex& engine, size_t doc_index, std::string_view html,
    const std::vector<page_template::PageTemplate>& page_templates, const style::StyleResolver& resolver,
    glyph_report::MissingGlyphReport* report, flowable::TableIdCounter& table_ids, const StoryBuilder& build_story,
    html::ImageWarnings* image_warnings = nullptr);

}  // namespace vellumdex::engine
