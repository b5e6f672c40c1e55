// Reading a CFF program's facts: CID-keyed or not, the glyph count, each glyph's CID through the three charset
// formats, and the units per em; malformed programs read as none. And what in a program keeps it from being read
// whole, as a viewer reads it once embedded.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/cff_program.h"
#include "core/cff_program_check.h"
#include "core/font_face.h"
#include "font_test_support.h"
#include "../common/test_paths.h"

namespace vellumdex::font {
namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v & 0xFF));
}

// An INDEX of the entries with one-byte offsets.
Bytes index_of(const std::vector<Bytes>& entries) {
  Bytes b;
  put16(b, static_cast<uint32_t>(entries.size()));
  if (entries.empty()) return b;
  b.push_back(1);
  uint32_t offset = 1;
  b.push_back(static_cast<uint8_t>(offset));
  for (const Bytes& e : entries) {
    offset += static_cast<uint32_t>(e.size());
    b.push_back(static_cast<uint8_t>(offset));
  }
  for (const Bytes& e : entries) b.insert(b.end(), e.begin(), e.end());
  return b;
}

// A DICT operand as a five-byte integer, so offsets do not change the DICT's size.
void operand(Bytes& dict, int32_t v) {
  dict.push_back(29);
  for (int shift = 24; shift >= 0; shift -= 8) dict.push_back(static_cast<uint8_t>(uint32_t(v) >> shift));
}

struct Program {
  bool cid_keyed = true;
  size_t glyphs = 4;
  Bytes charset = {};         // appended after the CharStrings INDEX; empty: no charset operator
  Bytes font_matrix = {};     // the FontMatrix operands as DICT bytes, with its operator; empty: none
  bool truncate_charset = false;
  // CID-keyed programs: the FDSelect (format 3, one range of font 0 by default) and the FDArray's Font DICT
  // (a Private DICT of no bytes by default), appended after the charset; empty: no such operator.
  Bytes fd_select = {3, 0, 1, 0, 0, 0, 0, 0};
  Bytes font_dict = {139, 139, 18};
  Bytes top_extra = {};  // more top DICT entries
};

// Header, name INDEX, top DICT INDEX (ROS, FontMatrix, FDSelect, FDArray, charset, CharStrings), empty string and
// global subroutine INDEXes, CharStrings INDEX of "endchar" glyphs, then the FDSelect, the FDArray and the charset.
Bytes build(const Program& p) {
  Bytes top;
  if (p.cid_keyed) {
    top.insert(top.end(), {139, 139, 139, 12, 30});  // ROS 0 0 0
  }
  top.insert(top.end(), p.font_matrix.begin(), p.font_matrix.end());
  top.insert(top.end(), p.top_extra.begin(), p.top_extra.end());
  const bool fds = p.cid_keyed && !p.fd_select.empty();
  const size_t fd_select_op = top.size();
  const size_t fd_array_op = top.size() + 7;
  if (fds) {
    operand(top, 0);
    top.insert(top.end(), {12, 37});
    operand(top, 0);
    top.insert(top.end(), {12, 36});
  }
  const size_t charset_op = top.size();
  if (!p.charset.empty()) {
    operand(top, 0);
    top.push_back(15);
  }
  const size_t strings_op = top.size();
  operand(top, 0);
  top.push_back(17);

  const Bytes header = {1, 0, 4, 1};
  const Bytes names = index_of({Bytes{'T'}});
  const size_t top_index_size = index_of({top}).size();
  const Bytes empty_index = index_of({});
  const size_t char_strings_at = header.size() + names.size() + top_index_size + 2 * empty_index.size();
  const Bytes char_strings = index_of(std::vector<Bytes>(p.glyphs, Bytes{14}));
  Bytes fd_select = p.fd_select;
  if (fd_select.size() == 8 && fd_select[0] == 3) {  // one range: its sentinel is the glyph count
    fd_select[6] = static_cast<uint8_t>(p.glyphs >> 8);
    fd_select[7] = static_cast<uint8_t>(p.glyphs & 0xFF);
  }
  const Bytes fd_array = fds ? index_of({p.font_dict}) : Bytes{};
  if (!fds) fd_select.clear();
  const size_t fd_select_at = char_strings_at + char_strings.size();
  const size_t charset_at = fd_select_at + fd_select.size() + fd_array.size();
  auto patch = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) top[at + 1 + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  if (!p.charset.empty()) patch(charset_op, static_cast<uint32_t>(charset_at));
  patch(strings_op, static_cast<uint32_t>(char_strings_at));
  if (fds) {
    patch(fd_select_op, static_cast<uint32_t>(fd_select_at));
    patch(fd_array_op, static_cast<uint32_t>(fd_select_at + fd_select.size()));
  }

  Bytes out = header;
  out.insert(out.end(), names.begin(), names.end());
  const Bytes top_index = index_of({top});
  out.insert(out.end(), top_index.begin(), top_index.end());
  out.insert(out.end(), empty_index.begin(), empty_index.end());
  out.insert(out.end(), empty_index.begin(), empty_index.end());
  for (const Bytes* part : std::initializer_list<const Bytes*>{&char_strings, &fd_select, &fd_array, &p.charset}) {
    out.insert(out.end(), part->begin(), part->end());
  }
  if (p.truncate_charset) out.resize(out.size() - 1);
  return out;
}

