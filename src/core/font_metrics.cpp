/*
 * Turns a parsed face into per-code widths, glyph ids, kerning and descriptor values, then
 * measures text from them. FontMetrics::from_face fills glyph_ids first, because the kerning pairs
 * are picked among those glyphs and the by-code table is built from both. Measuring runs from
 * measure_text_width through text_units to walk_units, which adds a width per character plus the
 * kerning between neighbours. Kerning is held twice, as a hash map keyed by glyph pair and as a
 * matrix keyed by code that is derived from the map.
 */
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

int16_t clamp_i16(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

// An advance of 1229 at 2048 units per em gives 1229 * 0.48828125 = 600.1, so 600. The range tests
// come before the cast because converting an out-of-range float to an integer is undefined.
uint16_t scale_width(uint16_t advance, float scale) {
  const float r = std::round(static_cast<float>(advance) * scale);
  if (!(r >= 1.0f)) return 0;  // below 1, or NaN
  if (r > 65535.0f) return 65535;
  return static_cast<uint16_t>(r);
}

struct VerticalMetrics {
  int32_t ascent = 0, descent = 0, line_gap = 0;
};

// hhea must hold at least 10 bytes, since its reads are dereferenced unchecked; os2 may be empty
// or short, and then the hhea values stand alone.
VerticalMetrics vertical_metrics(Bytes hhea, Bytes os2) {
  const int32_t hhea_ascent = *sfnt::i16(hhea, 4), hhea_descent = *sfnt::i16(hhea, 6),
                hhea_gap = *sfnt::i16(hhea, 8);
  VerticalMetrics m{hhea_ascent, hhea_descent, hhea_gap};
  if (os2.size() < kOs2MinSize) return m;
  const uint16_t version = *sfnt::u16(os2, 0), selection = *sfnt::u16(os2, 62);
  const int32_t typo_ascent = *sfnt::i16(os2, 68), typo_descent = *sfnt::i16(os2, 70),
                typo_gap = *sfnt::i16(os2, 72), win_ascent = *sfnt::u16(os2, 74),
                win_descent = *sfnt::u16(os2, 76);
  // The typographic values replace all three hhea values together, and only when the table is
  // version 4 or later and sets the selection bit.
  if (version >= 4 && (selection & kUseTypoMetrics)) return {typo_ascent, typo_descent, typo_gap};
  if (hhea_ascent == 0) m.ascent = typo_ascent != 0 ? typo_ascent : win_ascent;
  // The win descent is an unsigned distance below the baseline, so it is negated to match the
  // signed fields: with hhea and typographic descents of 0, a win descent of 400 gives -400.
  if (hhea_descent == 0) m.descent = typo_descent != 0 ? typo_descent : -win_descent;
  if (hhea_ascent == 0 || hhea_descent == 0) m.line_gap = (typo_ascent != 0 || typo_descent != 0) ? typo_gap : 0;
  return m;
}

}  // namespace

// Capacity is the smallest power of two that is at least twice the entry count: 3 entries give 8
// slots, bits = 3 and shift_ = 29, so slot_of keeps the top 3 hash bits. At least half the slots
// stay empty, which is what ends the probe loop in find.
KerningMap::KerningMap(std::vector<Entry> entries) : entries_(std::move(entries)) {
  if (entries_.empty()) return;
  size_t capacity = 2;
  unsigned bits = 1;
  while (capacity < 2 * entries_.size()) {
    capacity *= 2;
    ++bits;
  }
  shift_ = 32 - bits;
  slots_.assign(capacity, 0);
  for (size_t e = 0; e < entries_.size(); ++e) {
    size_t i = slot_of(pack(entries_[e].first));
    while (slots_[i] != 0) i = (i + 1) & (capacity - 1);
    slots_[i] = static_cast<uint32_t>(e + 1);
  }
}

