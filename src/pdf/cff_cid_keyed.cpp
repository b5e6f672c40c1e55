/*
 * Rebuilds a CFF program in three stages: the input's indexes and DICTs are read, the new tables
 * are built in memory, and everything is written out in one fixed order. Glyph outlines, names and
 * subroutines are copied byte for byte, so only the DICTs, the strings and the two glyph maps are
 * new. Absolute offsets first stand as zeros of fixed width, which settles the size of every
 * table, and are patched once the positions are known. A failed read ends the work with no result,
 * never a partial program.
 */
#include "pdf/cff_cid_keyed.h"

#include <string_view>

#include "core/cff_parts.h"
#include "core/font_sfnt_read.h"

namespace vellumdex::pdf {
namespace {

namespace cff = font::cff;
using cff::Bytes;
using cff::DictEntry;

// Strings 0 to 390 are CFF's standard strings; a program's own follow, up to the highest SID CFF allows.
constexpr uint32_t kFirstCustomSid = 391;
constexpr uint32_t kLastSid = 64999;

// Top DICT entries a CID-keyed program does not carry over from a name-keyed one: those the rewrite gives anew
// (charset, CharStrings, the CID operators) and those of name-keyed programs only (Encoding, Private, which moves
// into the Font DICT, and SyntheticBase).
bool dropped_from_top(int op) {
  // The range test relies on the CID operators being numbered consecutively from ROS to FontName.
  return op == cff::kCharsetOp || op == cff::kEncodingOp || op == cff::kCharStringsOp || op == cff::kPrivateOp ||
         op == cff::kSyntheticBaseOp || (op >= cff::kRosOp && op <= cff::kFontNameOp);
}

void append(std::vector<uint8_t>& out, Bytes bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// Overwrites the value of a five-byte integer starting at `at`, high byte first, and leaves its
// prefix byte alone: 0x1234 is stored as 00 00 12 34. The length stays the same, so offsets
// already computed remain right. The value must fit a signed 32-bit integer.
void patch_int5(std::vector<uint8_t>& out, size_t at, size_t v) {
  for (int i = 0; i < 4; ++i) out[at + 1 + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

Bytes as_bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

}  // namespace

std::optional<std::vector<uint8_t>> cid_keyed_cff_program(std::span<const uint8_t> in) {
  const std::optional<uint8_t> major = font::sfnt::u8(in, 0);
  const std::optional<uint8_t> header_size = font::sfnt::u8(in, 2);
  // The name index starts where the header says it ends, so a header longer than four bytes is
  // skipped correctly.
  if (!major || *major != 1 || !header_size || *header_size < 4) return std::nullopt;
  const std::optional<cff::Index> names = cff::read_index(in, *header_size);
  if (!names) return std::nullopt;
  const std::optional<cff::Index> tops = cff::read_index(in, names->end);
  if (!tops) return std::nullopt;
  const std::optional<Bytes> top_bytes = cff::index_entry(in, *tops, 0);
  if (!top_bytes) return std::nullopt;
  const std::optional<std::vector<DictEntry>> top = cff::read_dict(*top_bytes);
  // A ROS entry means the program is CID-keyed already.
  if (!top || cff::find_entry(*top, cff::kRosOp) != nullptr) return std::nullopt;
  const std::optional<cff::Index> strings = cff::read_index(in, tops->end);
  if (!strings) return std::nullopt;
  const std::optional<cff::Index> global_subrs = cff::read_index(in, strings->end);
  if (!global_subrs) return std::nullopt;

  const DictEntry* char_strings_entry = cff::find_entry(*top, cff::kCharStringsOp);
  if (char_strings_entry == nullptr || char_strings_entry->operands.empty()) return std::nullopt;
  const std::optional<size_t> char_strings_at = cff::offset_operand(char_strings_entry->operands.back(), in.size());
  const std::optional<cff::Index> char_strings =
      char_strings_at ? cff::read_index(in, *char_strings_at) : std::optional<cff::Index>();
  if (!char_strings || char_strings->count == 0) return std::nullopt;
  const uint16_t glyphs = char_strings->count;

  // The Private DICT, without its Subrs entry: the local subroutines are placed right after it.
  std::vector<uint8_t> private_dict;
  std::optional<cff::Index> local_subrs;
  if (const DictEntry* priv = cff::find_entry(*top, cff::kPrivateOp); priv != nullptr) {
    // The operands are the DICT's size, then its offset from the start of the program.
    if (priv->operands.size() < 2) return std::nullopt;
    const std::optional<size_t> size = cff::offset_operand(priv->operands[0], in.size() + 1);
    const std::optional<size_t> at = cff::offset_operand(priv->operands[1], in.size() + 1);
    if (!size || !at || !font::sfnt::has_bytes(in, *at, *size)) return std::nullopt;
    const Bytes bytes = in.subspan(*at, *size);
    const std::optional<std::vector<DictEntry>> entries = cff::read_dict(bytes);
    if (!entries) return std::nullopt;
    for (const DictEntry& e : *entries) {
      // Entries are copied as encoded, operands and operator together, so no number has to be
      // written anew.
      if (e.op != cff::kSubrsOp) append(private_dict, bytes.subspan(e.from, e.to - e.from));
    }
    const DictEntry* subrs = cff::find_entry(*entries, cff::kSubrsOp);
    if (subrs != nullptr && !subrs->operands.empty()) {
      const std::optional<size_t> rel = cff::offset_operand(subrs->operands.back(), in.size() - *at);
      // The Subrs offset counts from the start of the Private DICT, not of the program.
      if (!rel || !(local_subrs = cff::read_index(in, *at + *rel))) return std::nullopt;
      // The operand must equal the finished DICT's size, since the subroutines follow it directly:
      // the bytes so far, five for this integer and one for the operator. After 40 copied bytes it
      // is 46.
      cff::append_int5(private_dict, static_cast<int32_t>(private_dict.size() + 6));
      cff::append_op(private_dict, cff::kSubrsOp);
    }
  }

  // The strings, with the registry and ordering the ROS names.
  std::vector<Bytes> string_entries;
  string_entries.reserve(size_t{strings->count} + 2);
  for (uint16_t i = 0; i < strings->count; ++i) {
    const std::optional<Bytes> s = cff::index_entry(in, *strings, i);
    if (!s) return std::nullopt;
    string_entries.push_back(*s);
  }
  // New strings go last so that the SIDs already used in the Top DICT keep their meaning. With 9
  // strings of its own the program uses 391 to 399, and the two added here become 400 and 401.
  const uint32_t adobe_sid = kFirstCustomSid + strings->count;
  if (adobe_sid + 1 > kLastSid) return std::nullopt;
  string_entries.push_back(as_bytes("Adobe"));
  string_entries.push_back(as_bytes("Identity"));

  // The Top DICT: ROS first, as CID-keyed programs begin; the name-keyed entries that still hold; then the CID
  // count and the offsets, in five-byte form so the DICT's size is known before they are.
  std::vector<uint8_t> top_dict;
  cff::append_int5(top_dict, static_cast<int32_t>(adobe_sid));
  cff::append_int5(top_dict, static_cast<int32_t>(adobe_sid + 1));
  cff::append_int5(top_dict, 0);
  cff::append_op(top_dict, cff::kRosOp);
  for (const DictEntry& e : *top) {
    if (!dropped_from_top(e.op)) append(top_dict, top_bytes->subspan(e.from, e.to - e.from));
  }
  cff::append_int5(top_dict, glyphs);
  cff::append_op(top_dict, cff::kCidCountOp);
  // Remembers where the placeholder's first byte lies, for patch_int5 later; the three positions
  // below do the same.
  const size_t charset_op = top_dict.size();
  cff::append_int5(top_dict, 0);
  cff::append_op(top_dict, cff::kCharsetOp);
  const size_t fd_select_op = top_dict.size();
  cff::append_int5(top_dict, 0);
  cff::append_op(top_dict, cff::kFdSelectOp);
  const size_t char_strings_op = top_dict.size();
  cff::append_int5(top_dict, 0);
  cff::append_op(top_dict, cff::kCharStringsOp);
  const size_t fd_array_op = top_dict.size();
  cff::append_int5(top_dict, 0);
  cff::append_op(top_dict, cff::kFdArrayOp);

  // Glyph g has CID g: one range from glyph 1 on. Every glyph takes Font DICT 0.
  std::vector<uint8_t> charset;
  if (glyphs > 1) {
    // A format 2 range holds its first CID and how many follow it; glyph 0 is implied. For 300
    // glyphs, 298 follow CID 1, which reaches CID 299. A single glyph would wrap this subtraction,
    // hence the other branch.
    const uint16_t left = static_cast<uint16_t>(glyphs - 2);
    charset = {2, 0, 1, static_cast<uint8_t>(left >> 8), static_cast<uint8_t>(left & 0xFF)};
  } else {
    charset = {0};
  }
  // Format 3 with one range: it starts at glyph 0, selects Font DICT 0 and ends at the glyph
  // count.
  const std::vector<uint8_t> fd_select = {3, 0, 1, 0, 0, 0, static_cast<uint8_t>(glyphs >> 8),
                                          static_cast<uint8_t>(glyphs & 0xFF)};

  const std::vector<uint8_t> header = {1, 0, 4, 4};
  // Offsets inside an index are relative to the index itself, so its bytes can move unchanged.
  const Bytes name_index = cff::index_bytes(in, *names);
  // Measured while the offsets are still zero; patching keeps this size, and the index is written
  // again with the real values.
  const size_t top_index_size = cff::write_index({Bytes(top_dict)}).size();
  const std::vector<uint8_t> string_index = cff::write_index(string_entries);
  const Bytes global_subr_index = cff::index_bytes(in, *global_subrs);
  const Bytes char_string_index = cff::index_bytes(in, *char_strings);
  // Each position is the one before plus that table's length, so this order must match the order
  // of the appends at the end.
  const size_t charset_at = header.size() + name_index.size() + top_index_size + string_index.size() +
                            global_subr_index.size();
  const size_t fd_select_at = charset_at + charset.size();
  const size_t char_strings_out = fd_select_at + fd_select.size();
  const size_t fd_array_at = char_strings_out + char_string_index.size();
  std::vector<uint8_t> font_dict;
  cff::append_int5(font_dict, 0);
  cff::append_int5(font_dict, 0);
  cff::append_op(font_dict, cff::kPrivateOp);
  const size_t private_at = fd_array_at + cff::write_index({Bytes(font_dict)}).size();
  // This is the largest position to be patched in, so one check covers them all.
  if (private_at + private_dict.size() > 0x7FFFFFFF) return std::nullopt;
  patch_int5(font_dict, 0, private_dict.size());
  // The offset follows the five bytes of the size operand.
  patch_int5(font_dict, 5, private_at);
  patch_int5(top_dict, charset_op, charset_at);
  patch_int5(top_dict, fd_select_op, fd_select_at);
  patch_int5(top_dict, char_strings_op, char_strings_out);
  patch_int5(top_dict, fd_array_op, fd_array_at);

  std::vector<uint8_t> out;
  out.reserve(in.size() + 64);
  append(out, header);
  append(out, name_index);
  append(out, cff::write_index({Bytes(top_dict)}));
  append(out, string_index);
  append(out, global_subr_index);
  append(out, charset);
  append(out, fd_select);
  append(out, char_string_index);
  append(out, cff::write_index({Bytes(font_dict)}));
  append(out, private_dict);
  // Nothing may come between the Private DICT and these subroutines, because its Subrs operand
  // points just past its own end.
  if (local_subrs) append(out, cff::index_bytes(in, *local_subrs));
  return out;
}

}  // namespace vellumdex::pdf