TEST(CffProgram, CidsOfGlyphsThroughEachCharsetFormat) {
  struct Case {
    const char* what;
    Program program;
    bool cid_keyed;
    std::vector<uint16_t> cids;  // per glyph; empty for a program that is not CID-keyed
  };
  // Glyphs 1-3 have CIDs 7, 8 and 300.
  const std::vector<Case> cases = {
      {"format 0", {true, 4, {0, 0, 7, 0, 8, 1, 44}}, true, {0, 7, 8, 300}},
      {"format 1", {true, 4, {1, 0, 7, 1, 1, 44, 0}}, true, {0, 7, 8, 300}},
      {"format 2", {true, 4, {2, 0, 7, 0, 1, 1, 44, 0, 0}}, true, {0, 7, 8, 300}},
      // A range longer than the glyphs left stops at the last glyph.
      {"format 2, one long range", {true, 4, {2, 0, 1, 0xFF, 0xFF}}, true, {0, 1, 2, 3}},
      // Data that runs out leaves the rest at CID 0.
      {"format 0, cut short", {true, 4, {0, 0, 7, 0, 8, 1, 44}, {}, true}, true, {0, 7, 8, 0}},
      {"unknown format", {true, 3, {9, 0, 1}}, true, {0, 0, 0}},
      {"CID-keyed without charset", {true, 3, {}}, true, {0, 0, 0}},
      {"name-keyed", {false, 5, {0, 0, 7, 0, 8, 1, 44, 0, 1}}, false, {}},
  };
  for (const Case& c : cases) {
    const Bytes cff = build(c.program);
    const std::optional<CffProgramFacts> facts = read_cff_program_facts(cff);
    ASSERT_TRUE(facts) << c.what;
    EXPECT_EQ(facts->cid_keyed, c.cid_keyed) << c.what;
    EXPECT_EQ(facts->glyph_count, c.program.glyphs) << c.what;
    EXPECT_EQ(facts->cid_of_glyph, c.cids) << c.what;
    EXPECT_EQ(facts->units_per_em, 1000) << c.what;
  }
}

TEST(CffProgram, GlyphsOfCidsAndWhetherTheyAreTheIds) {
  const std::optional<CffProgramFacts> subset = read_cff_program_facts(build({true, 4, {1, 0, 7, 1, 1, 44, 0}}));
  ASSERT_TRUE(subset);
  EXPECT_FALSE(cff_cids_are_glyph_ids(*subset));
  EXPECT_EQ(cff_cid_of_glyph(*subset, 3), 300);
  EXPECT_EQ(cff_cid_of_glyph(*subset, 4), 0) << "past the glyphs";
  const std::vector<uint16_t> glyphs = cff_glyph_of_cid(*subset);
  ASSERT_EQ(glyphs.size(), 301u);
  EXPECT_EQ(glyphs[7], 1);
  EXPECT_EQ(glyphs[300], 3);
  EXPECT_EQ(glyphs[9], 0) << "a CID no glyph has";

  const std::optional<CffProgramFacts> whole = read_cff_program_facts(build({true, 4, {2, 0, 1, 0, 2}}));
  ASSERT_TRUE(whole);
  EXPECT_TRUE(cff_cids_are_glyph_ids(*whole));
  const std::optional<CffProgramFacts> named = read_cff_program_facts(build({false, 4, {}}));
  ASSERT_TRUE(named);
  EXPECT_TRUE(cff_cids_are_glyph_ids(*named));
  EXPECT_EQ(cff_cid_of_glyph(*named, 2), 2);
  EXPECT_TRUE(cff_glyph_of_cid(*named).empty());
}

