#include "core/font_metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/font_kern.h"
#include "core/font_sfnt_read.h"
#include "core/font_utf8.h"
#include "core/saturate.h"

namespace vellumdex::font {
namespace {

using sfnt::Bytes;

// The full version-0 OS/2 table; shorter tables (old Macintosh ones) lack the typographic fields.
constexpr size_t kOs2MinSize = 78;
constexpr size_t kOs2CapHeightEnd = 90;
constexpr size_t kPostHeaderSize = 32;
constexpr uint16_t kUseTypoMetrics = 1u << 7;

int32_t saturating_add(int32_t a, int32_t b) {
  const int64_t s = int64_t{a} + b;
  return static_cast<int32_t>(std::clamp<int64_t>(s, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int16_t clamp_i16(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

uint16_t scale_width(uint16_t advance, float scale) {
  const float r = std::round(static_cast<float>(advance) * scale);
  if (!(r >= 1.0f)) return 0;  // below 1, or NaN
  if (r > 65535.0f) return 65535;
  return static_cast<uint16_t>(r);
}

struct VerticalMetrics {
  int32_t ascent = 0, descent = 0, line_gap = 0;
};

VerticalMetrics vertical_metrics(Bytes hhea, Bytes os2) {
  const int32_t hhea_ascent = *sfnt::i16(hhea, 4), hhea_descent = *sfnt::i16(hhea, 6),
                hhea_gap = *sfnt::i16(hhea, 8);
  VerticalMetrics m{hhea_ascent, hhea_descent, hhea_gap};
  if (os2.size() < kOs2MinSize) return m;
  const uint16_t version = *sfnt::u16(os2, 0), selection = *sfnt::u16(os2, 62);
  const int32_t typo_ascent = *sfnt::i16(os2, 68), typo_descent = *sfnt::i16(os2, 70),
                typo_gap = *sfnt::i16(os2, 72), win_ascent = *sfnt::u16(os2, 74),
                win_descent = *sfnt::u16(os2, 76);
  if (version >= 4 && (selection & kUseTypoMetrics)) return {typo_ascent, typo_descent, typo_gap};
  if (hhea_ascent == 0) m.ascent = typo_ascent != 0 ? typo_ascent : win_ascent;
  if (hhea_descent == 0) m.descent = typo_descent != 0 ? typo_descent : -win_descent;
  if (hhea_ascent == 0 || hhea_descent == 0) m.line_gap = (typo_ascent != 0 || typo_descent != 0) ? typo_gap : 0;
  return m;
}

}  // namespace

float font_unit_scale(uint16_t units_per_em) {
  return 1000.0f / static_cast<float>(std::max<uint16_t>(units_per_em, 1));
}

int16_t scale_font_units(int32_t value, float scale) {
  return clamp_i16(saturating_cast<int32_t>(std::round(static_cast<float>(value) * scale)));
}

FaceMetrics FontMetrics::from_face(const FontFace& face) {
  FaceMetrics out;
  FontMetrics& m = out.metrics;
  const float s = font_unit_scale(face.units_per_em());
  const auto sc = [s](int32_t v) { return scale_font_units(v, s); };

  const SymbolSubtable symbol = select_symbol_subtable(face);
  m.is_symbolic = symbol.is_symbolic;
  m.glyph_ids.resize(kCodeCount);
  m.widths.resize(kCodeCount);
  for (size_t i = 0; i < kCodeCount; ++i) {
    const uint16_t gid = glyph_index_for_codepoint(face, kFirstChar + i, symbol.fallback).value_or(0);
    m.glyph_ids[i] = gid;
    m.widths[i] = gid == 0 ? 0 : scale_width(face.glyph_advance(gid).value_or(0), s);
  }
  m.missing_width = m.widths[0];

  const Bytes head = face.table(sfnt_tag("head")), hhea = face.table(sfnt_tag("hhea"));
  Bytes os2 = face.table(sfnt_tag("OS/2")), post = face.table(sfnt_tag("post"));
  if (os2.size() < kOs2MinSize) os2 = {};
  if (post.size() < kPostHeaderSize) post = {};

  const VerticalMetrics v = vertical_metrics(hhea, os2);
  m.ascent = sc(v.ascent);
  m.descent = sc(v.descent);
  m.line_gap = sc(v.line_gap);
  m.cap_height = m.ascent;
  if (!os2.empty()) {
    if (*sfnt::u16(os2, 0) >= 2 && os2.size() >= kOs2CapHeightEnd) m.cap_height = sc(*sfnt::i16(os2, 88));
    m.strikeout = std::pair{sc(*sfnt::i16(os2, 28)), sc(*sfnt::i16(os2, 26))};
  }
  if (!post.empty()) {
    // The raw post values: the underline position is the top of the line, not shifted by half its thickness.
    m.underline = std::pair{sc(*sfnt::i16(post, 8)), sc(*sfnt::i16(post, 10))};
    const double angle = std::round(static_cast<double>(*sfnt::i32(post, 4)) / 65536.0);
    m.italic_angle = clamp_i16(static_cast<int32_t>(angle));  // a 16.16 value always fits in 32 bits
    m.is_fixed_pitch = *sfnt::u32(post, 12) != 0;
  }
  m.bbox = {sc(*sfnt::i16(head, 36)), sc(*sfnt::i16(head, 38)), sc(*sfnt::i16(head, 40)),
            sc(*sfnt::i16(head, 42))};

  const LegacyKernTable kern = LegacyKernTable::read(face.table(sfnt_tag("kern")));
  if (!kern.empty()) {
    // Each distinct glyph once: a glyph serving several codes would store the same value again.
    std::vector<uint16_t> ids;
    for (uint16_t g : m.glyph_ids) {
      if (g != 0 && std::find(ids.begin(), ids.end(), g) == ids.end()) ids.push_back(g);
    }
    for (uint16_t left : ids) {
      for (uint16_t right : ids) {
        const int32_t sum = kern.pair_value(left, right);
        if (sum == 0) continue;
        const int16_t scaled = sc(clamp_i16(sum));
        if (scaled != 0) m.kerning.emplace(GlyphPair{left, right}, scaled);
      }
    }
  }
  out.is_cff = face.has_table(sfnt_tag("CFF "));
  return out;
}

int32_t FontMetrics::text_units(std::string_view text) const {
  int32_t total = 0;
  uint16_t previous = 0;
  const bool has_kerning = !kerning.empty();
  for (size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<uint8_t>(text[pos]);
    char32_t k;
    if (byte < 0x80) {
      k = byte;
      ++pos;
    } else {
      k = next_char_lenient(text, pos);
    }
    uint16_t gid = 0;
    uint16_t width = missing_width;
    if (k >= first_char && k <= last_char) {
      const size_t i = k - kFirstChar;
      gid = i < glyph_ids.size() ? glyph_ids[i] : 0;
      width = i < widths.size() ? widths[i] : missing_width;
    }
    total = saturating_add(total, width);
    // Kerning pairs never hold glyph 0, so a character without glyph neither gives nor receives kerning.
    if (has_kerning && previous != 0 && gid != 0) {
      if (auto it = kerning.find(GlyphPair{previous, gid}); it != kerning.end()) {
        total = saturating_add(total, it->second);
      }
    }
    previous = gid;
  }
  return total;
}

types::Pt FontMetrics::measure_text_width(types::Pt size, std::string_view text) const {
  const int32_t total = text_units(text);
  if (total <= 0) return types::Pt::zero();
  return size.mul_ratio(total, 1000);
}

}  // namespace vellumdex::font
