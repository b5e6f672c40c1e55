// Text cut to one PDF string's worth, and the parent tree split into leaves past a PDF/A-1 array's worth of pages.
#include <gtest/gtest.h>

#include "pdf/parent_tree.h"
#include "pdf/pdf_string_limit.h"

namespace vellumdex::pdf::test {
namespace {

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(PdfStringLimit, CutAtACharacterBoundaryToWhatOneStringHolds) {
  const std::string grin = "\xF0\x9F\x98\x80";  // two UTF-16 units
  struct Case {
    std::string text;
    std::optional<std::string> cut;
  };
  const std::vector<Case> cases = {
      // Printable ASCII is a literal string: a byte per character.
      {std::string(32767, 'a'), std::nullopt},
      {std::string(32768, 'a'), std::string(32767, 'a')},
      // Anything else is UTF-16 after a byte order mark: 16382 units.
      {repeat("\xC3\xA9", 16382), std::nullopt},
      {repeat("\xC3\xA9", 16383), repeat("\xC3\xA9", 16382)},
      {std::string(16380, 'a') + "\n\x01", std::nullopt},
      {"\x01" + std::string(32767, 'a'), "\x01" + std::string(16381, 'a')},
      // A pair of units is kept whole or left out whole.
      {repeat(grin, 8191), std::nullopt},
      {"a" + repeat(grin, 8191), "a" + repeat(grin, 8190)},
  };
  for (const Case& c : cases) EXPECT_EQ(cut_to_pdf_string_limit(c.text), c.cut) << c.text.size();
  for (const PdfProfile p : {PdfProfile::Pdfa1b, PdfProfile::Pdfa2a, PdfProfile::Pdfa3u}) {
    EXPECT_TRUE(caps_implementation_limits(p));
  }
  for (const PdfProfile p : {PdfProfile::None, PdfProfile::Pdfa4, PdfProfile::Pdfua1, PdfProfile::Pdfx4}) {
    EXPECT_FALSE(caps_implementation_limits(p));
  }
  std::string text(40000, 'a');
  EXPECT_FALSE(limit_pdf_string(text, "title", PdfProfile::Pdfua1));
  EXPECT_EQ(text.size(), 40000u);
}

TEST(ParentTree, FlatUpToALeafOfPagesThenSplitIntoLeaves) {
  std::vector<std::vector<uint64_t>> slots = {{10, 0}, {}, {11}};
  EXPECT_EQ(parent_tree_objects(slots, {}, 5, 6),
            (std::vector<std::pair<uint64_t, std::string>>{{5, "<< /Nums [0 [10 0 R null] 1 [] 2 [11 0 R]] >>"}}));
  for (const auto& [pages, leaves] : std::vector<std::pair<size_t, size_t>>{{2048, 0}, {2049, 2}, {6145, 4}}) {
    EXPECT_EQ(parent_tree_leaf_count(pages), leaves) << pages;
  }
  slots.assign(kParentTreeLeafPages + 1, {});
  slots.back() = {7};
  const auto objects = parent_tree_objects(slots, {}, 5, 100);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0], (std::pair<uint64_t, std::string>{5, "<< /Kids [100 0 R 101 0 R] >>"}));
  EXPECT_EQ(objects[1].first, 100u);
  EXPECT_TRUE(objects[1].second.starts_with("<< /Limits [0 2047] /Nums [0 [] 1 [] "));
  EXPECT_EQ(objects[2], (std::pair<uint64_t, std::string>{101, "<< /Limits [2048 2048] /Nums [2048 [7 0 R]] >>"}));
}

}  // namespace
}  // namespace vellumdex::pdf::test
