#pragma once
// Simple-font metrics of a face, computed once when the font is registered: advance widths and glyph ids of the
// codes 32 to 255, legacy kerning between those glyphs, and the font-descriptor values. Distances are in
// 1/1000 em, the unit of PDF glyph space.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/font_face.h"
#include "core/types.h"

namespace vellumdex::font {

struct GlyphPair {
  uint16_t left = 0;
  uint16_t right = 0;
  bool operator==(const GlyphPair&) const = default;
};

struct GlyphPairHash {
  size_t operator()(const GlyphPair& p) const noexcept {
    // A multiplicative mix of the packed pair spreads neighbouring ids over the buckets.
    return static_cast<size_t>(((uint64_t{p.left} << 16) | p.right) * 0x9E3779B97F4A7C15ull >> 16);
  }
};

struct FaceMetrics;

struct FontMetrics {
  static constexpr uint8_t kFirstChar = 32;
  static constexpr uint8_t kLastChar = 255;
  static constexpr size_t kCodeCount = kLastChar - kFirstChar + 1;  // 224

  std::vector<uint16_t> widths;     // codes 32..255, code 32 first
  std::vector<uint16_t> glyph_ids;  // same codes; 0 where the font has no glyph
  // Only non-zero adjustments between glyphs of glyph_ids.
  std::unordered_map<GlyphPair, int16_t, GlyphPairHash> kerning;
  std::array<int16_t, 4> bbox{};                          // x min, y min, x max, y max
  std::optional<std::pair<int16_t, int16_t>> underline;  // position, thickness
  std::optional<std::pair<int16_t, int16_t>> strikeout;  // position, thickness
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t line_gap = 0;
  int16_t cap_height = 0;
  int16_t italic_angle = 0;  // whole degrees
  int16_t stem_v = 80;
  uint16_t missing_width = 0;  // the width of the space; used for every code outside 32..255
  bool is_fixed_pitch = false;
  bool is_symbolic = false;
  uint8_t first_char = kFirstChar;
  uint8_t last_char = kLastChar;

  // The metrics of a parsed face and whether it has a CFF (version 1) table. Never fails: what a table lacks
  // reads as its documented default.
  static FaceMetrics from_face(const FontFace& face);

  // Width of the text at the size without shaping: table widths (missing_width outside 32..255) plus kerning
  // between neighbours; never negative.
  types::Pt measure_text_width(types::Pt size, std::string_view text) const;

  // The sum in 1/1000 em that measure_text_width scales (saturating; may be negative).
  int32_t text_units(std::string_view text) const;
};

struct FaceMetrics {
  FontMetrics metrics;
  bool is_cff = false;
};

// Font units scaled to 1/1000 em by the face's factor s = 1000 / max(units per em, 1) in 32-bit float,
// rounded half away from zero and clamped to the signed 16-bit range.
int16_t scale_font_units(int32_t value, float scale);
float font_unit_scale(uint16_t units_per_em);

}  // namespace vellumdex::font
