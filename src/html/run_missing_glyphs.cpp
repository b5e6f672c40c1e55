#include "html/run_missing_glyphs.h"

namespace vellumdex::html {

void report_missing_glyphs(glyph_report::MissingGlyphReport* report, const font::FontRegistry* fonts,
                           const flowable::TextStyle& style, std::string_view text) {
  // Hidden text (visibility, opacity 0) draws no character: none is missing from the page.
  if (!report || !fonts || !style.visible) return;
  fonts->report_missing_glyphs(style.font_name, style.font_fallbacks, text, *report);
  if (style.text_overflow == flowable::TextOverflowMode::Ellipsis) {
    fonts->report_missing_glyphs(style.font_name, style.font_fallbacks, "\u2026", *report);
  }
}

}  // namespace vellumdex::html
