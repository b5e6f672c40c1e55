#include "core/glyph_report.h"

#include <limits>

namespace vellumdex::glyph_report {

void record_missing_glyph(MissingGlyphReport& report, char32_t c, std::span<const std::string_view> fonts_tried,
                          const MissingGlyphDrawing& drawing) {
  auto [it, inserted] = report.try_emplace(c);
  MissingGlyph& entry = it->second;
  if (inserted) {
    entry.fonts_tried.assign(fonts_tried.begin(), fonts_tried.end());
    entry.drawn_in = drawing.drawn_in;
    entry.drawn_font = drawing.font;
    entry.without_placeholder = drawing.without_placeholder;
    entry.font_option = drawing.font_option;
  }
  if (entry.count < std::numeric_limits<size_t>::max()) ++entry.count;
}

void add_report(MissingGlyphReport& into, const MissingGlyphReport& from) {
  for (const auto& [c, entry] : from) {
    auto [it, inserted] = into.try_emplace(c, entry);
    if (inserted) continue;
    size_t& count = it->second.count;
    count = entry.count > std::numeric_limits<size_t>::max() - count ? std::numeric_limits<size_t>::max()
                                                                     : count + entry.count;
  }
}

}  // namespace vellumdex::glyph_report
