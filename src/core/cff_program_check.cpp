#include "core/cff_program_check.h"

#include <vector>

#include "core/cff_parts.h"
#include "core/font_sfnt_read.h"

namespace vellumdex::font {
namespace {

using cff::Bytes;
using cff::DictEntry;
using Fault = std::optional<std::string>;

std::string num(size_t v) { return std::to_string(v); }

// An offset operand of the entry (operand `k`; the last when none is given, as the program reader takes it) as a
// position in the table.
std::optional<size_t> entry_offset(const DictEntry& e, std::optional<size_t> k, size_t table_size) {
  if (e.operands.empty() || (k && e.operands.size() <= *k)) return std::nullopt;
  return cff::offset_operand(k ? e.operands[*k] : e.operands.back(), table_size);
}

// The operators whose operands say where the program's parts lie, and how many operands each takes: a reader
// given more takes one of them (FreeType and poppler the first, this engine the last), so readers part ways.
struct PartEntry {
  int op;
  size_t operands;
  const char* name;
};
constexpr PartEntry kPartEntries[] = {
    {cff::kCharsetOp, 1, "charset"},   {cff::kEncodingOp, 1, "Encoding"}, {cff::kCharStringsOp, 1, "CharStrings"},
    {cff::kPrivateOp, 2, "Private"},   {cff::kSubrsOp, 1, "Subrs"},       {cff::kRosOp, 3, "ROS"},
    {cff::kFdArrayOp, 1, "FDArray"},   {cff::kFdSelectOp, 1, "FDSelect"},
};

Fault operand_count_fault(const std::vector<DictEntry>& dict, const std::string& whose) {
  for (const DictEntry& e : dict) {
    for (const PartEntry& part : kPartEntries) {
      if (e.op == part.op && e.operands.size() != part.operands) {
        return whose + " gives its " + part.name + " entry " + num(e.operands.size()) +
               (e.operands.size() == 1 ? " operand (" : " operands (") + num(part.operands) +
               (part.operands == 1 ? " is defined)" : " are defined)");
      }
    }
  }
  return std::nullopt;
}

// The Private DICT a Top DICT or a Font DICT points to, and its local subroutines.
Fault private_fault(Bytes cff, const std::vector<DictEntry>& dict, const std::string& whose) {
  const DictEntry* priv = cff::find_entry(dict, cff::kPrivateOp);
  if (priv == nullptr) return std::nullopt;
  const std::optional<size_t> size = entry_offset(*priv, 0, cff.size() + 1);
  const std::optional<size_t> at = entry_offset(*priv, 1, cff.size() + 1);
  if (!size || !at || !sfnt::has_bytes(cff, *at, *size)) {
    return "the Private DICT of " + whose + " lies outside the table";
  }
  const std::optional<std::vector<DictEntry>> entries = cff::read_dict(cff.subspan(*at, *size));
  if (!entries) return "the Private DICT of " + whose + " cannot be parsed";
  if (Fault f = operand_count_fault(*entries, "the Private DICT of " + whose)) return f;
  if (const DictEntry* subrs = cff::find_entry(*entries, cff::kSubrsOp)) {
    const std::optional<size_t> rel = entry_offset(*subrs, std::nullopt, cff.size() - *at);
    std::string why = "lies outside the table";
    if (!rel || !cff::read_index(cff, *at + *rel, &why)) return "the local Subr INDEX of " + whose + " " + why;
  }
  return std::nullopt;
}

// The FDSelect gives each glyph a font of the FDArray: poppler refuses one whose ranges run backwards or past the
// glyphs, and a font past the FDArray gives its glyph another font's Private DICT (FreeType takes the last).
Fault fd_select_fault(Bytes cff, size_t at, size_t glyphs, size_t fonts) {
  const std::optional<uint8_t> format = sfnt::u8(cff, at);
  if (!format) return "the FDSelect lies outside the table";
  const auto font_fault = [&](size_t glyph, uint8_t fd) -> Fault {
    if (fd < fonts) return std::nullopt;
    return "the FDSelect gives glyph " + num(glyph) + " font " + num(fd) + ", but the FDArray holds " + num(fonts);
  };
  if (*format == 0) {
    if (!sfnt::has_bytes(cff, at + 1, glyphs)) return "the FDSelect runs past the end of the table";
    for (size_t glyph = 0; glyph < glyphs; ++glyph) {
      if (Fault f = font_fault(glyph, cff[at + 1 + glyph])) return f;
    }
    return std::nullopt;
  }
  if (*format != 3) return "the FDSelect is of format " + num(*format) + " (0 and 3 are defined)";
  const std::optional<uint16_t> ranges = sfnt::u16(cff, at + 1);
  if (!ranges || *ranges == 0 || !sfnt::has_bytes(cff, at + 3, size_t{*ranges} * 3 + 2)) {
    return "the FDSelect runs past the end of the table";
  }
  // Range i runs from its first glyph to the next range's (the sentinel after the last).
  for (size_t i = 0; i < *ranges; ++i) {
    const size_t first = *sfnt::u16(cff, at + 3 + 3 * i);
    const size_t next = *sfnt::u16(cff, at + 6 + 3 * i);
    if (next < first || next > glyphs) {
      return "the FDSelect's ranges run backwards or past the " + num(glyphs) + " glyphs";
    }
    if (next > first) {
      if (Fault f = font_fault(first, cff[at + 5 + 3 * i])) return f;
    }
  }
  return std::nullopt;
}

// A CID-keyed program's charset: every glyph past .notdef has a CID of its own.
Fault charset_fault(Bytes cff, const DictEntry* charset, size_t glyphs) {
  if (charset == nullptr) return "the program is CID-keyed but has no charset";
  const std::optional<size_t> at = entry_offset(*charset, std::nullopt, cff.size());
  // Offsets 0 to 2 name predefined charsets of glyph names, which give no CIDs.
  if (!at || *at <= 2) return "the charset lies outside the table";
  const uint8_t format = cff[*at];
  size_t pos = *at + 1;
  const auto cid_fault = [](size_t glyph, uint32_t cid) -> Fault {
    if (cid == 0) return "the charset gives glyph " + num(glyph) + " CID 0, which is the missing glyph's";
    if (cid > 0xFFFF) return "a charset range runs past CID 65535";
    return std::nullopt;
  };
  if (format == 0) {
    for (size_t glyph = 1; glyph < glyphs; ++glyph, pos += 2) {
      const std::optional<uint16_t> cid = sfnt::u16(cff, pos);
      if (!cid) return "the charset runs past the end of the table";
      if (Fault f = cid_fault(glyph, *cid)) return f;
    }
    return std::nullopt;
  }
  if (format != 1 && format != 2) return "the charset is of format " + num(format) + " (0, 1 and 2 are defined)";
  for (size_t glyph = 1; glyph < glyphs;) {
    const std::optional<uint16_t> first = sfnt::u16(cff, pos);
    const std::optional<uint16_t> left =
        format == 1 ? std::optional<uint16_t>(sfnt::u8(cff, pos + 2)) : sfnt::u16(cff, pos + 2);
    if (!first || !left) return "the charset runs past the end of the table";
    pos += format == 1 ? 3 : 4;
    // A CID-keyed charset holds CIDs, which run to 65535 (a subset of a CJK font keeps its alternates' CIDs past
    // 65000); the bound of 64999 is for the string ids of a name-keyed font's charset. A range longer than the
    // glyphs left ends with the last glyph.
    for (uint32_t k = 0; k <= *left && glyph < glyphs; ++k, ++glyph) {
      if (Fault f = cid_fault(glyph, uint32_t{*first} + k)) return f;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> cff_program_fault(std::span<const uint8_t> cff) {
  const std::optional<uint8_t> major = sfnt::u8(cff, 0);
  const std::optional<uint8_t> header_size = sfnt::u8(cff, 2);
  const std::optional<uint8_t> offset_size = sfnt::u8(cff, 3);
  if (!major || !offset_size) return "the header is cut off";
  if (*major != 1) return "it is of CFF version " + num(*major) + " (only version 1 is read)";
  if (*header_size < 4) return "the header claims a size of " + num(*header_size) + " bytes";
  if (*offset_size < 1 || *offset_size > 4) {
    return "the header gives offsets of " + num(*offset_size) + " bytes (1 to 4 are allowed)";
  }
  std::string why;
  const std::optional<cff::Index> names = cff::read_index(cff, *header_size, &why);
  if (!names) return "the Name INDEX " + why;
  if (names->count == 0) return "the Name INDEX names no font";
  const std::optional<cff::Index> tops = cff::read_index(cff, names->end, &why);
  if (!tops) return "the Top DICT INDEX " + why;
  const std::optional<Bytes> top_bytes = cff::index_entry(cff, *tops, 0);
  const std::optional<std::vector<DictEntry>> top =
      top_bytes ? cff::read_dict(*top_bytes) : std::optional<std::vector<DictEntry>>();
  if (!top) return "the Top DICT cannot be parsed";
  if (Fault f = operand_count_fault(*top, "the Top DICT")) return f;
  const std::optional<cff::Index> strings = cff::read_index(cff, tops->end, &why);
  if (!strings) return "the String INDEX " + why;
  if (!cff::read_index(cff, strings->end, &why)) return "the Global Subr INDEX " + why;

  const DictEntry* char_strings_entry = cff::find_entry(*top, cff::kCharStringsOp);
  if (char_strings_entry == nullptr) return "the Top DICT gives no CharStrings";
  const std::optional<size_t> char_strings_at = entry_offset(*char_strings_entry, std::nullopt, cff.size());
  if (!char_strings_at) return "the CharStrings INDEX lies outside the table";
  const std::optional<cff::Index> char_strings = cff::read_index(cff, *char_strings_at, &why);
  if (!char_strings) return "the CharStrings INDEX " + why;
  if (char_strings->count == 0) return "the CharStrings INDEX holds no glyph";
  const size_t glyphs = char_strings->count;

  if (cff::find_entry(*top, cff::kRosOp) == nullptr) return private_fault(cff, *top, "the font");

  const DictEntry* fd_array_entry = cff::find_entry(*top, cff::kFdArrayOp);
  const std::optional<size_t> fd_array_at =
      fd_array_entry ? entry_offset(*fd_array_entry, std::nullopt, cff.size()) : std::optional<size_t>();
  if (!fd_array_at) return "the program is CID-keyed but its FDArray is missing or outside the table";
  const std::optional<cff::Index> fd_array = cff::read_index(cff, *fd_array_at, &why);
  if (!fd_array) return "the FDArray " + why;
  if (fd_array->count == 0) return "the FDArray holds no font";
  for (uint16_t i = 0; i < fd_array->count; ++i) {
    const std::optional<Bytes> fd_bytes = cff::index_entry(cff, *fd_array, i);
    const std::optional<std::vector<DictEntry>> fd =
        fd_bytes ? cff::read_dict(*fd_bytes) : std::optional<std::vector<DictEntry>>();
    if (!fd) return "font " + num(i) + " of the FDArray cannot be parsed";
    if (Fault f = operand_count_fault(*fd, "font " + num(i) + " of the FDArray")) return f;
    if (Fault f = private_fault(cff, *fd, "font " + num(i) + " of the FDArray")) return f;
  }
  const DictEntry* fd_select_entry = cff::find_entry(*top, cff::kFdSelectOp);
  const std::optional<size_t> fd_select_at =
      fd_select_entry ? entry_offset(*fd_select_entry, std::nullopt, cff.size()) : std::optional<size_t>();
  if (!fd_select_at) return "the program is CID-keyed but its FDSelect is missing or outside the table";
  if (Fault f = fd_select_fault(cff, *fd_select_at, glyphs, fd_array->count)) return f;
  return charset_fault(cff, cff::find_entry(*top, cff::kCharsetOp), glyphs);
}

}  // namespace vellumdex::font
