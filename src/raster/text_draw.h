#pragma once
// Text on raster pages: the three text commands drawn as filled glyph outlines, with the engine's registered
// fonts first and a system font second, shaped or unshaped, and debug lines on standard error.
//
// Frames (y down, like every command): DrawString's y is the top of the em box, its baseline one font size
// lower. DrawStringTransformed's and DrawGlyphRun's x, y are the baseline origin; their 2x2 matrices are y-up
// text matrices, so text point (u, v) lands at (x + m00 u + m10 v, y - (m01 u + m11 v)). A glyph run's
// advances are page offsets (positive dy moves the pen down); a font advance a moves it by (m00 a s, -m01 a s).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::raster {

// One laid-out glyph, in a y-up text space whose origin is the layout origin.
struct GlyphPlacement {
  float x = 0, y = 0;
  float scale = 0;  // font size / units per em
  uint16_t glyph_id = 0;
  uint32_t character = 0;  // the character it is drawn for (the first of a ligature's), an index into the text's
  bool operator==(const GlyphPlacement&) const = default;
};

// Shaped layout (HarfBuzz, no features, language "und", script from the text, right to left when the text holds
// a Hebrew or Arabic character), or the unshaped one when `shape` is off or shaping gives nothing.
std::vector<GlyphPlacement> layout_text_glyphs(std::span<const uint8_t> font, std::string_view text, bool shape,
                                               float size, float origin_x, float origin_y);
// Character map and horizontal advances only; a visible character the font lacks is drawn as its question mark,
// other unmapped characters (controls) advance by half the size.
std::vector<GlyphPlacement> layout_text_glyphs_unshaped(std::span<const uint8_t> font, std::string_view text,
                                                        float size, float origin_x, float origin_y);

// Control characters become blanks; past 48 characters the text is cut and "..." appended.
std::string truncate_debug_text(std::string_view text);
// VELLUMDEX_RASTER_DEBUG_TEXT is set, valid UTF-8, and neither empty, "0" nor "false" in any letter case.
bool raster_debug_text_enabled();

}  // namespace vellumdex::raster
