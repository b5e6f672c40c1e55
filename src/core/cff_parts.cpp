/*
 * Reads and writes the building blocks of CFF font data: indexes (counted tables of byte strings)
 * and dictionaries (operands followed by their operator). read_index checks an index's layout, and
 * index_entry then needs that result, with the same bytes, to cut out one entry. read_dict splits
 * a dictionary into entries that find_entry searches, and offset_operand turns an operand into a
 * usable position. The write and append functions produce the same encodings. Nothing is kept
 * between calls, and malformed input gives an empty optional.
 */
#include "core/cff_parts.h"

#include <cmath>

#include "core/font_sfnt_read.h"
#include "core/number_text.h"

namespace vellumdex::font::cff {
namespace {

constexpr size_t kMaxDictOperands = 48;

// Big-endian. The size must be at most 4, or the shifts would push bytes out of the 32-bit value;
// read_index enforces that.
std::optional<uint32_t> read_offset(Bytes b, size_t at, uint8_t size) {
  if (!sfnt::has_bytes(b, at, size)) return std::nullopt;
  uint32_t v = 0;
  for (uint8_t i = 0; i < size; ++i) v = v << 8 | b[at + i];
  return v;
}

void say(std::string* why, std::string text) {
  if (why != nullptr) *why = std::move(text);
}

// A real operand's nibbles from at: the value, and the position after its end nibble; none when it runs out.
std::optional<double> read_real(Bytes b, size_t& at) {
  static constexpr const char* kNibbles[] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                             "8", "9", ".", "E", "E-", "",  "-", ""};
  std::string text;
  while (at < b.size()) {
    const uint8_t byte = b[at++];
    for (const uint8_t nibble : {uint8_t(byte >> 4), uint8_t(byte & 0xF)}) {
      // The end nibble may be the high one; the low nibble is then ignored, as `at` is already
      // past the byte. Bytes 1A 5F give "1.5".
      if (nibble == 0xF) return number_text::parse_f64(text);
      if (nibble == 0xD) return std::nullopt;
      text += kNibbles[nibble];
      if (text.size() > 64) return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Index> read_index(Bytes b, size_t at, std::string* why) {
  Index index;
  index.at = at;
  const std::optional<uint16_t> count = sfnt::u16(b, at);
  if (!count) {
    say(why, "starts past the end of the table");
    return std::nullopt;
  }
  index.count = *count;
  if (index.count == 0) {
    // An empty index is only its two count bytes: no offset size, offsets or data follow.
    index.end = at + 2;
    return index;
  }
  const std::optional<uint8_t> off_size = sfnt::u8(b, at + 2);
  if (!off_size || *off_size < 1 || *off_size > 4) {
    say(why, off_size ? "has offsets of " + std::to_string(*off_size) + " bytes (1 to 4 are allowed)"
                      : "is cut off by the end of the table");
    return std::nullopt;
  }
  index.off_size = *off_size;
  index.offsets_at = at + 3;
  // One more offset than entries: each entry ends where the next begins, and the last offset ends
  // the data.
  const size_t offsets_bytes = (size_t{index.count} + 1) * index.off_size;
  if (!sfnt::has_bytes(b, index.offsets_at, offsets_bytes)) {
    say(why, "claims " + std::to_string(index.count) + " entries, past the end of the table");
    return std::nullopt;
  }
  // Offsets count from 1, so the base is the byte before the data. With at = 0, two entries and
  // 1-byte offsets, the offsets stand at 3 to 5, the base is 5 and the data starts at 6; a last
  // offset of 5 gives end 10.
  index.data_base = index.offsets_at + offsets_bytes - 1;
  const std::optional<uint32_t> last =
      read_offset(b, index.offsets_at + size_t{index.count} * index.off_size, index.off_size);
  if (!last || *last < 1) {
    say(why, "has a last offset of 0");
    return std::nullopt;
  }
  if (!sfnt::has_bytes(b, index.data_base, *last)) {
    say(why, "has data running past the end of the table");
    return std::nullopt;
  }
  index.end = index.data_base + *last;
  return index;
}

std::optional<Bytes> index_entry(Bytes b, const Index& index, uint16_t i) {
  if (i >= index.count) return std::nullopt;
  const auto from = read_offset(b, index.offsets_at + size_t{i} * index.off_size, index.off_size);
  const auto to = read_offset(b, index.offsets_at + (size_t{i} + 1) * index.off_size, index.off_size);
  // read_index checked only the last offset, so each pair is checked here. Equal offsets are valid
  // and give an empty entry.
  if (!from || !to || *from < 1 || *to < *from || index.data_base + *to > index.end) return std::nullopt;
  return b.subspan(index.data_base + *from, *to - *from);
}

std::optional<std::vector<DictEntry>> read_dict(Bytes dict) {
  std::vector<DictEntry> out;
  DictEntry entry;
  for (size_t at = 0; at < dict.size();) {
    const uint8_t b0 = dict[at];
    if (b0 <= 21) {
      int op = b0;
      ++at;
      if (b0 == 12) {
        if (at >= dict.size()) return std::nullopt;
        // Two-byte operators are numbered from 1200, clear of the one-byte ones: 12 then 7 gives
        // 1207.
        op = 1200 + dict[at++];
      }
      entry.op = op;
      entry.to = at;
      out.push_back(std::move(entry));
      entry = DictEntry{};
      // The next entry's range starts where this one ended, operands included.
      entry.from = at;
      continue;
    }
    double v = 0;
    if (b0 >= 32 && b0 <= 246) {
      v = int{b0} - 139;
      at += 1;
    } else if (b0 >= 247 && b0 <= 254) {
      const std::optional<uint8_t> b1 = sfnt::u8(dict, at + 1);
      if (!b1) return std::nullopt;
      // Bytes 247, 0 give 108 and 250, 255 give 1131; 251, 0 give -108 and 254, 255 give -1131.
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
    // Operands past the limit are still decoded, to stay in step with the bytes, but dropped.
    if (entry.operands.size() < kMaxDictOperands) entry.operands.push_back(v);
  }
  return out;
}

const DictEntry* find_entry(const std::vector<DictEntry>& dict, int op) {
  // Searches backwards, so the last of duplicate operators wins.
  for (size_t i = dict.size(); i-- > 0;) {
    if (dict[i].op == op) return &dict[i];
  }
  return nullptr;
}

std::optional<size_t> offset_operand(double v, size_t size) {
  // Written as !(v >= 0) so that NaN is refused too.
  if (!(v >= 0) || v >= static_cast<double>(size) || std::floor(v) != v) return std::nullopt;
  return static_cast<size_t>(v);
}

std::vector<uint8_t> write_index(const std::vector<Bytes>& entries) {
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(entries.size() >> 8));
  out.push_back(static_cast<uint8_t>(entries.size() & 0xFF));
  if (entries.empty()) return out;
  size_t data = 0;
  for (const Bytes& e : entries) data += e.size();
  // The largest offset written is data + 1: 254 data bytes fit 1-byte offsets, 255 need two.
  const uint8_t off_size = data + 1 <= 0xFF ? 1 : data + 1 <= 0xFFFF ? 2 : data + 1 <= 0xFFFFFF ? 3 : 4;
  out.push_back(off_size);
  auto put_offset = [&](size_t v) {
    for (int i = off_size - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // Entries of 3 and 2 bytes get offsets 1, 4 and 6.
  size_t offset = 1;
  put_offset(offset);
  for (const Bytes& e : entries) {
    offset += e.size();
    put_offset(offset);
  }
  for (const Bytes& e : entries) out.insert(out.end(), e.begin(), e.end());
  return out;
}

void append_int5(std::vector<uint8_t>& out, int32_t v) {
  out.push_back(29);
  // Always five bytes whatever the value, so the length is known before the number is.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
}

void append_op(std::vector<uint8_t>& out, int op) {
  if (op >= 1200) {
    out.push_back(12);
    out.push_back(static_cast<uint8_t>(op - 1200));
  } else {
    out.push_back(static_cast<uint8_t>(op));
  }
}

}  // namespace vellumdex::font::cff
