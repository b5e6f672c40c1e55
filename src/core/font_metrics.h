#pragma once
// Simple-font metrics of a face, computed once when the font is registered: advance widths and glyph ids of the
// codes 32 to 255, legacy kerning between those glyphs, and the font-descriptor values. Distances are in
// 1/1000 em, the unit of PDF glyph space.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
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

// Kerning adjustments between glyph pairs: a flat open-addressing table, since measuring looks a pair up for
// every neighbouring pair of characters. Iteration gives the pairs in insertion order.
class KerningMap {
 public:
  using Entry = std::pair<GlyphPair, int16_t>;

  KerningMap() = default;
  // Pairs must be distinct and never hold glyph 0.
  explicit KerningMap(std::vector<Entry> entries);

  std::optional<int16_t> find(GlyphPair pair) const {
    if (slots_.empty()) return std::nullopt;
    const uint32_t key = pack(pair);
    for (size_t i = slot_of(key);; i = (i + 1) & (slots_.size() - 1)) {
      const uint32_t s = slots_[i];
      if (s == 0) return std::nullopt;
      if (entries_[s - 1].first == pair) return entries_[s - 1].second;
    }
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  static uint32_t pack(GlyphPair p) { return (uint32_t{p.left} << 16) | p.right; }
  size_t slot_of(uint32_t key) const { return (key * 0x9E3779B1u) >> shift_; }

  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;  // entry index + 1; 0 is an empty slot; a power of two at most half full
  unsigned shift_ = 32;
};

// The pairs of a KerningMap re-indexed by character code (0 for code 32 ... 223 for code 255; 224 stands for
// any character outside the range) so the simple-font walk costs one table read per neighbouring pair, with no
// hashing and no branches. Rows and columns exist only for codes that take part in some pair; row and column 0
// are all zero.
class CodeKerning {
 public:
  static constexpr size_t kOutside = 224;

  CodeKerning() = default;
  CodeKerning(const std::vector<uint16_t>& glyph_ids, const KerningMap& kerning);

  int16_t between(size_t left_code_index, size_t right_code_index) const {
    return table_[size_t{left_[left_code_index]} * columns_ + right_[right_code_index]];
  }
  // The same lookup with the table's pieces held by the caller (for tight loops).
  struct View {
    const uint8_t* left;
    const uint8_t* right;
    size_t columns;
    const int16_t* table;
    int16_t between(size_t l, size_t r) const { return table[size_t{left[l]} * columns + right[r]]; }
  };
  View view() const { return {left_.data(), right_.data(), columns_, table_.data()}; }
  bool empty() const { return table_.size() <= 1; }

 private:
  std::array<uint8_t, kOutside + 1> left_{};
  std::array<uint8_t, kOutside + 1> right_{};
  size_t columns_ = 1;
  std::vector<int16_t> table_ = std::vector<int16_t>(1, 0);
};

struct FaceMetrics;

struct FontMetrics {
  static constexpr uint8_t kFirstChar = 32;
  static constexpr uint8_t kLastChar = 255;
  static constexpr size_t kCodeCount = kLastChar - kFirstChar + 1;  // 224

  std::vector<uint16_t> widths;     // codes 32..255, code 32 first
  std::vector<uint16_t> glyph_ids;  // same codes; 0 where the font has no glyph
  // Only non-zero adjustments between glyphs of glyph_ids.
  KerningMap kerning;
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

  // `kerning` by character code, for measuring. from_face builds it; code that changes glyph_ids or kerning
  // afterwards calls index_kerning_by_code() again.
  CodeKerning code_kerning;
  void index_kerning_by_code() { code_kerning = CodeKerning(glyph_ids, kerning); }

  // The metrics of a parsed face and whether it has a CFF (version 1) table. Never fails: what a table lacks
  // reads as its documented default.
  static FaceMetrics from_face(const FontFace& face);

  // Width of the text at the size without shaping: table widths (missing_width outside 32..255) plus kerning
  // between neighbours; never negative.
  types::Pt measure_text_width(types::Pt size, std::string_view text) const;

  // The sum in 1/1000 em that measure_text_width scales (saturating; may be negative).
  int32_t text_units(std::string_view text) const;

 private:
  template <bool kSaturate>
  int32_t walk_units(std::string_view text) const;
  // Kerning between the glyphs of two code indices through the glyph-pair map (used while code_kerning is empty).
  int32_t pair_kerning(size_t left_code_index, size_t right_code_index) const;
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
