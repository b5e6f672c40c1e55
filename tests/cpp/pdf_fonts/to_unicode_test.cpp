/*
 * Checks the exact text of the CMap built from a map of glyph ids to UTF-8 strings: the fixed
 * frame around the entries, their hex form, and their split into counted blocks.
 */
#include "pdf/to_unicode.h"

#include <gtest/gtest.h>

namespace vellumdex::pdf {
namespace {

size_t count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(ToUnicode, EmptyMapHasHeadAndTailOnly) {
  EXPECT_EQ(to_unicode_cmap({}),
            "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\n"
            "endcodespacerange\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
}

TEST(ToUnicode, EntriesInUtf16WithSurrogatePairs) {
  // The ids are given out of order and come out ascending, as std::map sorts its keys. U+1F600
  // less 0x10000 is 0xF600, whose upper and lower ten bits give D83D and DE00.
  const std::string cmap = to_unicode_cmap({{0x1F, "fi"}, {3, "A"}, {0xABCD, "\U0001F600"}, {7, "\u00E9"}});
  EXPECT_NE(cmap.find("endcodespacerange\n4 beginbfchar\n<0003> <0041>\n<0007> <00E9>\n<001F> <00660069>\n"
                      "<ABCD> <D83DDE00>\nendbfchar\nendcmap\n"),
            std::string::npos);
}

TEST(ToUnicode, BlocksOfAtMostOneHundred) {
  std::map<uint16_t, std::string> glyphs;
  // 250 ids fill blocks of 100, 100 and 50, the short one last.
  for (uint16_t g = 1; g <= 250; ++g) glyphs[g] = "x";
  const std::string cmap = to_unicode_cmap(glyphs);
  EXPECT_EQ(count(cmap, "100 beginbfchar\n"), 2u);
  EXPECT_EQ(count(cmap, "50 beginbfchar\n"), 1u);
  EXPECT_EQ(count(cmap, "endbfchar\n"), 3u);
  EXPECT_LT(cmap.find("100 beginbfchar"), cmap.find("50 beginbfchar"));
  // The second block starts at the 101st glyph.
  EXPECT_NE(cmap.find("endbfchar\n100 beginbfchar\n<0065> <0078>\n"), std::string::npos);
}

}  // namespace
}  // namespace vellumdex::pdf
