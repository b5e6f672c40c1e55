/*
 * Reads the table directory of a TrueType or OpenType font, or of the first font in a collection,
 * and answers from it which glyph draws a character and how far that glyph advances.
 * FontFace::parse does the reading once: it parts usable tables from cut ones, takes the counts
 * from head, hhea and maxp, and lists the cmap subtables by position. A lookup then goes from
 * glyph_index_for_codepoint through CmapSubtable::glyph_index to the reader for that subtable's
 * format. In these lookups unreadable data and glyph 0 both come out as no value, which lets the
 * caller go on to the next subtable.
 */
#include "core/font_face.h"

#include <algorithm>

#include "core/font_sfnt_read.h"

namespace vellumdex::font {
namespace {

using sfnt::Bytes;

constexpr uint32_t kTrueTypeVersion = 0x00010000;

// Glyph 0 is the missing glyph, so a mapping to it counts as no mapping. An input without a value
// passes through unchanged.
std::optional<uint16_t> nonzero(std::optional<uint16_t> g) {
  if (g && *g == 0) return std::nullopt;
  return g;
}

std::optional<uint16_t> lookup_format0(Bytes d, uint32_t code) {
  if (code > 0xFF) return std::nullopt;
  auto g = sfnt::u8(d, 6 + code);
  if (!g) return std::nullopt;
  return nonzero(uint16_t{*g});
}

// High-byte mapping through a table of sub-headers (mixed one- and two-byte codes).
std::optional<uint16_t> lookup_format2(Bytes d, uint32_t code) {
  if (code > 0xFFFF) return std::nullopt;
  const uint32_t hi = code >> 8, lo = code & 0xFF;
  uint16_t sub_header_key;
  if (hi == 0) {
    auto key = sfnt::u16(d, 6 + 2 * lo);
    if (!key || *key != 0) return std::nullopt;  // a lead byte, not a one-byte code
    sub_header_key = 0;
  } else {
    auto key = sfnt::u16(d, 6 + 2 * hi);
    if (!key || *key == 0) return std::nullopt;  // this high byte does not start a two-byte code
    sub_header_key = *key;
  }
  // The 256 two-byte keys fill 512 bytes after the 6-byte header, and a key is 8 times its
  // sub-header's index. Key 16 therefore means sub-header 2, at 6 + 512 + 16 = 534; the division
  // drops any remainder, so the position falls on a whole sub-header.
  const size_t sub = 6 + 512 + size_t{sub_header_key / 8u} * 8;
  auto first = sfnt::u16(d, sub), count = sfnt::u16(d, sub + 2), range_offset = sfnt::u16(d, sub + 6);
  auto delta = sfnt::i16(d, sub + 4);
  if (!first || !count || !delta || !range_offset) return std::nullopt;
  if (lo < *first || lo - *first >= *count) return std::nullopt;
  // The range offset counts from its own field, at sub + 6, not from the start of the subtable.
  auto g = sfnt::u16(d, sub + 6 + size_t{*range_offset} + 2 * size_t{lo - *first});
  if (!g || *g == 0) return std::nullopt;
  return nonzero(static_cast<uint16_t>((*g + *delta) & 0xFFFF));
}

// Segment mapping to delta values (the common BMP format).
std::optional<uint16_t> lookup_format4(Bytes d, uint32_t code) {
  if (code > 0xFFFF) return std::nullopt;
  auto seg_x2 = sfnt::u16(d, 6);
  if (!seg_x2) return std::nullopt;
  const size_t seg_count = *seg_x2 / 2;
  // Four parallel arrays, with 2 padding bytes after the end codes. Two segments give end codes at
  // 14, start codes at 20, deltas at 24 and range offsets at 28.
  const size_t end_at = 14, start_at = 16 + 2 * seg_count, delta_at = start_at + 2 * seg_count,
               range_at = delta_at + 2 * seg_count;
  // The range offsets come last, so finding them whole proves the other three arrays are present
  // too. The unchecked dereferences below rely on this.
  if (seg_count == 0 || !sfnt::has_bytes(d, range_at, 2 * seg_count)) return std::nullopt;
  // First segment whose end code is at least the code (end codes ascend).
  size_t lo = 0, hi = seg_count;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (*sfnt::u16(d, end_at + 2 * mid) < code) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo == seg_count) return std::nullopt;
  const uint16_t start = *sfnt::u16(d, start_at + 2 * lo);
  // The search looks at end codes only, so a code in a gap lands on the segment after it. With
  // segments 32-126 and 160-255, code 130 finds the second and is refused here.
  if (code < start) return std::nullopt;
  const int16_t delta = *sfnt::i16(d, delta_at + 2 * lo);
  const uint16_t range_offset = *sfnt::u16(d, range_at + 2 * lo);
  // Without a range offset the delta is added to the code itself, modulo 65536: code 65 with delta
  // -29 gives glyph 36.
  if (range_offset == 0) return nonzero(static_cast<uint16_t>((code + delta) & 0xFFFF));
  // The range offset is counted from the position of its own entry, so the address starts at that
  // entry and not at the glyph array.
  auto g = sfnt::u16(d, range_at + 2 * lo + range_offset + 2 * size_t{code - start});
  if (!g || *g == 0) return std::nullopt;
  return nonzero(static_cast<uint16_t>((*g + delta) & 0xFFFF));
}

// One dense run of codes: with a first code of 32, code 35 reads its glyph at 10 + 2 * 3 = 16.
std::optional<uint16_t> lookup_format6(Bytes d, uint32_t code) {
  auto first = sfnt::u16(d, 6), count = sfnt::u16(d, 8);
  if (!first || !count || code < *first || code - *first >= *count) return std::nullopt;
  return nonzero(sfnt::u16(d, 10 + 2 * size_t{code - *first}));
}

std::optional<uint16_t> lookup_format10(Bytes d, uint32_t code) {
  auto first = sfnt::u32(d, 12), count = sfnt::u32(d, 16);
  if (!first || !count || code < *first || code - *first >= *count) return std::nullopt;
  return nonzero(sfnt::u16(d, 20 + 2 * size_t{code - *first}));
}

// Segmented coverage (12) and many-to-one range mappings (13): sorted groups of (start, end, glyph).
std::optional<uint16_t> lookup_groups(Bytes d, uint32_t code, bool many_to_one) {
  auto n_groups = sfnt::u32(d, 12);
  if (!n_groups || d.size() < 16) return std::nullopt;
  // The count is held to the groups whose 12 bytes are really there, so the dereferences below
  // have a value even when the table claims more.
  const size_t count = std::min<size_t>(*n_groups, (d.size() - 16) / 12);
  size_t lo = 0, hi = count;
  while (lo < hi) {  // first group whose end is at least the code
    const size_t mid = lo + (hi - lo) / 2;
    if (*sfnt::u32(d, 16 + 12 * mid + 4) < code) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo == count) return std::nullopt;
  const size_t g = 16 + 12 * lo;
  const uint32_t start = *sfnt::u32(d, g), start_glyph = *sfnt::u32(d, g + 8);
  if (code < start) return std::nullopt;
  // The sum is made in 64 bits so that a large start glyph cannot wrap round to a small id. For a
  // group starting at code 100 with glyph 500, code 103 gives 503 in format 12 and 500 in format
  // 13.
  const uint64_t glyph = many_to_one ? start_glyph : uint64_t{start_glyph} + (code - start);
  if (glyph > 0xFFFF) return std::nullopt;
  return nonzero(static_cast<uint16_t>(glyph));
}

bool is_scalar_value(uint32_t cp) { return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF); }

}  // namespace

