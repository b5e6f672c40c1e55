#include "core/font_kern.h"

#include <algorithm>
#include <limits>

#include "core/font_sfnt_read.h"

namespace vellumdex::font {
namespace {

using sfnt::Bytes;

int32_t saturating_add(int32_t a, int32_t b) {
  const int64_t s = int64_t{a} + b;
  return static_cast<int32_t>(std::clamp<int64_t>(s, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Ordered pairs, binary-searched.
int32_t format0_value(Bytes whole, size_t body, uint16_t left, uint16_t right) {
  auto n_pairs = sfnt::u16(whole, body);
  const size_t pairs = body + 8;
  if (!n_pairs || pairs > whole.size()) return 0;
  // The subtable's own length field overflows for large tables, so the pair count is bounded by the data.
  const size_t count = std::min<size_t>(*n_pairs, (whole.size() - pairs) / 6);
  const uint32_t key = (uint32_t{left} << 16) | right;
  size_t lo = 0, hi = count;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    const uint32_t k = *sfnt::u32(whole, pairs + 6 * mid);
    if (k == key) return *sfnt::i16(whole, pairs + 6 * mid + 4);
    if (k < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return 0;
}

// Class value of a glyph in a class table (first glyph, count, values); 0 outside it.
uint16_t format2_class(Bytes whole, size_t table, uint16_t glyph) {
  auto first = sfnt::u16(whole, table), count = sfnt::u16(whole, table + 2);
  if (!first || !count || glyph < *first || glyph - *first >= *count) return 0;
  return sfnt::u16(whole, table + 4 + 2 * (size_t{glyph} - *first)).value_or(0);
}

// A two-dimensional array indexed by left and right glyph classes. Left class values are byte offsets of the
// row (array offset included); right class values are byte offsets within the row.
int32_t format2_value(Bytes whole, size_t body, uint16_t left, uint16_t right) {
  auto left_table = sfnt::u16(whole, body + 2), right_table = sfnt::u16(whole, body + 4),
       array = sfnt::u16(whole, body + 6);
  if (!left_table || !right_table || !array) return 0;
  const uint16_t row = format2_class(whole, *left_table, left);
  if (row < *array) return 0;  // a glyph outside the left classes has no row
  const uint16_t column = format2_class(whole, *right_table, right);
  return sfnt::i16(whole, size_t{row} + column).value_or(0);
}

// A compact two-dimensional array of indices into a list of kerning values.
int32_t format3_value(Bytes whole, size_t body, uint16_t left, uint16_t right) {
  auto glyph_count = sfnt::u16(whole, body);
  auto value_count = sfnt::u8(whole, body + 2),
       left_classes = sfnt::u8(whole, body + 3), right_classes = sfnt::u8(whole, body + 4);
  if (!glyph_count || !value_count || !left_classes || !right_classes) return 0;
  if (left >= *glyph_count || right >= *glyph_count) return 0;
  const size_t values = body + 6, left_at = values + 2 * size_t{*value_count}, right_at = left_at + *glyph_count,
               index_at = right_at + *glyph_count;
  auto lc = sfnt::u8(whole, left_at + left), rc = sfnt::u8(whole, right_at + right);
  if (!lc || !rc || *lc >= *left_classes || *rc >= *right_classes) return 0;
  auto index = sfnt::u8(whole, index_at + size_t{*lc} * *right_classes + *rc);
  if (!index || *index >= *value_count) return 0;
  return sfnt::i16(whole, values + 2 * size_t{*index}).value_or(0);
}

}  // namespace

LegacyKernTable LegacyKernTable::read(std::span<const uint8_t> kern) {
  LegacyKernTable table;
  auto version16 = sfnt::u16(kern, 0);
  if (!version16) return table;
  if (*version16 == 0) {
    // Version 0: 16-bit subtable count; header version, length, coverage (format in the high byte).
    const uint16_t n = sfnt::u16(kern, 2).value_or(0);
    size_t at = 4;
    for (size_t i = 0; i < n; ++i) {
      auto length = sfnt::u16(kern, at + 2), coverage = sfnt::u16(kern, at + 4);
      if (!length || !coverage) break;
      const uint8_t format = static_cast<uint8_t>(*coverage >> 8);
      const bool horizontal = (*coverage & 0x0001) != 0, cross_stream = (*coverage & 0x0004) != 0;
      if (horizontal && !cross_stream && (format == 0 || format == 2 || format == 3)) {
        table.subtables_.push_back({format, sfnt::tail(kern, at), 6});
      }
      if (*length < 6) break;
      at += *length;
    }
  } else if (sfnt::u32(kern, 0) == 0x00010000u) {
    // Version 1: 32-bit count; header length, coverage (flags in the high byte, format in the low), tuple index.
    const uint32_t n = sfnt::u32(kern, 4).value_or(0);
    size_t at = 8;
    for (size_t i = 0; i < n; ++i) {
      auto length = sfnt::u32(kern, at);
      auto coverage = sfnt::u16(kern, at + 4);
      if (!length || !coverage) break;
      const uint8_t format = static_cast<uint8_t>(*coverage & 0xFF);
      const bool vertical = (*coverage & 0x8000) != 0, cross_stream = (*coverage & 0x4000) != 0;
      if (!vertical && !cross_stream && (format == 0 || format == 2 || format == 3)) {
        table.subtables_.push_back({format, sfnt::tail(kern, at), 8});
      }
      if (*length < 8 || *length > kern.size() - at) break;
      at += *length;
    }
  }
  return table;
}

int32_t LegacyKernTable::value_in(const Subtable& sub, uint16_t left, uint16_t right) {
  switch (sub.format) {
    case 0: return format0_value(sub.whole, sub.body, left, right);
    case 2: return format2_value(sub.whole, sub.body, left, right);
    case 3: return format3_value(sub.whole, sub.body, left, right);
    default: return 0;
  }
}

std::vector<LegacyKernTable::PairSum> LegacyKernTable::pair_sums(std::span<const uint16_t> glyphs) const {
  const size_t n = glyphs.size();
  std::vector<int32_t> sums(n * n, 0);
  // Position of each glyph in the list; pair lists of format 0 are walked once instead of searched n * n times.
  constexpr uint16_t kNone = 0xFFFF;
  std::vector<uint16_t> position;
  if (n < kNone) {
    position.assign(0x10000, kNone);
    for (size_t i = 0; i < n; ++i) position[glyphs[i]] = static_cast<uint16_t>(i);
  }
  for (const Subtable& sub : subtables_) {
    auto n_pairs = sfnt::u16(sub.whole, sub.body);
    if (sub.format == 0 && !position.empty() && n_pairs) {
      const size_t at = sub.body + 8;
      const size_t count = at > sub.whole.size() ? 0 : std::min<size_t>(*n_pairs, (sub.whole.size() - at) / 6);
      uint32_t previous_key = 0;
      for (size_t p = 0; p < count; ++p) {
        const uint32_t key = *sfnt::u32(sub.whole, at + 6 * p);
        // A repeated pair counts once, as a search for it would find one entry.
        if (p > 0 && key == previous_key) continue;
        previous_key = key;
        const uint16_t li = position[key >> 16], ri = position[key & 0xFFFF];
        if (li == kNone || ri == kNone) continue;
        int32_t& cell = sums[size_t{li} * n + ri];
        cell = saturating_add(cell, *sfnt::i16(sub.whole, at + 6 * p + 4));
      }
      continue;
    }
    for (size_t li = 0; li < n; ++li) {
      for (size_t ri = 0; ri < n; ++ri) {
        const int32_t v = value_in(sub, glyphs[li], glyphs[ri]);
        if (v != 0) sums[li * n + ri] = saturating_add(sums[li * n + ri], v);
      }
    }
  }
  std::vector<PairSum> out;
  for (size_t li = 0; li < n; ++li) {
    for (size_t ri = 0; ri < n; ++ri) {
      if (sums[li * n + ri] != 0) out.push_back({glyphs[li], glyphs[ri], sums[li * n + ri]});
    }
  }
  return out;
}

}  // namespace vellumdex::font
