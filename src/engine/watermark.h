#pragma once
// The watermark document: one page per page of the laid-out document, each holding that page's watermark (a
// text, an HTML snippet or an image) centred on the page, optionally rotated about its centre, at a constant
// opacity, wrapped in marked content as its semantics say.
#include <functional>
#include <string_view>
#include <vector>

#include "core/assets.h"
#include "core/command.h"
#include "core/font.h"
#include "core/glyph_report.h"
#include "engine/engine_options.h"
#include "layout/pagination/page_data.h"

namespace vellumdex::engine {

// Renders an HTML snippet into the commands of one page of the given size, the snippet laid out from (0, 0) on a
// transparent body (the HTML snippet renderer, bound by the caller to the document's resolver and flags).
using WatermarkSnippetRenderer = std::function<std::vector<canvas::Command>(std::string_view html, types::Size page)>;

// Reads only the page size and page count of `document`. The snippet renderer is used by HTML watermarks only.
// Never fails: an image that does not resolve is drawn at a third of each page side.
canvas::Document build_watermark_document(const canvas::Document& document, const WatermarkSpec& spec,
                                          const font::FontRegistry* fonts, const assets::AssetBundle* bundle,
                                          const page_data::PageDataContext* page_data,
                                          glyph_report::MissingGlyphReport* report,
                                          const WatermarkSnippetRenderer& render_snippet);

// "wm-" and the 16 hex digits of the length-prefixed SipHash-1-3 of the substituted HTML.
std::string watermark_form_name(std::string_view html);

}  // namespace vellumdex::engine
