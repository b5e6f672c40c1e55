#include "core/cmap_check.h"

#include <hb.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/font_sfnt_read.h"

namespace vellumdex::font {
namespace {

// How many characters are compared at most: every character of a large CJK font (about 65,000) is a few
// milliseconds of lookups; the cap keeps a crafted table of millions of groups from costing more.
constexpr size_t kMostCharactersCompared = 1u << 17;

std::string code_text(uint32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", c);
  return text;
}

// Characters a subtable maps, taken where its segments and groups start: a table HarfBuzz does not read shows at
// the first of them.
void add_segment_starts(const CmapSubtable& sub, std::vector<uint32_t>& out) {
  const std::span<const uint8_t> d = sub.data;
  if (sub.format == 4) {
    const std::optional<uint16_t> seg_x2 = sfnt::u16(d, 6);
    if (!seg_x2) return;
    const size_t segments = *seg_x2 / 2;
    for (size_t i = 0; i < segments && out.size() < kMostCharactersCompared; ++i) {
      const std::optional<uint16_t> start = sfnt::u16(d, 16 + 2 * segments + 2 * i);
      if (!start) return;
      out.push_back(*start);
    }
  } else if (sub.format == 12 || sub.format == 13) {
    const std::optional<uint32_t> groups = sfnt::u32(d, 12);
    if (!groups) return;
    for (size_t i = 0; i < *groups && out.size() < kMostCharactersCompared; ++i) {
      const std::optional<uint32_t> start = sfnt::u32(d, 16 + 12 * i);
      if (!start) return;
      out.push_back(*start);
    }
  } else if (sub.format == 0 || sub.format == 6) {
    for (uint32_t c = 0x20; c < 0x7F; ++c) out.push_back(c);
  }
}

struct HbFace {
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  explicit HbFace(std::span<const uint8_t> file) {
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(file.data()),
                                     static_cast<unsigned int>(file.size()), HB_MEMORY_MODE_READONLY, nullptr,
                                     nullptr);
    face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    font = hb_font_create(face);
  }
  ~HbFace() {
    hb_font_destroy(font);
    hb_face_destroy(face);
  }
  HbFace(const HbFace&) = delete;
  HbFace& operator=(const HbFace&) = delete;
};

std::string subtable_text(const CmapSubtable& sub) {
  return "its cmap subtable for platform " + std::to_string(sub.platform_id) + " encoding " +
         std::to_string(sub.encoding_id) + " (format " + std::to_string(sub.format) + ")";
}

// A format 4 subtable whose segments do not read as the format defines: HarfBuzz takes such a subtable as none,
// and the engine reads what it can, so that text is laid out with glyphs no reader draws, or with none at all.
std::optional<std::string> format4_fault(const CmapSubtable& sub) {
  const std::span<const uint8_t> d = sub.data;
  const std::optional<uint16_t> seg_x2 = sfnt::u16(d, 6);
  if (!seg_x2) return subtable_text(sub) + " is cut off";
  if (*seg_x2 == 0 || *seg_x2 % 2 != 0) {
    return subtable_text(sub) + " gives a segment count of " + std::to_string(*seg_x2) + " / 2 (an even number " +
           "of at least 2 is defined)";
  }
  const size_t segments = *seg_x2 / 2;
  const size_t start_at = 16 + 2 * segments, range_at = start_at + 4 * segments;
  if (!sfnt::has_bytes(d, range_at, 2 * segments)) {
    return subtable_text(sub) + " claims " + std::to_string(segments) + " segments, past the end of the table";
  }
  for (size_t i = 0; i < segments; ++i) {
    const uint16_t end = *sfnt::u16(d, 14 + 2 * i), start = *sfnt::u16(d, start_at + 2 * i);
    const uint16_t range_offset = *sfnt::u16(d, range_at + 2 * i);
    if (start > end) {
      return subtable_text(sub) + " has a segment from " + code_text(start) + " to " + code_text(end) +
             ", which starts after its end";
    }
    // The closing segment (U+FFFF alone) maps no character text holds, and an offset of 0xFFFF is the mark
    // font tools write for "no glyph" (FreeType reads it so): neither is a fault.
    if (range_offset != 0 && range_offset != 0xFFFF && start != 0xFFFF &&
        !sfnt::has_bytes(d, range_at + 2 * i + size_t{range_offset}, 2 * (size_t{end} - start + 1))) {
      return subtable_text(sub) + " has a segment from " + code_text(start) + " to " + code_text(end) +
             " whose glyph ids lie past the end of the table";
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> cmap_reading_fault(const FontFace& face, std::span<const uint8_t> file) {
  if (!face.has_table(sfnt_tag("cmap"))) return std::nullopt;
  const std::span<const uint8_t> cmap = face.table(sfnt_tag("cmap"));
  const std::optional<uint16_t> version = sfnt::u16(cmap, 0), records = sfnt::u16(cmap, 2);
  if (!version || !records) return std::string("its cmap table is cut off");
  if (*version != 0) return "its cmap table is of version " + std::to_string(*version) + " (0 is defined)";
  if (!sfnt::has_bytes(cmap, 4, size_t{*records} * 8)) {
    return "its cmap table claims " + std::to_string(*records) + " encoding records, past the end of the table";
  }
  // HarfBuzz reads a symbol subtable (3, 0) before any Unicode one, and the engine a Unicode one first: such
  // fonts are drawn through the symbol road, which maps their characters itself.
  if (face.windows_symbol_subtable()) return std::nullopt;
  // The subtables the engine maps characters through, in the order it asks them: the Unicode ones, else the first
  // subtable of any encoding.
  std::vector<const CmapSubtable*> ours;
  for (const uint16_t index : face.unicode_subtables()) ours.push_back(&face.cmap_subtables()[index]);
  if (ours.empty() && !face.cmap_subtables().empty()) ours.push_back(&face.cmap_subtables().front());
  if (ours.empty()) return std::nullopt;

  std::vector<uint32_t> characters;
  HbFace hb(file);
  hb_set_t* mapped = hb_set_create();
  hb_face_collect_unicodes(hb.face, mapped);
  for (hb_codepoint_t c = HB_SET_VALUE_INVALID;
       hb_set_next(mapped, &c) && characters.size() < kMostCharactersCompared;) {
    characters.push_back(c);
  }
  hb_set_destroy(mapped);
  for (const CmapSubtable* sub : ours) add_segment_starts(*sub, characters);
  // Printable ASCII is always compared: text of any document holds some of it.
  for (uint32_t c = 0x20; c < 0x7F; ++c) characters.push_back(c);
  std::sort(characters.begin(), characters.end());
  characters.erase(std::unique(characters.begin(), characters.end()), characters.end());

  for (const uint32_t c : characters) {
    std::optional<uint16_t> glyph;
    const CmapSubtable* by = nullptr;
    for (const CmapSubtable* sub : ours) {
      if ((glyph = sub->glyph_index(c))) {
        by = sub;
        break;
      }
    }
    if (!glyph) continue;
    if (*glyph >= face.glyph_count()) {
      return "its cmap table maps " + code_text(c) + " to glyph " + std::to_string(*glyph) + ", past the " +
             std::to_string(face.glyph_count()) + (face.glyph_count() == 1 ? " glyph" : " glyphs") +
             " its maxp table counts";
    }
    hb_codepoint_t theirs = 0;
    if (hb_font_get_nominal_glyph(hb.font, c, &theirs) && theirs == *glyph) continue;
    if (face.unicode_subtables().empty()) {
      return "its cmap table has no Unicode subtable, only one for platform " + std::to_string(by->platform_id) +
             " encoding " + std::to_string(by->encoding_id) +
             ", which HarfBuzz, which sets the text, does not read: its text would be drawn as missing glyphs";
    }
    return "its cmap table does not read alike in HarfBuzz, which sets the text: it maps " + code_text(c) +
           (theirs == 0 ? std::string(" to no glyph") : " to glyph " + std::to_string(theirs)) +
           ", where the subtable for platform " + std::to_string(by->platform_id) + " encoding " +
           std::to_string(by->encoding_id) + " gives glyph " + std::to_string(*glyph);
  }
  // Where both readers agree, a subtable whose segments do not read as defined may still have left both with no
  // glyph for any character.
  for (const CmapSubtable* sub : ours) {
    if (sub->format != 4) continue;
    if (std::optional<std::string> fault = format4_fault(*sub)) return fault;
  }
  return std::nullopt;
}

}  // namespace vellumdex::font