CodeKerning::CodeKerning(const std::vector<uint16_t>& glyph_ids, const KerningMap& kerning) {
  if (kerning.empty()) return;
  // The cap keeps i inside left_ and right_ and the row and column numbers at 224 or less, so they
  // fit in uint8_t. Entry kOutside is never assigned and keeps pointing at the zero row and
  // column.
  const size_t n = std::min(glyph_ids.size(), kOutside);
  // Codes whose glyph starts (or ends) some pair get a row (or column); the others share the zero row.
  size_t rows = 1;
  columns_ = 1;
  std::vector<bool> is_left(0x10000, false), is_right(0x10000, false);
  for (const auto& [pair, value] : kerning) {
    is_left[pair.left] = true;
    is_right[pair.right] = true;
  }
  for (size_t i = 0; i < n; ++i) {
    if (glyph_ids[i] != 0 && is_left[glyph_ids[i]]) left_[i] = static_cast<uint8_t>(rows++);
    if (glyph_ids[i] != 0 && is_right[glyph_ids[i]]) right_[i] = static_cast<uint8_t>(columns_++);
  }
  // columns_ is the row stride and must be final here: with 5 columns, row 2 and column 3 land at
  // 2 * 5 + 3 = 13.
  table_.assign(rows * columns_, 0);
  for (size_t l = 0; l < n; ++l) {
    if (left_[l] == 0) continue;
    for (size_t r = 0; r < n; ++r) {
      if (right_[r] == 0) continue;
      if (auto k = kerning.find(GlyphPair{glyph_ids[l], glyph_ids[r]})) table_[left_[l] * columns_ + right_[r]] = *k;
    }
  }
}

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
    // A code without a glyph gets id 0 and width 0, not the advance of glyph 0.
    const uint16_t gid = glyph_index_for_codepoint(face, kFirstChar + i, symbol.fallback).value_or(0);
    m.glyph_ids[i] = gid;
    m.widths[i] = gid == 0 ? 0 : scale_width(face.glyph_advance(gid).value_or(0), s);
  }
  m.missing_width = m.widths[0];

  const Bytes head = face.table(sfnt_tag("head")), hhea = face.table(sfnt_tag("hhea"));
  Bytes os2 = face.table(sfnt_tag("OS/2")), post = face.table(sfnt_tag("post"));
  // Tables too short for the fixed-offset reads below are treated as absent, which is why those
  // reads can be dereferenced without a check.
  if (os2.size() < kOs2MinSize) os2 = {};
  if (post.size() < kPostHeaderSize) post = {};

  const VerticalMetrics v = vertical_metrics(hhea, os2);
  m.ascent = sc(v.ascent);
  m.descent = sc(v.descent);
  m.line_gap = sc(v.line_gap);
  // The ascent stands in for the cap height unless OS/2 is version 2 or later and long enough to
  // hold the field at bytes 88 and 89.
  m.cap_height = m.ascent;
  if (!os2.empty()) {
    if (*sfnt::u16(os2, 0) >= 2 && os2.size() >= kOs2CapHeightEnd) m.cap_height = sc(*sfnt::i16(os2, 88));
    // The table stores the thickness (26) before the position (28); the pair holds the position
    // first.
    m.strikeout = std::pair{sc(*sfnt::i16(os2, 28)), sc(*sfnt::i16(os2, 26))};
  }
  if (!post.empty()) {
    // The raw post values: the underline position is the top of the line, not shifted by half its thickness.
    m.underline = std::pair{sc(*sfnt::i16(post, 8)), sc(*sfnt::i16(post, 10))};
    // The angle is 16.16 fixed point: a raw -819200 is -12.5 degrees and rounds away from zero to
    // -13.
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
    std::vector<KerningMap::Entry> entries;
    for (const auto& p : kern.pair_sums(ids)) {
      // The sum is clamped to 16 bits before scaling. Pairs that round to nothing are dropped: a
      // sum of 1 at 2048 units per em is 0.49, so 0.
      const int16_t scaled = sc(clamp_i16(p.sum));
      if (scaled != 0) entries.emplace_back(GlyphPair{p.left, p.right}, scaled);
    }
    m.kerning = KerningMap(std::move(entries));
  }
  // Runs last because it reads both glyph_ids and kerning; without any pairs the by-code table
  // stays empty.
  m.index_kerning_by_code();
  out.is_cff = face.has_table(sfnt_tag("CFF "));
  return out;
}