bool CmapSubtable::is_unicode() const {
  if (platform_id == 0) return true;
  if (platform_id == 3 && encoding_id == 1) return true;
  return platform_id == 3 && encoding_id == 10 && (format == 12 || format == 13);
}

// The id is not compared with the face's glyph count here; glyph_advance gives no value for one
// beyond it.
std::optional<uint16_t> CmapSubtable::glyph_index(uint32_t code) const {
  switch (format) {
    case 0: return lookup_format0(data, code);
    case 2: return lookup_format2(data, code);
    case 4: return lookup_format4(data, code);
    case 6: return lookup_format6(data, code);
    case 10: return lookup_format10(data, code);
    case 12: return lookup_groups(data, code, false);
    case 13: return lookup_groups(data, code, true);
    default: return std::nullopt;  // 8 (mixed 16/32-bit), 14 (variation sequences) and unknown formats
  }
}

std::optional<FontFace> FontFace::parse(std::span<const uint8_t> bytes) {
  size_t base = 0;
  auto magic = sfnt::u32(bytes, 0);
  if (!magic) return std::nullopt;
  if (*magic == sfnt_tag("ttcf")) {
    auto num_fonts = sfnt::u32(bytes, 8), first = sfnt::u32(bytes, 12);
    if (!num_fonts || *num_fonts == 0 || !first) return std::nullopt;
    base = *first;
    magic = sfnt::u32(bytes, base);
    if (!magic) return std::nullopt;
  }
  if (*magic != kTrueTypeVersion && *magic != sfnt_tag("OTTO") && *magic != sfnt_tag("true")) return std::nullopt;
  auto num_tables = sfnt::u16(bytes, base + 4);
  // Checking the whole directory at once is what allows the record fields in the loop to be
  // dereferenced unchecked.
  if (!num_tables || !sfnt::has_bytes(bytes, base + 12, size_t{*num_tables} * 16)) return std::nullopt;

  FontFace face;
  face.tables_.reserve(*num_tables);
  for (size_t i = 0; i < *num_tables; ++i) {
    const size_t rec = base + 12 + 16 * i;
    // Table offsets count from the start of the file, even in a collection, so base is added to
    // the record's position but not to the offset.
    const uint32_t tag = *sfnt::u32(bytes, rec), offset = *sfnt::u32(bytes, rec + 8),
                   length = *sfnt::u32(bytes, rec + 12);
    // A record pointing outside the data leaves its table absent.
    if (sfnt::has_bytes(bytes, offset, length)) {
      face.tables_.push_back({tag, bytes.subspan(offset, length)});
    } else {
      // The tag is kept so that cut_short_reason can tell a cut table from one the font never had.
      face.cut_tables_.push_back(tag);
    }
  }
  const Bytes head = face.table(sfnt_tag("head")), hhea = face.table(sfnt_tag("hhea")),
              maxp = face.table(sfnt_tag("maxp"));
  // An absent or cut table comes back empty, so these sizes refuse it too. They also cover the
  // fields read next, the furthest being hhea's count at bytes 34-35.
  if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6) return std::nullopt;
  face.units_per_em_ = *sfnt::u16(head, 18);
  face.glyph_count_ = *sfnt::u16(maxp, 4);
  face.h_metric_count_ = *sfnt::u16(hhea, 34);

  const Bytes cmap = face.table(sfnt_tag("cmap"));
  if (auto count = sfnt::u16(cmap, 2)) {
    for (size_t i = 0; i < *count; ++i) {
      auto platform = sfnt::u16(cmap, 4 + 8 * i), encoding = sfnt::u16(cmap, 6 + 8 * i);
      auto offset = sfnt::u32(cmap, 8 + 8 * i);
      // Records lie one after another, so once one is out of reach the rest are too. A bad
      // subtable offset, below, loses only its own record.
      if (!platform || !encoding || !offset) break;
      auto format = sfnt::u16(cmap, *offset);
      if (!format) continue;
      CmapSubtable sub{*platform, *encoding, *format, sfnt::tail(cmap, *offset)};
      // Taken before the push, so it equals the position the subtable is about to get.
      const auto index = static_cast<uint16_t>(face.cmap_.size());
      if (sub.is_unicode()) face.unicode_.push_back(index);
      if (sub.platform_id == 3 && sub.encoding_id == 0) face.windows_symbol_ = index;
      face.cmap_.push_back(sub);
    }
  }
  return face;
}

