/*
 * Copies one face out of a TrueType collection into a font file that stands alone.
 * extract_collection_face checks the header, the face's directory and every table range against
 * the input before it copies anything, then plans the new table positions, writes the records and
 * data to match, and patches the "head" checksum last. A range that does not fit gives nullopt,
 * never a partial font.
 */
#include "pdf/sfnt_collection.h"

#include <algorithm>
#include <cstdint>

#include "core/font_sfnt_read.h"

namespace vellumdex::pdf {
namespace {

// Big-endian, with no bounds check: the caller must have made sure that four bytes exist at this
// place.
uint32_t read_u32(std::span<const uint8_t> b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | uint32_t{b[at + 3]};
}
uint16_t read_u16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}
void put_u32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v >> 24);
  out[at + 1] = static_cast<uint8_t>(v >> 16);
  out[at + 2] = static_cast<uint8_t>(v >> 8);
  out[at + 3] = static_cast<uint8_t>(v);
}
void push_u32(std::vector<uint8_t>& out, uint32_t v) {
  out.resize(out.size() + 4);
  put_u32(out, out.size() - 4, v);
}

constexpr uint32_t kHeadTag = 0x68656164;  // "head"
// The field takes bytes 8 to 11 of "head", so a shorter table than 12 bytes is not patched.
constexpr size_t kHeadChecksumAdjustmentAt = 8;

}  // namespace

bool is_font_collection(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && bytes[0] == 't' && bytes[1] == 't' && bytes[2] == 'c' && bytes[3] == 'f';
}

std::optional<std::vector<uint8_t>> extract_collection_face(std::span<const uint8_t> bytes, uint32_t index) {
  if (!is_font_collection(bytes) || bytes.size() < 12) return std::nullopt;
  const uint32_t face_count = read_u32(bytes, 8);
  // Summed in 64 bits so that a huge index cannot wrap; index 1 needs 12 + 2 * 4 = 20 bytes.
  if (index >= face_count || 12 + (uint64_t{index} + 1) * 4 > bytes.size()) return std::nullopt;
  const uint64_t dir = read_u32(bytes, 12 + size_t{index} * 4);
  if (dir + 12 > bytes.size()) return std::nullopt;
  const uint16_t table_count = read_u16(bytes, dir + 4);
  if (dir + 12 + uint64_t{table_count} * 16 > bytes.size()) return std::nullopt;

  struct Table {
    uint32_t tag, checksum, offset, length;
  };
  std::vector<Table> tables(table_count);
  for (uint16_t i = 0; i < table_count; ++i) {
    const size_t rec = dir + 12 + size_t{i} * 16;
    tables[i] = {read_u32(bytes, rec), read_u32(bytes, rec + 4), read_u32(bytes, rec + 8), read_u32(bytes, rec + 12)};
    // Table offsets count from the start of the collection, not of the face, so tables may be
    // shared between faces and each face gets its own copy.
    if (uint64_t{tables[i].offset} + tables[i].length > bytes.size()) return std::nullopt;
  }

  // The face's own offset table (version and search fields) as it stands, then the records, then the tables.
  std::vector<uint8_t> out(bytes.begin() + dir, bytes.begin() + dir + 12);
  out.reserve(12 + tables.size() * 16 + bytes.size() / std::max<uint32_t>(face_count, 1));
  size_t data_at = 12 + tables.size() * 16;
  std::vector<size_t> placed(tables.size());
  for (size_t i = 0; i < tables.size(); ++i) {
    placed[i] = data_at;
    // Rounds up to a multiple of four: a table of 54 bytes takes 56. The copying loop below must
    // pad the same way, or the recorded offsets miss their tables.
    data_at += (size_t{tables[i].length} + 3) & ~size_t{3};
  }
  if (data_at > UINT32_MAX) return std::nullopt;  // offsets are 32-bit
  std::optional<size_t> head_at;
  for (size_t i = 0; i < tables.size(); ++i) {
    push_u32(out, tables[i].tag);
    // The old checksum still holds because the table's bytes are copied unchanged, and the one for
    // "head" is defined with the adjustment as zero.
    push_u32(out, tables[i].checksum);
    push_u32(out, static_cast<uint32_t>(placed[i]));
    push_u32(out, tables[i].length);
    if (tables[i].tag == kHeadTag && tables[i].length >= kHeadChecksumAdjustmentAt + 4) head_at = placed[i];
  }
  for (const Table& t : tables) {
    out.insert(out.end(), bytes.begin() + t.offset, bytes.begin() + t.offset + t.length);
    out.resize((out.size() + 3) & ~size_t{3}, 0);
  }
  // Must come after all tables are in place, since the sum covers the whole output.
  if (head_at) {
    // Whole-file checksum with the adjustment taken as 0; the adjustment makes it 0xB1B0AFBA.
    put_u32(out, *head_at + kHeadChecksumAdjustmentAt, 0);
    put_u32(out, *head_at + kHeadChecksumAdjustmentAt, 0xB1B0AFBAu - font::sfnt::checksum(out));
  }
  return out;
}

}  // namespace vellumdex::pdf
