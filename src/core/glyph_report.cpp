#include "core/glyph_report.h"

#include <limits>

namespace vellumdex::glyph_report {

void record_missing_glyph(MissingGlyphReport& report, char32_t c, std::span<const std::string_view> fonts_tried) {
  auto [it, inserted] = report.try_emplace(c);
  MissingGlyph& entry = it->second;
  if (inserted) entry.fonts_tried.assign(fonts_tried.begin(), fonts_tried.end());
  if (entry.count < std::numeric_limits<size_t>::max()) ++entry.count;
}

}  // namespace vellumdex::glyph_report
