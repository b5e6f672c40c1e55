#pragma once
// Overlay and background documents: the running elements of a laid-out document drawn apart from its layout, one
// page per laid-out page. The overlay holds the watermark when it goes on top, the HTML or text header and the
// text footer; the background holds a watermark that goes below the content.
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/command.h"
#include "core/glyph_report.h"
#include "engine/vellum_dex.h"
#include "layout/pagination/page_data.h"

namespace vellumdex::engine {

// Renders an HTML snippet into the commands of one page: a canvas of `page`, one frame of `frame` at its origin,
// the body transparent when asked, the characters no font draws added to the report when one is given (the HTML
// snippet renderer, bound by the caller to the document's resolver, the engine's fonts, bundle and SVG flags).
using HtmlSnippetRenderer =
    std::function<std::vector<canvas::Command>(std::string_view html, types::Size page, types::Size frame,
                                               bool transparent_body, glyph_report::MissingGlyphReport* report)>;

struct OverlayDocuments {
  std::optional<canvas::Document> overlay;     // drawn over every page
  std::optional<canvas::Document> background;  // drawn under every page
};

// True when some page holds a DrawRect of at least 85 % of the page in both directions, starting within 20 pt of
// the top-left corner.
bool has_full_page_background(const canvas::Document& document);

// Never fails. Each distinct substituted HTML header is laid out once per call; with a report, each page adds
// the characters its header lacks, and a text header, footer or watermark those of its text, naming the option
// that chose its font.
OverlayDocuments build_overlay_documents(const VellumDex& engine, const canvas::Document& document,
                                         const page_data::PageDataContext* page_data,
                                         glyph_report::MissingGlyphReport* report,
                                         const HtmlSnippetRenderer& render_snippet);

// "hdr-" and the 16 hex digits of the length-prefixed SipHash-1-3 of the substituted HTML.
std::string header_form_name(std::string_view html);

}  // namespace vellumdex::engine
