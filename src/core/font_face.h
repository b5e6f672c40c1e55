#pragma once
// A parsed view of face 0 of a TrueType/OpenType file or collection: its table directory and character-map
// subtables, read straight from the font bytes. The metric and glyph-lookup rules of the engine are stated in
// terms of the raw sfnt tables, so they are read here rather than through a rasterizing library's
// interpretation of them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vellumdex::font {

constexpr uint32_t sfnt_tag(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}

// One cmap subtable: its platform, encoding and format, and a lookup from a 32-bit code to a glyph id.
struct CmapSubtable {
  uint16_t platform_id = 0;
  uint16_t encoding_id = 0;
  uint16_t format = 0;
  // From the subtable's first byte to the end of the cmap table (subtable length fields are often wrong).
  std::span<const uint8_t> data;

  // Unicode subtables: platform 0; platform 3 encoding 1; platform 3 encoding 10 in format 12 or 13.
  bool is_unicode() const;
  // The glyph id the subtable maps the code to. Formats 0, 2, 4, 6, 10, 12 and 13 answer; 8 and 14 answer
  // none. A stored glyph id 0 (the .notdef glyph) counts as no glyph in every format.
  std::optional<uint16_t> glyph_index(uint32_t code) const;
};

class FontFace {
 public:
  // Face 0 of sfnt data (TrueType, OpenType/CFF, or the first font of a collection) with head, hhea and maxp
  // tables; none for anything else. The face views the bytes, which must outlive it.
  static std::optional<FontFace> parse(std::span<const uint8_t> bytes);

  // The table's bytes, or an empty span when the face has no such table (or its record points outside the data).
  std::span<const uint8_t> table(uint32_t tag) const;
  bool has_table(uint32_t tag) const;
  // The tags of the table records that point past the end of the data (a file cut short), in record order;
  // those tables read as absent.
  const std::vector<uint32_t>& cut_tables() const { return cut_tables_; }

  // The head table's unitsPerEm as stored (it may be 0).
  uint16_t units_per_em() const { return units_per_em_; }
  // maxp numGlyphs.
  uint16_t glyph_count() const { return glyph_count_; }
  // The hmtx advance of a glyph in font units; none for a glyph id outside the font or without metrics.
  std::optional<uint16_t> glyph_advance(uint16_t glyph_id) const;

  // Every cmap subtable in table order (empty without a readable cmap table).
  const std::vector<CmapSubtable>& cmap_subtables() const { return cmap_; }
  // Indices into cmap_subtables() of the Unicode subtables, in table order.
  const std::vector<uint16_t>& unicode_subtables() const { return unicode_; }
  // Index of the last Windows Symbol (3, 0) subtable, if any.
  std::optional<uint16_t> windows_symbol_subtable() const { return windows_symbol_; }

 private:
  struct TableRecord {
    uint32_t tag;
    std::span<const uint8_t> bytes;
  };
  std::vector<TableRecord> tables_;
  std::vector<uint32_t> cut_tables_;
  std::vector<CmapSubtable> cmap_;
  std::vector<uint16_t> unicode_;
  std::optional<uint16_t> windows_symbol_;  // the last (3, 0) subtable
  uint16_t units_per_em_ = 0;
  uint16_t glyph_count_ = 0;
  uint16_t h_metric_count_ = 0;
};

// The subtable a face without Unicode map falls back on: is_symbolic when that is a Windows Symbol (3, 0)
// subtable; otherwise, for a face with neither Unicode nor Symbol subtables, its first subtable (not symbolic).
struct SymbolSubtable {
  bool is_symbolic = false;
  const CmapSubtable* fallback = nullptr;  // points into the face's cmap_subtables()
};

SymbolSubtable select_symbol_subtable(const FontFace& face);

// The glyph of a code point: the Unicode subtables in table order first (for Unicode scalar values), then the
// fallback subtable at the code point and at the code point + 0xF000 (where symbol fonts keep their
// characters). None when nothing maps it.
std::optional<uint16_t> glyph_index_for_codepoint(const FontFace& face, uint32_t code_point,
                                                  const CmapSubtable* fallback);

}  // namespace vellumdex::font
