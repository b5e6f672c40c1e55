#pragma once
// The render context: what one render call, or one whole batch, shares between its documents: the style resolver
// built from the document CSS, and the page templates built from the page geometry. This is where the engine's
// page size and margins meet CSS @page rules, and where the page size is checked.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/source_reads.h"
#include "engine/vellum_dex.h"
#include "layout/pagination/page_template.h"
#include "style/cascade/style_resolver.h"

namespace vellumdex::engine {

// The largest page side accepted, in points: the PDF user-space limit. Larger pages would reach the writer and
// the rasterizer as sizes neither can honour.
inline constexpr int64_t kMaxPageSidePt = 14'400;

struct RenderContext {
  style::StyleResolver resolver;                  // read-only, shared by a batch's workers
  std::vector<page_template::PageTemplate> page_templates;  // in page order; the last one repeats
  // The call's record of the picture files it reads, for the workers' threads (none outside a call).
  std::shared_ptr<assets::SourceReads> sources = assets::shared_source_reads();
};

// The bundle CSS and the call's CSS joined by a blank line; either alone when the other is empty (the call's CSS
// counts as empty when only white space).
std::string merge_css(const VellumDex& engine, std::string_view css);

// Builds the context for the call's CSS. `doc_id` only labels the log records (single documents pass 0). Fails
// only for a resulting page wider or taller than kMaxPageSidePt (an invalid configuration); zero and negative
// sizes pass here and meet pagination's "cannot fit".
Result<RenderContext> build_render_context(const VellumDex& engine, std::string_view css,
                                           std::optional<size_t> doc_id);

}  // namespace vellumdex::engine
