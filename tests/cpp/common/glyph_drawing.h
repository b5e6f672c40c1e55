#pragma once
// A way of drawing a missing character with every field named, which -Wextra asks of brace lists.
#include <string_view>

#include "core/glyph_report.h"

namespace vellumdex::testing_support {

inline glyph_report::MissingGlyphDrawing drawing(glyph_report::DrawnIn drawn_in, std::string_view font,
                                                 bool without_placeholder = false,
                                                 std::string_view font_option = {}) {
  return glyph_report::MissingGlyphDrawing{drawn_in, font, without_placeholder, font_option};
}

}  // namespace vellumdex::testing_support