// With kSaturate the running sum is clamped after each addition, so later negative kerning counts
// from the limit; without it the sum is clamped once at the end, which is equal only if it never
// leaves the 32-bit range.
template <bool kSaturate>
int32_t FontMetrics::walk_units(std::string_view text) const {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  // Everything the loop reads, in locals: the compiler cannot keep members in registers across the calls of
  // the decoder.
  const uint16_t* ids = glyph_ids.data();
  const uint16_t* width_of = widths.data();
  const size_t n_ids = std::min(glyph_ids.size(), CodeKerning::kOutside);
  const size_t n_widths = widths.size();
  const uint32_t first = first_char, last = last_char;
  const uint16_t missing = missing_width;
  const bool kerned = !kerning.empty();
  const bool by_code = !code_kerning.empty();
  const CodeKerning::View kern_by_code = code_kerning.view();
  const char* p = text.data();
  int64_t total = 0;
  // The first character has no left neighbour, so it starts as outside and gets no kerning.
  size_t previous = CodeKerning::kOutside;
  for (size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<uint8_t>(p[pos]);
    char32_t k;
    if (byte < 0x80) {
      k = byte;
      ++pos;
    } else {
      size_t at = pos;  // keeps pos itself in a register: its address never escapes
      k = next_char_lenient(text, at);
      pos = at;
    }
    size_t index = CodeKerning::kOutside;
    uint16_t width = missing;
    if (k >= first && k <= last) {
      // The arrays start at code 32 whatever first_char says. For a smaller k the unsigned
      // subtraction wraps to a huge index, both bounds tests fail and the missing width stays.
      const size_t i = k - kFirstChar;
      if (i < n_ids && ids[i] != 0) index = i;
      if (i < n_widths) width = width_of[i];
    }
    total += width;
    if constexpr (kSaturate) total = std::clamp(total, kMin, kMax);
    // Kerning pairs never hold glyph 0, so a character without glyph neither gives nor receives kerning.
    if (kerned) {
      total += by_code ? kern_by_code.between(previous, index) : pair_kerning(previous, index);
      if constexpr (kSaturate) total = std::clamp(total, kMin, kMax);
    }
    previous = index;
  }
  return static_cast<int32_t>(std::clamp(total, kMin, kMax));
}

int32_t FontMetrics::text_units(std::string_view text) const {
  // Each character moves the sum by less than 65536 + 32768, so a text this short cannot leave the 32-bit range
  // and the sum needs no clamping step by step (a clamp in the loop would chain every step to the last one).
  constexpr size_t kNoSaturationBytes = std::numeric_limits<int32_t>::max() / (65536 + 32768);
  // The limit is 2147483647 / 98304 = 21845 bytes. Bytes can stand in for characters because each
  // character takes at least one.
  return text.size() <= kNoSaturationBytes ? walk_units<false>(text) : walk_units<true>(text);
}

// kOutside is no index into glyph_ids, so it must be caught before the lookup; smaller indices
// must lie within glyph_ids.
int32_t FontMetrics::pair_kerning(size_t left_code_index, size_t right_code_index) const {
  if (left_code_index >= CodeKerning::kOutside || right_code_index >= CodeKerning::kOutside) return 0;
  auto k = kerning.find(GlyphPair{glyph_ids[left_code_index], glyph_ids[right_code_index]});
  return k ? *k : 0;
}

types::Pt FontMetrics::measure_text_width(types::Pt size, std::string_view text) const {
  const int32_t total = text_units(text);
  // Negative kerning can outweigh the widths, so a sum at or below zero yields zero.
  if (total <= 0) return types::Pt::zero();
  return size.mul_ratio(total, 1000);
}

}  // namespace vellumdex::font
