#pragma once
// The story builder's entry: one HTML document in, the ordered flowables of its body out.
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/assets.h"
#include "core/font.h"
#include "core/glyph_report.h"
#include "core/perf.h"
#include "html/image_warnings.h"
#include "layout/flowable.h"
#include "layout/tables/table_id_counter.h"
#include "style/cascade/style_resolver.h"

namespace vellumdex::html {

// Parses the HTML, styles html and body (they only parent the walk: their boxes never reach the story), walks
// the body's children (the document's when there is no body) and groups inline runs into rows. Never fails.
// Tables number themselves from `table_ids`, one counter per document. With `image_warnings`, the images the
// document references that cannot be drawn are noted there. `page_area` is the height html refers to when it is not
// the resolver's page area (a running element's frame, say).
std::vector<flowable::FlowableBox> html_to_story_with_resolver_and_fonts_and_report(
    std::string_view html, const style::StyleResolver& resolver, std::shared_ptr<const font::FontRegistry> fonts,
    std::shared_ptr<const assets::AssetBundle> bundle, glyph_report::MissingGlyphReport* report,
    bool svg_form_xobjects, bool svg_raster_fallback, const perf::PerfLogger* perf, std::optional<size_t> doc_index,
    flowable::TableIdCounter& table_ids, ImageWarnings* image_warnings = nullptr,
    std::optional<Pt> page_area = std::nullopt);

}  // namespace vellumdex::html
