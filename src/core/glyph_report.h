#pragma once
// The missing-glyph report: for every character that none of the fonts tried for it can draw, the fonts that
// were tried and how often it occurred, in code point order.
#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::glyph_report {

struct MissingGlyph {
  // The fonts of the chain tried when the character was first reported, in chain order, as the chain spelled them.
  std::vector<std::string> fonts_tried;
  // Occurrences; stops at the largest value instead of wrapping.
  size_t count = 0;
  bool operator==(const MissingGlyph&) const = default;
};

// Ordered by code point (Unicode scalar value).
using MissingGlyphReport = std::map<char32_t, MissingGlyph>;

// Counts one occurrence of a missing character. A new entry records the fonts tried; an existing entry keeps
// the fonts of its first report, whatever chain reports it later.
void record_missing_glyph(MissingGlyphReport& report, char32_t c, std::span<const std::string_view> fonts_tried);

}  // namespace vellumdex::glyph_report
