// A name-keyed CFF program rewritten CID-keyed: each glyph's CID is its id, and its outlines, subroutines and
// hints are the program's own.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/cff_parts.h"
#include "core/cff_program.h"
#include "core/cff_program_check.h"
#include "core/font_face.h"
#include "pdf/cff_cid_keyed.h"
#include "pdf_fonts_test_support.h"

namespace vellumdex::pdf {
namespace {

namespace cff = font::cff;
using Bytes = std::vector<uint8_t>;

// Holds copies of the tables rather than their offsets, so two programs that lay them out
// differently can still be compared. local_subrs stays empty when the Private DICT has no Subrs
// entry.
struct Parts {
  std::vector<cff::DictEntry> top;
  Bytes char_strings;
  Bytes global_subrs;
  std::vector<cff::DictEntry> private_dict;
  Bytes local_subrs;
};

// The parts of a program that the rewrite keeps, found as a reader finds them (through the Font DICT of a
// CID-keyed one).
Parts parts_of(std::span<const uint8_t> p) {
  // Results are dereferenced unchecked, so the program must be well formed and have CharStrings
  // and Private entries.
  Parts out;
  // Byte 2 of a CFF header is the header's size, which is where the Name INDEX begins. The Top
  // DICT, String and Global Subr INDEXes follow back to back, so each is found from the end of the
  // one before; the strings are read only for that end.
  const auto names = cff::read_index(p, p[2]);
  const auto tops = cff::read_index(p, names->end);
  out.top = *cff::read_dict(*cff::index_entry(p, *tops, 0));
  const auto strings = cff::read_index(p, tops->end);
  const auto global = cff::read_index(p, strings->end);
  const auto g = cff::index_bytes(p, *global);
  out.global_subrs.assign(g.begin(), g.end());
  const auto cs = cff::read_index(p, static_cast<size_t>(cff::find_entry(out.top, cff::kCharStringsOp)->operands[0]));
  const auto c = cff::index_bytes(p, *cs);
  out.char_strings.assign(c.begin(), c.end());
  // The Private entry sits in the Top DICT of a name-keyed program but in a Font DICT of a
  // CID-keyed one. Only the first Font DICT is looked at.
  std::vector<cff::DictEntry> holder = out.top;
  if (const cff::DictEntry* fd_array = cff::find_entry(out.top, cff::kFdArrayOp)) {
    const auto fds = cff::read_index(p, static_cast<size_t>(fd_array->operands[0]));
    holder = *cff::read_dict(*cff::index_entry(p, *fds, 0));
  }
  const cff::DictEntry* priv = cff::find_entry(holder, cff::kPrivateOp);
  // Private has two operands, the size first and then the offset from the start of the program.
  const auto size = static_cast<size_t>(priv->operands[0]), at = static_cast<size_t>(priv->operands[1]);
  out.private_dict = *cff::read_dict(p.subspan(at, size));
  if (const cff::DictEntry* subrs = cff::find_entry(out.private_dict, cff::kSubrsOp)) {
    // Subrs counts from the start of the Private DICT, unlike the other offsets here: a DICT at
    // 1000 with Subrs 50 puts the subroutines at 1050.
    const auto local = cff::read_index(p, at + static_cast<size_t>(subrs->operands[0]));
    const auto l = cff::index_bytes(p, *local);
    out.local_subrs.assign(l.begin(), l.end());
  }
  return out;
}

TEST(CidKeyedCff, NameKeyedProgramGetsCidsEqualToItsGlyphIds) {
  const Bytes file = test::read_bytes(test::font_path("latin_modern.otf"));
  const auto face = font::FontFace::parse(file);
  ASSERT_TRUE(face);
  const std::span<const uint8_t> name_keyed = face->table(font::sfnt_tag("CFF "));
  const std::optional<Bytes> cid_keyed = cid_keyed_cff_program(name_keyed);
  ASSERT_TRUE(cid_keyed);
  EXPECT_EQ(font::cff_program_fault(*cid_keyed), std::nullopt);
  const auto facts = font::read_cff_program_facts(*cid_keyed);
  ASSERT_TRUE(facts);
  EXPECT_TRUE(facts->cid_keyed);
  EXPECT_EQ(facts->glyph_count, face->glyph_count());
  for (uint16_t g = 0; g < facts->glyph_count; ++g) EXPECT_EQ(font::cff_cid_of_glyph(*facts, g), g);

  const Parts before = parts_of(name_keyed), after = parts_of(*cid_keyed);
  EXPECT_EQ(after.char_strings, before.char_strings);
  EXPECT_EQ(after.global_subrs, before.global_subrs);
  // Without subroutines in the fixture the next comparison would pass on two empty vectors.
  ASSERT_FALSE(before.local_subrs.empty()) << "the fixture keeps its subroutines";
  EXPECT_EQ(after.local_subrs, before.local_subrs);
  ASSERT_EQ(after.private_dict.size(), before.private_dict.size());
  for (size_t i = 0; i < before.private_dict.size(); ++i) {
    EXPECT_EQ(after.private_dict[i].op, before.private_dict[i].op);
    // The Subrs operand is an offset that may differ with the layout; the subroutines it leads to
    // were compared above. Its place among the entries is still checked.
    if (before.private_dict[i].op != cff::kSubrsOp) {
      EXPECT_EQ(after.private_dict[i].operands, before.private_dict[i].operands);
    }
  }
  // ROS comes first; the name-keyed entries that still hold (the font's names, bounding box) are kept.
  EXPECT_EQ(after.top.front().op, cff::kRosOp);
  for (const cff::DictEntry& e : before.top) {
    // These three depend on the layout or the keying: the charset now gives CIDs, the CharStrings
    // offset can move, and Private is reached through the Font DICT.
    if (e.op == cff::kCharsetOp || e.op == cff::kCharStringsOp || e.op == cff::kPrivateOp) continue;
    // Looked up by operator, so the order of the kept entries may change but their operands may
    // not.
    const cff::DictEntry* kept = cff::find_entry(after.top, e.op);
    ASSERT_NE(kept, nullptr) << e.op;
    EXPECT_EQ(kept->operands, e.operands) << e.op;
  }
  const cff::DictEntry* count = cff::find_entry(after.top, cff::kCidCountOp);
  ASSERT_NE(count, nullptr);
  // The CIDs run from 0 to the glyph count less one, so the CID count equals the glyph count.
  EXPECT_EQ(count->operands, std::vector<double>{double(face->glyph_count())});
}

TEST(CidKeyedCff, OtherProgramsAreNotRewritten) {
  const Bytes file = test::read_bytes(test::font_path("cjk_cid.otf"));
  const auto face = font::FontFace::parse(file);
  ASSERT_TRUE(face);
  EXPECT_FALSE(cid_keyed_cff_program(face->table(font::sfnt_tag("CFF ")))) << "already CID-keyed";
  // A header followed by an INDEX count of 65535 with no data behind it: the rewrite must give no
  // result rather than read past the end.
  EXPECT_FALSE(cid_keyed_cff_program(Bytes{1, 0, 4, 1, 0xFF, 0xFF}));
  EXPECT_FALSE(cid_keyed_cff_program(Bytes{}));
}

}  // namespace
}  // namespace vellumdex::pdf
