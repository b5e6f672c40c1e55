#include "core/cff_program.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/font_sfnt_read.h"
#include "core/number_text.h"

namespace vellumdex::font {
namespace {

using sfnt::Bytes;

// An INDEX: where its data lies and its entry offsets (relative to the byte before the data, as stored).
struct CffIndex {
  uint16_t count = 0;
  size_t data_base = 0;  // offsets count from here (the byte before the first entry)
  size_t end = 0;        // the byte after the INDEX
  uint8_t off_size = 0;
  size_t offsets_at = 0;
};

std::optional<uint32_t> read_offset(Bytes b, size_t at, uint8_t size) {
  if (!sfnt::has_bytes(b, at, size)) return std::nullopt;
  uint32_t v = 0;
  for (uint8_t i = 0; i < size; ++i) v = v << 8 | b[at + i];
  return v;
}

std::optional<CffIndex> read_index(Bytes b, size_t at) {
  CffIndex index;
  const std::optional<uint16_t> count = sfnt::u16(b, at);
  if (!count) return std::nullopt;
  index.count = *count;
  if (index.count == 0) {
    index.end = at + 2;
    return index;
  }
  const std::optional<uint8_t> off_size = sfnt::u8(b, at + 2);
  if (!off_size || *off_size < 1 || *off_size > 4) return std::nullopt;
  index.off_size = *off_size;
  index.offsets_at = at + 3;
  const size_t offsets_bytes = (size_t{index.count} + 1) * index.off_size;
  if (!sfnt::has_bytes(b, index.offsets_at, offsets_bytes)) return std::nullopt;
  index.data_base = index.offsets_at + offsets_bytes - 1;
  const std::optional<uint32_t> last = read_offset(b, index.offsets_at + size_t{index.count} * index.off_size,
                                                   index.off_size);
  if (!last || *last < 1 || !sfnt::has_bytes(b, index.data_base, *last)) return std::nullopt;
  index.end = index.data_base + *last;
  return index;
}

// The bytes of entry i.
std::optional<Bytes> index_entry(Bytes b, const CffIndex& index, uint16_t i) {
  if (i >= index.count) return std::nullopt;
  const auto from = read_offset(b, index.offsets_at + size_t{i} * index.off_size, index.off_size);
  const auto to = read_offset(b, index.offsets_at + (size_t{i} + 1) * index.off_size, index.off_size);
  if (!from || !to || *from < 1 || *to < *from || index.data_base + *to > index.end) return std::nullopt;
  return b.subspan(index.data_base + *from, *to - *from);
}

// The top DICT operators read here; escaped operators are 1200 + their second byte.
constexpr int kCharsetOp = 15;
constexpr int kCharStringsOp = 17;
constexpr int kFontMatrixOp = 1207;
constexpr int kRosOp = 1230;
// A DICT operator takes at most 48 operands; more are a malformed DICT, whose extra values are dropped.
constexpr size_t kMaxDictOperands = 48;

struct TopDict {
  bool ros = false;
  std::optional<double> charset;
  std::optional<double> char_strings;
  std::optional<double> font_matrix_a;
};

// A real operand's nibbles from at: the value, and the position after its end nibble; none when it runs out.
std::optional<double> read_real(Bytes b, size_t& at) {
  static constexpr const char* kNibbles[] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                             "8", "9", ".", "E", "E-", "",  "-", ""};
  std::string text;
  while (at < b.size()) {
    const uint8_t byte = b[at++];
    for (const uint8_t nibble : {uint8_t(byte >> 4), uint8_t(byte & 0xF)}) {
      if (nibble == 0xF) return number_text::parse_f64(text);
      if (nibble == 0xD) return std::nullopt;
      text += kNibbles[nibble];
      if (text.size() > 64) return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<TopDict> read_top_dict(Bytes dict) {
  TopDict out;
  std::vector<double> operands;
  for (size_t at = 0; at < dict.size();) {
    const uint8_t b0 = dict[at];
    if (b0 <= 21) {
      int op = b0;
      ++at;
      if (b0 == 12) {
        if (at >= dict.size()) return std::nullopt;
        op = 1200 + dict[at++];
      }
      if (op == kRosOp) out.ros = true;
      if (op == kCharsetOp && !operands.empty()) out.charset = operands.back();
      if (op == kCharStringsOp && !operands.empty()) out.char_strings = operands.back();
      if (op == kFontMatrixOp && !operands.empty()) out.font_matrix_a = operands.front();
      operands.clear();
      continue;
    }
    double v = 0;
    if (b0 >= 32 && b0 <= 246) {
      v = int{b0} - 139;
      at += 1;
    } else if (b0 >= 247 && b0 <= 254) {
      const std::optional<uint8_t> b1 = sfnt::u8(dict, at + 1);
      if (!b1) return std::nullopt;
      v = b0 <= 250 ? (int{b0} - 247) * 256 + *b1 + 108 : -(int{b0} - 251) * 256 - *b1 - 108;
      at += 2;
    } else if (b0 == 28) {
      const std::optional<int16_t> s = sfnt::i16(dict, at + 1);
      if (!s) return std::nullopt;
      v = *s;
      at += 3;
    } else if (b0 == 29) {
      const std::optional<int32_t> l = sfnt::i32(dict, at + 1);
      if (!l) return std::nullopt;
      v = *l;
      at += 5;
    } else if (b0 == 30) {
      ++at;
      const std::optional<double> r = read_real(dict, at);
      if (!r) return std::nullopt;
      v = *r;
    } else {
      return std::nullopt;  // a reserved byte
    }
    if (operands.size() < kMaxDictOperands) operands.push_back(v);
  }
  return out;
}

// An offset operand as a position in the table, when it is a whole number inside it.
std::optional<size_t> table_offset(std::optional<double> v, size_t size) {
  if (!v || !(*v >= 0) || *v >= static_cast<double>(size) || std::floor(*v) != *v) return std::nullopt;
  return static_cast<size_t>(*v);
}

// Fills cid_of_glyph from the charset at `at`; stops quietly where the data runs out.
void read_charset(Bytes b, size_t at, std::vector<uint16_t>& cid_of_glyph) {
  const size_t n = cid_of_glyph.size();
  const std::optional<uint8_t> format = sfnt::u8(b, at);
  if (!format) return;
  size_t pos = at + 1;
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
  const std::optional<CffIndex> names = read_index(cff, *header_size);
  if (!names) return std::nullopt;
  const std::optional<CffIndex> top_dicts = read_index(cff, names->end);
  if (!top_dicts) return std::nullopt;
  const std::optional<Bytes> top_bytes = index_entry(cff, *top_dicts, 0);
  if (!top_bytes) return std::nullopt;
  const std::optional<TopDict> top = read_top_dict(*top_bytes);
  if (!top) return std::nullopt;
  const std::optional<size_t> strings_at = table_offset(top->char_strings, cff.size());
  if (!strings_at) return std::nullopt;
  const std::optional<CffIndex> char_strings = read_index(cff, *strings_at);
  if (!char_strings || char_strings->count == 0) return std::nullopt;

  CffProgramFacts facts;
  facts.cid_keyed = top->ros;
  facts.glyph_count = char_strings->count;
  if (top->font_matrix_a && *top->font_matrix_a > 0) {
    const double em = std::round(1.0 / *top->font_matrix_a);
    if (em >= 16 && em <= 16384) facts.units_per_em = static_cast<uint16_t>(em);
  }
  if (facts.cid_keyed) {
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
  out.assign(size_t{highest} + 1, 0);
  for (size_t glyph = facts.cid_of_glyph.size(); glyph-- > 1;) {
    // Walking down, the lowest glyph claiming a CID is written last and stays.
    if (const uint16_t cid = facts.cid_of_glyph[glyph]; cid != 0) out[cid] = static_cast<uint16_t>(glyph);
  }
  return out;
}

}  // namespace vellumdex::font