TEST(CffProgram, UnitsPerEmFromTheFontMatrix) {
  // [0.0005 0 0 0.0005 0 0]: a real "0.0005" is the nibbles 0 a 0 0 0 5 f.
  const Bytes half_thousandth = {30, 0x0a, 0x00, 0x05, 0xff};
  Bytes matrix;
  for (int i = 0; i < 6; ++i) {
    if (i == 0 || i == 3) matrix.insert(matrix.end(), half_thousandth.begin(), half_thousandth.end());
    else matrix.push_back(139);
  }
  matrix.insert(matrix.end(), {12, 7});
  const std::optional<CffProgramFacts> facts = read_cff_program_facts(build({false, 2, {}, matrix}));
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->units_per_em, 2000);
  // A matrix scale that is no plausible em keeps 1000.
  const std::optional<CffProgramFacts> odd =
      read_cff_program_facts(build({false, 2, {}, {140, 139, 139, 140, 139, 139, 12, 7}}));
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->units_per_em, 1000);
}

TEST(CffProgram, MalformedProgramsReadAsNone) {
  const Bytes good = build({true, 4, {2, 0, 1, 0, 2}});
  Bytes version2 = good;
  version2[0] = 2;
  EXPECT_FALSE(read_cff_program_facts(version2)) << "CFF2 is another format";
  EXPECT_FALSE(read_cff_program_facts(Bytes(good.begin(), good.begin() + 20))) << "cut inside the CharStrings";
  EXPECT_FALSE(read_cff_program_facts(Bytes{1, 0, 4}));
  EXPECT_FALSE(read_cff_program_facts(Bytes{}));
  Bytes reserved_byte = good;
  reserved_byte[15] = 255;  // the top DICT's first byte
  EXPECT_FALSE(read_cff_program_facts(reserved_byte));
}

