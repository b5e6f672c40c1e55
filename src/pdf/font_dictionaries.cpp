// The dictionaries of embedded fonts: descriptor, simple font with its widths, and the widths of the glyphs a
// composite font used.
#include <algorithm>
#include <cmath>

#include "core/font.h"
#include "pdf/pdf_fonts.h"
#include "pdf/winansi.h"

namespace vellumdex::pdf {
namespace {

// A font-unit advance in 1/1000 em as simple-font widths are made: rounded, 0 below 1, at most 65535.
uint16_t simple_width(uint16_t advance, float scale) {
  const float r = std::round(static_cast<float>(advance) * scale);
  // The negated test also catches NaN, which fails every comparison and so returns 0 here;
  // converting it to an integer would be undefined.
  if (!(r >= 1.0f)) return 0;
  if (r > 65535.0f) return 65535;
  return static_cast<uint16_t>(r);
}

}  // namespace

std::string font_descriptor_object(const font::RegisteredFont& font, uint64_t file_id) {
  const font::FontMetrics& m = font.metrics;
  // Exactly one of symbolic (4) and nonsymbolic (32) is set, as PDF requires, and fixed pitch adds
  // 1: a nonsymbolic monospaced font gets 33.
  const int flags = (m.is_symbolic ? 4 : 32) + (m.is_fixed_pitch ? 1 : 0);
  std::string out = "<< /Type /FontDescriptor /FontName /";
  out += sanitize_font_name(font.name);
  out += " /Flags " + std::to_string(flags);
  out += " /FontBBox [" + std::to_string(m.bbox[0]) + ' ' + std::to_string(m.bbox[1]) + ' ' +
         std::to_string(m.bbox[2]) + ' ' + std::to_string(m.bbox[3]) + ']';
  out += " /ItalicAngle " + std::to_string(m.italic_angle);
  out += " /Ascent " + std::to_string(m.ascent);
  out += " /Descent " + std::to_string(m.descent);
  out += " /CapHeight " + std::to_string(m.cap_height);
  out += " /StemV " + std::to_string(m.stem_v);
  out += " /MissingWidth " + std::to_string(m.missing_width);
  // The key has to match the kind of font program stored in object file_id: FontFile3 for CFF,
  // FontFile2 for TrueType.
  out += font.is_cff ? " /FontFile3 " : " /FontFile2 ";
  out += std::to_string(file_id);
  out += " 0 R >>";
  return out;
}

std::vector<uint16_t> simple_font_widths(const font::RegisteredFont& font) {
  std::vector<uint16_t> widths = font.metrics.widths;
  // Pads with zeros or cuts, so the indexing below and the /Widths array can rely on kCodeCount
  // entries.
  widths.resize(font::FontMetrics::kCodeCount, 0);
  if (font.metrics.is_symbolic) return widths;
  const font::FontFace& face = font.face();
  const font::CmapSubtable* fallback = font::select_symbol_subtable(face).fallback;
  const float scale = font::font_unit_scale(face.units_per_em());
  // In 0x80 to 0x9F WinAnsi departs from Latin-1 (0x80 is the euro sign, U+20AC), so these widths
  // are looked up again through the Unicode character. Each entry is overwritten: a code with no
  // character, or whose glyph is missing or 0, gets width 0.
  for (unsigned code = 0x80; code < 0xA0; ++code) {
    uint16_t w = 0;
    if (std::optional<char32_t> c = winansi_char(static_cast<uint8_t>(code))) {
      const uint16_t glyph = font::glyph_index_for_codepoint(face, *c, fallback).value_or(0);
      if (glyph != 0) w = simple_width(face.glyph_advance(glyph).value_or(0), scale);
    }
    widths[code - font::FontMetrics::kFirstChar] = w;
  }
  return widths;
}

std::string truetype_font_object(const font::RegisteredFont& font, uint64_t descriptor_id) {
  const font::FontMetrics& m = font.metrics;
  const std::vector<uint16_t> widths = simple_font_widths(font);
  std::string out = font.is_cff ? "<< /Type /Font /Subtype /Type1 /BaseFont /" : "<< /Type /Font /Subtype /TrueType /BaseFont /";
  out.reserve(out.size() + widths.size() * 5 + 160);
  out += sanitize_font_name(font.name);
  // A reader matches widths to codes by position from FirstChar, so LastChar - FirstChar + 1 has
  // to equal the kCodeCount entries written below.
  out += " /FirstChar " + std::to_string(m.first_char);
  out += " /LastChar " + std::to_string(m.last_char);
  out += " /Widths [";
  for (size_t i = 0; i < widths.size(); ++i) {
    if (i) out += ' ';
    out += std::to_string(widths[i]);
  }
  out += "] /FontDescriptor " + std::to_string(descriptor_id) + " 0 R";
  // A symbolic font gets no /Encoding, which leaves its codes to the font's built-in encoding.
  if (!m.is_symbolic) out += " /Encoding /WinAnsiEncoding";
  out += " >>";
  return out;
}

uint32_t composite_glyph_width(const font::RegisteredFont& font, uint16_t glyph) {
  const font::FontFace& face = font.face();
  // A face reporting 0 units per em counts as 1, which keeps the division below defined.
  const uint64_t upem = face.units_per_em() == 0 ? 1 : face.units_per_em();
  // A glyph the font gives no advance (past the font's metrics) takes the missing width. An advance of 0 stays 0:
  // combining marks are laid out and shaped with no advance, and any other width moves the text after them.
  const std::optional<uint16_t> advance = face.glyph_advance(glyph);
  if (!advance) return font.metrics.missing_width;
  // Adding half the divisor rounds to nearest: an advance of 1001 at 2048 units per em gives
  // 1002024 / 2048 = 489, where plain division would give 488.
  const uint64_t width = (uint64_t{*advance} * 1000 + upem / 2) / upem;
  return static_cast<uint32_t>(std::min<uint64_t>(width, 65535));
}

std::vector<std::pair<uint16_t, uint32_t>> composite_glyph_widths(const font::RegisteredFont& font,
                                                                  const std::map<uint16_t, std::string>& glyphs) {
  std::vector<std::pair<uint16_t, uint32_t>> out;
  out.reserve(glyphs.size());
  // The map's order carries over, so glyphs come out ascending and without duplicates.
  for (const auto& [glyph, text] : glyphs) out.emplace_back(glyph, composite_glyph_width(font, glyph));
  return out;
}

std::string cid_to_gid_map(uint32_t glyph_count, const std::map<uint16_t, GlyphTexts::SpareCode>& spares) {
  // The table must reach the highest spare code: 100 glyphs and a spare at 120 make 121 entries,
  // or 242 bytes. Adding 1u keeps code 65535 from wrapping to 0.
  const uint32_t codes = spares.empty() ? glyph_count : std::max<uint32_t>(glyph_count, spares.rbegin()->first + 1u);
  std::string out;
  out.reserve(size_t{codes} * 2);
  auto put = [&](uint16_t glyph) {
    // High byte first, as a CIDToGIDMap stream requires.
    out += static_cast<char>(glyph >> 8);
    out += static_cast<char>(glyph & 0xFF);
  };
  for (uint32_t code = 0; code < codes; ++code) {
    auto it = spares.find(static_cast<uint16_t>(code));
    // A spare code leads to its recorded glyph and any other code to the glyph of the same number,
    // so a glyph can be reached through several codes.
    put(it != spares.end() ? it->second.glyph : static_cast<uint16_t>(code));
  }
  return out;
}

}  // namespace vellumdex::pdf
