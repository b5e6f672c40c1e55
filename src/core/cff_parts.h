#pragma once
// The building blocks of a CFF (version 1) program, read bounds-checked: INDEXes (a count, offsets and the data
// they cut) and DICTs (operands followed by an operator). The program reader and the writers that rebuild a
// program from its parts share them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vellumdex::font::cff {

using Bytes = std::span<const uint8_t>;

// Where an INDEX lies and how its entries are cut.
struct Index {
  uint16_t count = 0;
  size_t at = 0;          // the first byte of the INDEX (its count)
  size_t data_base = 0;   // offsets count from here (the byte before the first entry)
  size_t end = 0;         // the byte after the INDEX
  uint8_t off_size = 0;
  size_t offsets_at = 0;
};

// The INDEX at `at`; none when it does not lie wholly inside the bytes or its offset size is not 1 to 4, with
// what is wrong in `why` (when given), as "claims 65535 entries, past the end of the table".
std::optional<Index> read_index(Bytes b, size_t at, std::string* why = nullptr);

// The bytes of entry i; none for an entry past the count or whose offsets are out of order or outside the INDEX.
std::optional<Bytes> index_entry(Bytes b, const Index& index, uint16_t i);

// The bytes of the whole INDEX.
inline Bytes index_bytes(Bytes b, const Index& index) { return b.subspan(index.at, index.end - index.at); }

// DICT operators read by this engine; escaped ones (12 x) are 1200 + x.
enum Op : int {
  kCharsetOp = 15,
  kEncodingOp = 16,
  kCharStringsOp = 17,
  kPrivateOp = 18,
  kSubrsOp = 19,
  kFontMatrixOp = 1207,
  kSyntheticBaseOp = 1220,
  kRosOp = 1230,
  kCidFontVersionOp = 1231,
  kCidFontRevisionOp = 1232,
  kCidFontTypeOp = 1233,
  kCidCountOp = 1234,
  kUidBaseOp = 1235,
  kFdArrayOp = 1236,
  kFdSelectOp = 1237,
  kFontNameOp = 1238,
};

// One DICT entry: the operator, its operands, and the bytes of both in the DICT (operands first).
struct DictEntry {
  int op = 0;
  std::vector<double> operands;
  size_t from = 0;
  size_t to = 0;
};

// The entries of a DICT in order; none for a reserved byte or an operand or operator cut off at the end. A DICT
// operator takes at most 48 operands; more are malformed, and the extra values are dropped.
std::optional<std::vector<DictEntry>> read_dict(Bytes dict);

// The entry of the operator (the last, should it repeat), or null.
const DictEntry* find_entry(const std::vector<DictEntry>& dict, int op);

// An offset operand as a position in bytes of the size, when it is a whole number inside them.
std::optional<size_t> offset_operand(double v, size_t size);

// Writers: an INDEX of the entries (the smallest offset size that holds them); a DICT integer operand in its
// five-byte form, whose size does not depend on the value.
std::vector<uint8_t> write_index(const std::vector<Bytes>& entries);
void append_int5(std::vector<uint8_t>& out, int32_t v);
void append_op(std::vector<uint8_t>& out, int op);

}  // namespace vellumdex::font::cff
