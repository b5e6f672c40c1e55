#include "finalize/cff_program_face.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/font_sfnt_read.h"
#include "core/utf8.h"

namespace vellumdex::finalize {
namespace {

void put16(std::string& out, uint32_t v) {
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

void put32(std::string& out, uint32_t v) {
  put16(out, v >> 16);
  put16(out, v & 0xFFFF);
}

uint32_t table_checksum(std::string_view data) {
  return font::sfnt::checksum({reinterpret_cast<const uint8_t*>(data.data()), data.size()});
}

std::string head_table(uint16_t units_per_em) {
  std::string t;
  put32(t, 0x00010000);  // version
  put32(t, 0x00010000);  // font revision
  put32(t, 0);           // checksum adjustment: no reader here checks it
  put32(t, 0x5F0F3CF5);  // magic number
  put16(t, 0);           // flags
  put16(t, units_per_em);
  for (int i = 0; i < 4; ++i) put32(t, 0);  // created, modified
  for (int i = 0; i < 4; ++i) put16(t, 0);  // bounding box
  put16(t, 0);  // mac style
  put16(t, 3);  // smallest readable size
  put16(t, 2);  // font direction hint
  put16(t, 0);  // index to loca format
  put16(t, 0);  // glyph data format
  return t;
}

std::string hhea_table() {
  std::string t;
  put32(t, 0x00010000);
  for (int i = 0; i < 6; ++i) put16(t, 0);  // ascender, descender, line gap, widest advance, side bearings
  put16(t, 0);  // x max extent
  put16(t, 1);  // caret slope rise
  put16(t, 0);  // caret slope run
  put16(t, 0);  // caret offset
  for (int i = 0; i < 4; ++i) put16(t, 0);  // reserved
  put16(t, 0);  // metric data format
  put16(t, 1);  // one long metric; every other glyph repeats its (zero) advance
  return t;
}

std::string hmtx_table(uint16_t glyph_count) {
  return std::string(4 + 2 * size_t{glyph_count > 0 ? glyph_count - 1u : 0u}, '\0');
}

std::string maxp_table(uint16_t glyph_count) {
  std::string t;
  put32(t, 0x00005000);  // version 0.5, the form for CFF outlines
  put16(t, glyph_count);
  return t;
}

// One Windows Unicode record of the PostScript name (name id 6).
std::optional<std::string> name_table(std::string_view name) {
  std::string utf16;
  for (size_t i = 0; i < name.size();) {
    const char32_t c = utf8::decode_next(name, i);
    if (c >= 0x10000) {
      put16(utf16, 0xD800 + ((c - 0x10000) >> 10));
      put16(utf16, 0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put16(utf16, c);
    }
  }
  if (utf16.empty() || utf16.size() > 0xFFFF) return std::nullopt;
  std::string t;
  put16(t, 0);   // format
  put16(t, 1);   // one record
  put16(t, 18);  // strings after the header and the record
  put16(t, 3);   // Windows
  put16(t, 1);   // Unicode BMP
  put16(t, 0x409);
  put16(t, 6);  // PostScript name
  put16(t, static_cast<uint32_t>(utf16.size()));
  put16(t, 0);
  return t + utf16;
}

}  // namespace

std::optional<std::string> open_type_around_cff(std::string_view cff, const font::CffProgramFacts& facts,
                                                std::string_view name) {
  std::optional<std::string> names = name_table(name);
  if (!names || cff.size() > std::numeric_limits<uint32_t>::max() / 2) return std::nullopt;
  // In tag order, as the table directory lists them.
  const std::array<std::pair<const char*, std::string>, 6> tables = {{
      {"CFF ", std::string(cff)},
      {"head", head_table(facts.units_per_em)},
      {"hhea", hhea_table()},
      {"hmtx", hmtx_table(facts.glyph_count)},
      {"maxp", maxp_table(facts.glyph_count)},
      {"name", std::move(*names)},
  }};
  constexpr uint16_t kTables = 6;
  std::string out;
  put32(out, 0x4F54544F);  // "OTTO": CFF outlines
  put16(out, kTables);
  put16(out, 64);  // search range: 16 x the largest power of 2 not above the table count (4)
  put16(out, 2);   // its log 2
  put16(out, kTables * 16 - 64);
  uint32_t offset = 12 + 16 * kTables;
  for (const auto& [tag, data] : tables) {
    out.append(tag, 4);
    put32(out, table_checksum(data));
    put32(out, offset);
    put32(out, static_cast<uint32_t>(data.size()));
    offset += static_cast<uint32_t>((data.size() + 3) & ~size_t{3});
  }
  for (const auto& [tag, data] : tables) {
    out += data;
    out.append((4 - data.size() % 4) % 4, '\0');
  }
  return out;
}

}  // namespace vellumdex::finalize
