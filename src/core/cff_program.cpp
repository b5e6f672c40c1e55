/*
 * Reads a CFF table into a CffProgramFacts and answers lookups between glyph ids and CIDs from it.
 * Reading follows the table's own chain: header, Name INDEX, Top DICT INDEX, then the offsets in
 * the first Top DICT, which lead to the CharStrings INDEX and the charset. A break before the
 * charset yields no facts, while a charset that fails or runs short leaves the glyphs it did not
 * reach at CID 0. The lookup functions use only the finished facts and never return to the font
 * bytes.
 */
#include "core/cff_program.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/cff_parts.h"
#include "core/font_sfnt_read.h"

namespace vellumdex::font {
namespace {

using cff::Bytes;
using cff::DictEntry;

// An unset optional means the operator was absent or had no operands, which stays distinct from an
// operand of 0.
struct TopDict {
  bool ros = false;
  std::optional<double> charset;
  std::optional<double> char_strings;
  std::optional<double> font_matrix_a;
};

std::optional<TopDict> read_top_dict(Bytes dict) {
  const std::optional<std::vector<DictEntry>> entries = cff::read_dict(dict);
  if (!entries) return std::nullopt;
  TopDict out;
  for (const DictEntry& e : *entries) {
    // Tested before the empty-operand skip, so a ROS operator without operands still marks the
    // program as CID-keyed.
    if (e.op == cff::kRosOp) out.ros = true;
    if (e.operands.empty()) continue;
    if (e.op == cff::kCharsetOp) out.charset = e.operands.back();
    if (e.op == cff::kCharStringsOp) out.char_strings = e.operands.back();
    if (e.op == cff::kFontMatrixOp) out.font_matrix_a = e.operands.front();
  }
  return out;
}

// An offset operand as a position in the table, when it is a whole number inside it.
std::optional<size_t> table_offset(std::optional<double> v, size_t size) {
  if (!v) return std::nullopt;
  return cff::offset_operand(*v, size);
}

// Fills cid_of_glyph from the charset at `at`; stops quietly where the data runs out.
void read_charset(Bytes b, size_t at, std::vector<uint16_t>& cid_of_glyph) {
  const size_t n = cid_of_glyph.size();
  const std::optional<uint8_t> format = sfnt::u8(b, at);
  if (!format) return;
  size_t pos = at + 1;
  // Glyph 0 has no entry in the charset data, so the first CID read belongs to glyph 1.
  size_t glyph = 1;
  if (*format == 0) {
    for (; glyph < n; ++glyph, pos += 2) {
      const std::optional<uint16_t> cid = sfnt::u16(b, pos);
      if (!cid) return;
      cid_of_glyph[glyph] = *cid;
    }
    return;
  }
  if (*format != 1 && *format != 2) return;
  const size_t range_size = *format == 1 ? 3 : 4;
  while (glyph < n) {
    const std::optional<uint16_t> first = sfnt::u16(b, pos);
    const std::optional<uint16_t> left = *format == 1 ? std::optional<uint16_t>(sfnt::u8(b, pos + 2))
                                                      : sfnt::u16(b, pos + 2);
    if (!first || !left) return;
    pos += range_size;
    // `left` counts the CIDs after the first: first 10 with left 2 covers 10, 11 and 12. The
    // 32-bit `k` lets the loop end even when left is 65535.
    for (uint32_t k = 0; k <= *left && glyph < n; ++k, ++glyph) {
      cid_of_glyph[glyph] = static_cast<uint16_t>(std::min<uint32_t>(uint32_t{*first} + k, 0xFFFF));
    }
  }
}

}  // namespace

std::optional<CffProgramFacts> read_cff_program_facts(std::span<const uint8_t> cff) {
  const std::optional<uint8_t> major = sfnt::u8(cff, 0);
  const std::optional<uint8_t> header_size = sfnt::u8(cff, 2);
  if (!major || *major != 1 || !header_size || *header_size < 4) return std::nullopt;
  const std::optional<cff::Index> names = cff::read_index(cff, *header_size);
  if (!names) return std::nullopt;
  // No offset points to this INDEX; it starts where the Name INDEX ends.
  const std::optional<cff::Index> top_dicts = cff::read_index(cff, names->end);
  if (!top_dicts) return std::nullopt;
  const std::optional<Bytes> top_bytes = cff::index_entry(cff, *top_dicts, 0);
  if (!top_bytes) return std::nullopt;
  const std::optional<TopDict> top = read_top_dict(*top_bytes);
  if (!top) return std::nullopt;
  const std::optional<size_t> strings_at = table_offset(top->char_strings, cff.size());
  if (!strings_at) return std::nullopt;
  const std::optional<cff::Index> char_strings = cff::read_index(cff, *strings_at);
  if (!char_strings || char_strings->count == 0) return std::nullopt;

  CffProgramFacts facts;
  facts.cid_keyed = top->ros;
  facts.glyph_count = char_strings->count;
  if (top->font_matrix_a && *top->font_matrix_a > 0) {
    // A value of 0.001 gives 1000. The range test comes before the cast, so the result fits 16
    // bits.
    const double em = std::round(1.0 / *top->font_matrix_a);
    if (em >= 16 && em <= 16384) facts.units_per_em = static_cast<uint16_t>(em);
  }
  if (facts.cid_keyed) {
    // Sized before the charset is read, because read_charset takes the glyph count from the
    // vector's size.
    facts.cid_of_glyph.assign(facts.glyph_count, 0);
    // The predefined charsets (offsets 0 to 2) name glyphs; a CID-keyed program has a charset of its own.
    if (const std::optional<size_t> at = table_offset(top->charset, cff.size()); at && *at > 2) {
      read_charset(cff, *at, facts.cid_of_glyph);
    }
  }
  return facts;
}

uint16_t cff_cid_of_glyph(const CffProgramFacts& facts, uint16_t glyph) {
  if (!facts.cid_keyed) return glyph < facts.glyph_count ? glyph : 0;
  return glyph < facts.cid_of_glyph.size() ? facts.cid_of_glyph[glyph] : 0;
}

bool cff_cids_are_glyph_ids(const CffProgramFacts& facts) {
  // For a program that is not CID-keyed the vector is empty, so the loop is skipped and the answer
  // is true.
  for (size_t glyph = 0; glyph < facts.cid_of_glyph.size(); ++glyph) {
    if (facts.cid_of_glyph[glyph] != glyph) return false;
  }
  return true;
}

std::vector<uint16_t> cff_glyph_of_cid(const CffProgramFacts& facts) {
  std::vector<uint16_t> out;
  if (!facts.cid_keyed) return out;
  uint16_t highest = 0;
  for (uint16_t cid : facts.cid_of_glyph) highest = std::max(highest, cid);
  // Widened before adding 1, so a highest CID of 65535 gives 65536 entries instead of wrapping to
  // none.
  out.assign(size_t{highest} + 1, 0);
  // CIDs {0, 5, 7, 5} write out[5] = 3, out[7] = 2, then out[5] = 1. Glyph 0 is not visited, and
  // an empty vector ends the loop at once.
  for (size_t glyph = facts.cid_of_glyph.size(); glyph-- > 1;) {
    // Walking down, the lowest glyph claiming a CID is written last and stays.
    if (const uint16_t cid = facts.cid_of_glyph[glyph]; cid != 0) out[cid] = static_cast<uint16_t>(glyph);
  }
  return out;
}

}  // namespace vellumdex::font
