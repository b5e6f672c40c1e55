/*
 * Pulls each face out of a crafted two-face font collection and checks that the result stands
 * alone as a font, with its own name, glyphs and whole-file checksum. Bad indexes, cut or altered
 * bytes and a plain font must give an empty optional instead.
 */
#include "pdf/sfnt_collection.h"

#include <gtest/gtest.h>

#include "core/font.h"
#include "pdf_fonts_test_support.h"

namespace vellumdex::pdf::test {
namespace {

// Adds the bytes as big-endian 32-bit words, wrapping modulo 2^32; a short last word is filled
// with zeros, so 00 01 00 00 02 gives 0x00010000 + 0x02000000 = 0x02010000.
uint32_t file_checksum(const std::vector<uint8_t>& b) {
  uint32_t sum = 0;
  for (size_t i = 0; i < b.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < b.size() ? b[i + k] : 0);
    sum += word;
  }
  return sum;
}

TEST(SfntCollection, EachFaceBecomesAStandaloneFont) {
  const std::vector<uint8_t> ttc = read_bytes(font_path("collection.ttc"));
  ASSERT_TRUE(is_font_collection(ttc));
  EXPECT_FALSE(is_font_collection(read_bytes(font_path("shaped.ttf"))));
  const std::vector<std::pair<uint32_t, std::string>> faces = {{0, "ShapedTest-Regular"}, {1, "OtherFace-Regular"}};
  for (const auto& [index, name] : faces) {
    std::optional<std::vector<uint8_t>> face = extract_collection_face(ttc, index);
    ASSERT_TRUE(face) << index;
    EXPECT_FALSE(is_font_collection(*face));
    EXPECT_EQ(face->size() % 4, 0u);
    // The head table's adjustment makes the whole file sum to the sfnt magic.
    EXPECT_EQ(file_checksum(*face), 0xB1B0AFBAu) << index;
    EXPECT_EQ(font::font_primary_name_from_bytes(*face, std::nullopt), name);
    const std::optional<font::FontFace> parsed = font::FontFace::parse(*face);
    ASSERT_TRUE(parsed);
    EXPECT_GT(parsed->glyph_count(), 0);
  }
  // The first face keeps the glyph count of the font it was made from.
  const std::vector<uint8_t> shaped = read_bytes(font_path("shaped.ttf"));
  // Dereferenced unchecked because the loop above has already asserted that face 0 extracts.
  const std::vector<uint8_t> face0 = *extract_collection_face(ttc, 0);
  EXPECT_EQ(font::FontFace::parse(face0)->glyph_count(), font::FontFace::parse(shaped)->glyph_count());
}

TEST(SfntCollection, DamagedCollectionsGiveNothing) {
  const std::vector<uint8_t> ttc = read_bytes(font_path("collection.ttc"));
  EXPECT_FALSE(extract_collection_face(ttc, 2));
  // Twenty bytes hold just the 12-byte header and two 4-byte face offsets, so the offsets point
  // past the end.
  EXPECT_FALSE(extract_collection_face(std::vector<uint8_t>(ttc.begin(), ttc.begin() + 20), 0));
  EXPECT_FALSE(extract_collection_face(std::vector<uint8_t>(ttc.begin(), ttc.begin() + ttc.size() / 2), 0));
  EXPECT_FALSE(extract_collection_face(read_bytes(font_path("shaped.ttf")), 0));
  std::vector<uint8_t> huge_count = ttc;
  // Bytes 8 to 11 are the big-endian face count. At 0xFFFFFFFF it admits index 0xFFFFFFF0, whose
  // offset entry at 12 + 4 * index lies beyond 32 bits.
  huge_count[8] = huge_count[9] = huge_count[10] = huge_count[11] = 0xFF;
  EXPECT_FALSE(extract_collection_face(huge_count, 0xFFFFFFF0u));
}

}  // namespace
}  // namespace vellumdex::pdf::test
