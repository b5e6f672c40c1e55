#include "core/font_embeddable.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <memory>

#include "core/cff_program.h"
#include "core/cff_program_check.h"
#include "core/cff_parts.h"
#include "core/cmap_check.h"
#include "core/font_sfnt_read.h"

namespace vellumdex::font {
namespace {

using Reason = std::optional<std::string>;

// The tables text is drawn and measured from: one of them cut short loses glyphs, widths or characters.
constexpr std::array<uint32_t, 8> kDrawingTables = {sfnt_tag("head"), sfnt_tag("hhea"), sfnt_tag("maxp"),
                                                    sfnt_tag("cmap"), sfnt_tag("hmtx"), sfnt_tag("glyf"),
                                                    sfnt_tag("loca"), sfnt_tag("CFF ")};

std::string tag_text(uint32_t tag) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((tag >> shift) & 0xFF);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

Reason cut_short_reason(const FontFace& face) {
  for (const uint32_t tag : face.cut_tables()) {
    for (const uint32_t drawing : kDrawingTables) {
      if (tag == drawing) {
        return "the file is cut short: its " + tag_text(tag) + " table runs past the end of the file";
      }
    }
  }
  return std::nullopt;
}

// TrueType outlines: glyph i lies between loca entries i and i + 1 of the glyf table. FreeType draws a glyph
// whose entries leave the table as nothing; the last entry alone may pass the end (it is then taken as the end).
Reason glyf_reason(const FontFace& face) {
  if (face.has_table(sfnt_tag("CFF "))) return std::nullopt;  // the outlines the font is embedded with
  const cff::Bytes glyf = face.table(sfnt_tag("glyf")), loca = face.table(sfnt_tag("loca"));
  const bool has_glyf = face.has_table(sfnt_tag("glyf")), has_loca = face.has_table(sfnt_tag("loca"));
  if (!has_glyf && !has_loca) return std::nullopt;
  if (has_glyf != has_loca) return has_glyf ? "it has a glyf table but no loca table" : "it has no glyf table";
  const std::optional<int16_t> long_offsets = sfnt::i16(face.table(sfnt_tag("head")), 50);
  if (!long_offsets || (*long_offsets != 0 && *long_offsets != 1)) {
    return std::string("its head table gives no loca format it defines");
  }
  const size_t entry = *long_offsets == 1 ? 4 : 2;
  const size_t glyphs = face.glyph_count();
  if (loca.size() / entry < glyphs) {
    return "its loca table is too short for its " + std::to_string(glyphs) + " glyphs";
  }
  // Every entry but the last starts a glyph; a table of no entry starts none (and glyph counts of 0 are refused
  // before this, so the count of entries is at least 1 here).
  const size_t entries = std::min(loca.size() / entry, glyphs + 1);
  const size_t checked = entries > 0 ? entries - 1 : 0;
  for (size_t i = 0; i < checked; ++i) {
    const uint64_t at = entry == 4 ? uint64_t{*sfnt::u32(loca, 4 * i)} : uint64_t{*sfnt::u16(loca, 2 * i)} * 2;
    if (at > glyf.size()) {
      return "its loca table places glyph " + std::to_string(i) + " past the end of its glyf table";
    }
  }
  return std::nullopt;
}

// FreeType's messages by error code (the library is built without its own texts), made from its error list.
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
struct FreeTypeErrorText {
  int code;
  const char* text;
};
const FreeTypeErrorText kFreeTypeErrors[] =
#include FT_ERRORS_H

std::string freetype_error_text(FT_Error error) {
  for (const FreeTypeErrorText& e : kFreeTypeErrors) {
    if (e.text != nullptr && e.code == FT_ERROR_BASE(error)) return e.text;
  }
  return "error " + std::to_string(error);
}

struct FreeTypeLibrary {
  FT_Library library = nullptr;
  FreeTypeLibrary() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~FreeTypeLibrary() {
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

// The program opened as PDF viewers built on FreeType open it once embedded.
Reason freetype_reason(std::span<const uint8_t> file) {
  // A library per thread: one FreeType library is not to be used from two threads at once.
  thread_local FreeTypeLibrary ft;
  if (ft.library == nullptr) return std::nullopt;
  FT_Face face = nullptr;
  const FT_Error error = FT_New_Memory_Face(ft.library, file.data(), static_cast<FT_Long>(file.size()), 0, &face);
  if (error != 0) return "the font program does not open (FreeType: " + freetype_error_text(error) + ")";
  FT_Done_Face(face);
  return std::nullopt;
}

// Advances come from the hmtx table's long metrics, as many as hhea counts: none, or fewer bytes than counted,
// and every glyph advances by 0, so that a line's letters are drawn on top of one another.
Reason horizontal_metrics_reason(const FontFace& face) {
  const std::optional<uint16_t> metrics = sfnt::u16(face.table(sfnt_tag("hhea")), 34);
  if (!metrics) return std::nullopt;
  if (*metrics == 0 && face.glyph_count() > 0) {
    return std::string("its hhea table counts 0 horizontal metrics (at least 1 is needed for the glyphs' advances)");
  }
  const size_t hmtx = face.table(sfnt_tag("hmtx")).size();
  if (hmtx < 4 * size_t{*metrics}) {
    return "its hmtx table holds " + std::to_string(hmtx) + " bytes, too few for the " + std::to_string(*metrics) +
           " horizontal metrics its hhea table counts";
  }
  return std::nullopt;
}

// Glyph 0 is the glyph drawn for a character the font lacks, and every reader takes it to exist: a font whose maxp
// table counts no glyph at all draws nothing.
Reason glyph_count_reason(const FontFace& face) {
  if (face.glyph_count() > 0) return std::nullopt;
  return std::string("its maxp table counts 0 glyphs (a font needs at least glyph 0, its missing glyph)");
}

Reason cff_reason(const FontFace& face) {
  if (!face.has_table(sfnt_tag("CFF "))) return std::nullopt;
  const cff::Bytes table = face.table(sfnt_tag("CFF "));
  if (Reason fault = cff_program_fault(table)) return "its CFF table cannot be read: " + *fault;
  const std::optional<CffProgramFacts> facts = read_cff_program_facts(table);
  if (!facts) return std::string("its CFF table cannot be read");
  // A CID-keyed program is embedded on its own (a subset, whose CIDs are not its glyph ids, and any under PDF/A-1):
  // viewers built on FreeType open it so, where a fault the whole file hides (an offset reaching before the table)
  // shows. A name-keyed one goes whole, or rewritten.
  if (facts->cid_keyed) {
    if (Reason fault = freetype_reason(table)) {
      return "its CFF table cannot be read on its own, as it is embedded: " + *fault;
    }
  }
  if (facts->glyph_count < face.glyph_count()) {
    return "its CFF table holds " + std::to_string(facts->glyph_count) + " glyphs, fewer than the " +
           std::to_string(face.glyph_count()) + " the font counts";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> cut_short_font_reason(std::span<const uint8_t> file) {
  // A font file left empty (a download or copy that failed) is as much a lost font as one cut short.
  if (file.empty()) return std::string("the file is empty (0 bytes)");
  const std::optional<uint32_t> magic = sfnt::u32(file, 0);
  if (!magic || (*magic != 0x00010000 && *magic != sfnt_tag("OTTO") && *magic != sfnt_tag("true"))) {
    return std::nullopt;
  }
  const std::optional<uint16_t> tables = sfnt::u16(file, 4);
  if (!tables || !sfnt::has_bytes(file, 12, size_t{*tables} * 16)) {
    return std::string("the file is cut short: its table directory runs past the end of the file");
  }
  for (size_t i = 0; i < *tables; ++i) {
    const size_t record = 12 + 16 * i;
    const uint32_t tag = *sfnt::u32(file, record);
    if (tag != sfnt_tag("head") && tag != sfnt_tag("hhea") && tag != sfnt_tag("maxp")) continue;
    if (!sfnt::has_bytes(file, *sfnt::u32(file, record + 8), *sfnt::u32(file, record + 12))) {
      return "the file is cut short: its " + tag_text(tag) + " table runs past the end of the file";
    }
  }
  return std::nullopt;
}

std::optional<std::string> unembeddable_font_reason(const FontFace& face, std::span<const uint8_t> file) {
  if (face.has_table(sfnt_tag("CFF2")) && !face.has_table(sfnt_tag("CFF ")) && !face.has_table(sfnt_tag("glyf"))) {
    return std::string(
        "its outlines are CFF2 (a variable OpenType font), which no PDF font program can hold; give a static "
        "instance of it (a .ttf, or an .otf with CFF outlines)");
  }
  if (Reason r = cut_short_reason(face)) return r;
  if (Reason r = glyph_count_reason(face)) return r;
  if (Reason r = cff_reason(face)) return r;
  if (Reason r = glyf_reason(face)) return r;
  if (Reason r = horizontal_metrics_reason(face)) return r;
  if (Reason r = cmap_reading_fault(face, file)) return r;
  return freetype_reason(file);
}

}  // namespace vellumdex::font