// The first record wins if a tag is repeated. An empty result can mean an absent table or one of
// zero length; has_table tells them apart.
std::span<const uint8_t> FontFace::table(uint32_t tag) const {
  for (const auto& t : tables_) {
    if (t.tag == tag) return t.bytes;
  }
  return {};
}

bool FontFace::has_table(uint32_t tag) const {
  return std::any_of(tables_.begin(), tables_.end(), [tag](const TableRecord& t) { return t.tag == tag; });
}

// Long metrics are 4 bytes each, starting with the advance. With 3 of them, glyph 10 uses index 2
// and reads at byte 8. The check for 0 must come first, or the subtraction would wrap.
std::optional<uint16_t> FontFace::glyph_advance(uint16_t glyph_id) const {
  if (glyph_id >= glyph_count_ || h_metric_count_ == 0) return std::nullopt;
  // Glyphs past the last long metric share its advance.
  const size_t index = std::min<size_t>(glyph_id, h_metric_count_ - 1u);
  return sfnt::u16(table(sfnt_tag("hmtx")), 4 * index);
}

// Gives a subtable only when the face has no Unicode one: the Windows symbol subtable if present,
// otherwise the first listed. The flag says which of the two it was.
SymbolSubtable select_symbol_subtable(const FontFace& face) {
  const auto& subs = face.cmap_subtables();
  if (subs.empty() || !face.unicode_subtables().empty()) return {};
  if (auto symbol = face.windows_symbol_subtable()) return {true, &subs[*symbol]};
  return {false, &subs.front()};
}

std::optional<uint16_t> glyph_index_for_codepoint(const FontFace& face, uint32_t code_point,
                                                  const CmapSubtable* fallback) {
  if (is_scalar_value(code_point)) {
    for (uint16_t index : face.unicode_subtables()) {
      if (auto g = face.cmap_subtables()[index].glyph_index(code_point)) return g;
    }
  }
  if (fallback == nullptr) return std::nullopt;
  if (auto g = fallback->glyph_index(code_point)) return g;
  // Symbol fonts often keep their characters at 0xF000 and up, so 0x41 is tried again as 0xF041.
  // This guard keeps the addition from wrapping past 32 bits.
  if (code_point > UINT32_MAX - 0xF000) return std::nullopt;
  return fallback->glyph_index(code_point + 0xF000);
}

}  // namespace vellumdex::font