TEST(CffProgram, FaultsThatKeepAProgramFromBeingReadWhole) {
  struct Case {
    const char* what;
    Bytes cff;
    std::optional<std::string> fault;
  };
  const Bytes whole_charset = {2, 0, 1, 0, 2};  // glyphs 1-3 have CIDs 1-3
  auto with = [&](Program p) { return build(p); };
  auto patched = [](Bytes b, size_t at, std::initializer_list<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  const Bytes good = with({true, 4, whole_charset});
  // The CharStrings INDEX starts after the header (4 bytes), the name INDEX (6), the top DICT INDEX (36) and the two
  // empty INDEXes (4).
  const size_t char_strings_at = 50;
  const std::vector<Case> cases = {
      {"whole CID-keyed program", good, std::nullopt},
      {"name-keyed program", with({false, 4, {}}), std::nullopt},
      {"CFF2", patched(good, 0, {2}), "it is of CFF version 2 (only version 1 is read)"},
      {"Name INDEX count 65535", patched(good, 4, {0xFF, 0xFF}),
       "the Name INDEX claims 65535 entries, past the end of the table"},
      {"CharStrings offset size 5", patched(good, char_strings_at + 2, {5}),
       "the CharStrings INDEX has offsets of 5 bytes (1 to 4 are allowed)"},
      {"CharStrings count 65535", patched(good, char_strings_at, {0xFF, 0xFF}),
       "the CharStrings INDEX claims 65535 entries, past the end of the table"},
      {"no glyph", with({false, 0, {}}), "the CharStrings INDEX holds no glyph"},
      {"charset format 7", with({true, 4, {7, 0, 1, 0, 2}}), "the charset is of format 7 (0, 1 and 2 are defined)"},
      {"charset cut short", with({true, 4, {0, 0, 7, 0, 8, 1, 44}, {}, true}),
       "the charset runs past the end of the table"},
      {"range from CID 65534 past CID 65535", with({true, 4, {2, 0xFF, 0xFE, 0, 16}}),
       "a charset range runs past CID 65535"},
      // CIDs run to 65535: ranges as fontTools writes a CJK subset's alternates (65158 ...) read whole.
      {"ranges from CID 65158 and 65535", with({true, 4, {1, 0xFE, 0x86, 1, 0xFF, 0xFF, 0}}), std::nullopt},
      {"range ending at CID 65535", with({true, 4, {2, 0xFF, 0xFD, 0, 2}}), std::nullopt},
      {"format 0 up to CID 65535", with({true, 4, {0, 0xFD, 0xE8, 0xFE, 0x86, 0xFF, 0xFF}}), std::nullopt},
      {"range longer than the glyphs left", with({true, 4, {2, 0, 1, 0x10, 0}}), std::nullopt},
      {"a glyph of CID 0", with({true, 4, {0, 0, 7, 0, 0, 1, 44}}),
       "the charset gives glyph 2 CID 0, which is the missing glyph's"},
      {"CID-keyed without charset", with({true, 4, {}}), "the program is CID-keyed but has no charset"},
      {"no FDArray or FDSelect", with({true, 4, whole_charset, {}, false, {}}),
       "the program is CID-keyed but its FDArray is missing or outside the table"},
      {"FDSelect format 5", with({true, 4, whole_charset, {}, false, {5, 0, 0, 0, 0}}),
       "the FDSelect is of format 5 (0 and 3 are defined)"},
      // FDSelects of format 3: ranges from glyph 0 up to the sentinel, in order, of fonts the FDArray holds.
      {"two FDSelect ranges", with({true, 4, whole_charset, {}, false, {3, 0, 2, 0, 0, 0, 0, 2, 0, 0, 4}}),
       std::nullopt},
      {"FDSelect ranges backwards", with({true, 4, whole_charset, {}, false, {3, 0, 2, 0, 2, 0, 0, 1, 0, 0, 4}}),
       "the FDSelect's ranges run backwards or past the 4 glyphs"},
      {"FDSelect past the glyphs", with({true, 4, whole_charset, {}, false, {3, 0, 2, 0, 0, 0, 0, 2, 0, 0, 9}}),
       "the FDSelect's ranges run backwards or past the 4 glyphs"},
      {"FDSelect font past the FDArray", with({true, 4, whole_charset, {}, false, {3, 0, 1, 0, 0, 1, 0, 0}}),
       "the FDSelect gives glyph 0 font 1, but the FDArray holds 1"},
      {"FDSelect format 0 font past the FDArray", with({true, 4, whole_charset, {}, false, {0, 0, 0, 2, 0}}),
       "the FDSelect gives glyph 2 font 2, but the FDArray holds 1"},
      // An entry that places a part given more operands than it takes: readers take different ones.
      {"Encoding with two operands", with({false, 4, {}, {}, false, {}, {}, {139, 139, 16}}),
       "the Top DICT gives its Encoding entry 2 operands (1 is defined)"},
      {"Private with three operands", with({true, 4, whole_charset, {}, false, {3, 0, 1, 0, 0, 0, 0, 0},
                                           {139, 139, 139, 18}}),
       "font 0 of the FDArray gives its Private entry 3 operands (2 are defined)"},
      {"Private DICT past the end",
       with({true, 4, whole_charset, {}, false, {3, 0, 1, 0, 0, 0, 0, 0}, {149, 247, 0, 18}}),
       "the Private DICT of font 0 of the FDArray lies outside the table"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cff_program_fault(c.cff), c.fault) << c.what;
  }
}

TEST(CffProgram, SubsetOfACjkFontKeepsItsCids) {
  const std::vector<uint8_t> bytes = testing::read_bytes(std::string(VD_TEST_DATA) + "/pdf_fonts/cjk_cid.otf");
  const std::optional<FontFace> face = FontFace::parse(bytes);
  ASSERT_TRUE(face);
  const std::optional<CffProgramFacts> facts = read_cff_program_facts(face->table(sfnt_tag("CFF ")));
  ASSERT_TRUE(facts);
  EXPECT_TRUE(facts->cid_keyed);
  EXPECT_EQ(facts->glyph_count, face->glyph_count());
  // .notdef, the space, "?", "a": CIDs 0, 1, 32, 66 at glyphs 0 to 3.
  ASSERT_GE(facts->cid_of_glyph.size(), 4u);
  EXPECT_EQ(std::vector<uint16_t>(facts->cid_of_glyph.begin(), facts->cid_of_glyph.begin() + 4),
            (std::vector<uint16_t>{0, 1, 32, 66}));
  EXPECT_FALSE(cff_cids_are_glyph_ids(*facts));
}

}  // namespace
}  // namespace vellumdex::font
