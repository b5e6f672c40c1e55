#pragma once
// Small HTML pieces that are not documents of their own (an HTML page header, an HTML watermark): laid out once
// into one frame of a fresh canvas, their drawing commands kept. And text escaped for inclusion in HTML.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets.h"
#include "core/command.h"
#include "core/font.h"
#include "core/glyph_report.h"
#include "core/perf.h"
#include "style/cascade/style_resolver.h"

namespace vellumdex::html {

// The snippet inside "<!doctype html><html><body>...</body></html>" (the body transparent when asked), built
// into a story and placed into one frame of frame_w x frame_h at the page's origin. What does not fit is
// dropped: the first split or refusal ends the placing. Never fails.
std::vector<canvas::Command> render_html_snippet_to_commands(
    std::string_view snippet, const style::StyleResolver& resolver, Pt page_w, Pt page_h, Pt frame_w, Pt frame_h,
    std::shared_ptr<const font::FontRegistry> fonts, std::shared_ptr<const assets::AssetBundle> bundle,
    glyph_report::MissingGlyphReport* report, bool svg_form_xobjects, bool svg_raster_fallback,
    bool transparent_body, const perf::PerfLogger* perf);

// &, ", ', < and > as entities; everything else unchanged.
std::string escape_html_text(std::string_view text);

}  // namespace vellumdex::html
