#pragma once
// The missing-glyph report of a run of text.
#include <string_view>

#include "core/font.h"
#include "core/glyph_report.h"
#include "layout/text/text_style.h"

namespace vellumdex::html {

// Adds the characters no font of the style can draw to the report (and the ellipsis when the style may cut
// with one). Does nothing without a report or a registry, or for a style that draws no text (hidden).
void report_missing_glyphs(glyph_report::MissingGlyphReport* report, const font::FontRegistry* fonts,
                           const flowable::TextStyle& style, std::string_view text);

}  // namespace vellumdex::html
