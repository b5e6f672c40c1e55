// Shaped lines kept across documents on a thread: replaying a kept line's glyph texts records what shaping
// records, output does not depend on what the cache holds, and fonts never meet each other's lines.
#include "pdf/shaped_line_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "pdf_fonts_test_support.h"

namespace vellumdex::pdf::test {
namespace {

TEST(ShapedLineCache, StaysWithinItsBound) {
  ShapedLineCache cache;
  CachedShapedLine line;
  line.tj_line = "[<0001>] TJ\n";
  line.glyph_texts = {{1, 0, 1}};
  cache.insert(7, "A", false, CachedShapedLine(line));
  ASSERT_NE(cache.find(7, "A", false), nullptr);
  EXPECT_EQ(cache.find(7, "A", false)->tj_line, line.tj_line);
  EXPECT_EQ(cache.find(8, "A", false), nullptr);  // another font
  EXPECT_EQ(cache.find(7, "A", true), nullptr);   // set right to left
  EXPECT_EQ(cache.find(7, std::string_view("A\0", 2), false), nullptr);
  // A line bigger than an entry may be is not kept, and the others stay.
  cache.insert(7, std::string(ShapedLineCache::kMaxEntryBytes, 'x'), false, CachedShapedLine(line));
  EXPECT_EQ(cache.size(), 1u);
  // Filling it past its bound drops what it held and goes on.
  const std::string text(1000, 'y');
  for (int i = 0; i < 10000; ++i) {
    cache.insert(7, text + std::to_string(i), false, CachedShapedLine(line));
    ASSERT_LE(cache.bytes(), ShapedLineCache::kMaxBytes);
  }
  EXPECT_EQ(cache.find(7, "A", false), nullptr);
  EXPECT_NE(cache.find(7, text + "9999", false), nullptr);
}

Size page800() { return Size{pt(600), pt(800)}; }

// Kerning, a ligature, a mark and text the font cannot shape (unshaped, as glyph 0), over two pages.
Document mixed_document(std::string_view extra) {
  return make_document(page800(), {{SetFontName{"Shaped Test"}, DrawString{pt(10), pt(20), "AVA"},
                                    DrawString{pt(10), pt(40), "Hfio e\u0301"}, DrawString{pt(10), pt(60), "\u03A9"}},
                                   {SetFontName{"Shaped Test"}, DrawString{pt(10), pt(20), std::string(extra)},
                                    DrawString{pt(10), pt(40), "AVA"}}});
}

TEST(ShapedLineCache, OutputDoesNotDependOnWhatIsCached) {
  auto registry = registry_of({"shaped.ttf"});
  const Document doc = mixed_document("fi\U0001F600");
  ShapedLineCache::for_this_thread().clear();
  const std::string cold = write_with({doc}, uncompressed(), registry);
  EXPECT_EQ(write_with({doc}, uncompressed(), registry), cold) << "warm";
  // Other documents kept lines with the same glyphs first; one drew glyphs the document never draws.
  write_with({mixed_document("e\u0301fi"), mixed_document("TAVAT")}, uncompressed(), registry);
  EXPECT_EQ(write_with({doc}, uncompressed(), registry), cold) << "after other documents";
  // A cache nearly full drops everything while the document is written.
  ShapedLineCache& cache = ShapedLineCache::for_this_thread();
  cache.clear();
  for (int i = 0; cache.bytes() + 300 <= ShapedLineCache::kMaxBytes; ++i) {
    cache.insert(0, "z" + std::to_string(i), false, CachedShapedLine{});
  }
  const size_t filled = cache.size();
  EXPECT_EQ(write_with({doc}, uncompressed(), registry), cold) << "dropped while writing";
  EXPECT_LT(cache.size(), filled);
  // The same document second in a writer (its lines kept by the first) and alone on another thread.
  const std::string twice = write_with({doc, doc}, uncompressed(), registry);
  ShapedLineCache::for_this_thread().clear();
  EXPECT_EQ(write_with({doc, doc}, uncompressed(), registry), twice);
  std::string elsewhere;
  std::thread([&] { elsewhere = write_with({doc}, uncompressed(), registry); }).join();
  EXPECT_EQ(elsewhere, cold);
  // Without shaping nothing is taken from the lines kept.
  PdfOptions no_shaping = uncompressed();
  no_shaping.shape_text = false;
  EXPECT_EQ(parse_pdf(write_with({doc}, no_shaping, registry)).stream(5).find("TJ"), std::string::npos);
}

// shaped.ttf with another advance for A (glyph 2): the same family name, other lines.
std::vector<uint8_t> shaped_with_wider_a() {
  std::vector<uint8_t> bytes = read_bytes(font_path("shaped.ttf"));
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(bytes.at(at) << 8 | bytes.at(at + 1)); };
  auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  for (uint32_t i = 0, tables = u16(4); i < tables; ++i) {
    const size_t record = 12 + 16 * size_t{i};
    if (std::string(bytes.begin() + record, bytes.begin() + record + 4) != "hmtx") continue;
    const size_t at = u32(record + 8) + 2 * 4;
    bytes.at(at) = 1600 >> 8;
    bytes.at(at + 1) = 1600 & 0xFF;
  }
  return bytes;
}

std::shared_ptr<font::FontRegistry> registry_of_bytes(std::vector<uint8_t> bytes) {
  auto registry = std::make_shared<font::FontRegistry>();
  EXPECT_TRUE(registry->register_bytes_with_source_kind(std::move(bytes), "x.ttf", font::FontSourceKind::Bytes));
  return registry;
}

TEST(ShapedLineCache, FontsUnderOneNameNeverShareLines) {
  const Document doc = mixed_document("AVAT");
  const std::vector<uint8_t> original = read_bytes(font_path("shaped.ttf"));
  const std::vector<uint8_t> wider = shaped_with_wider_a();
  ShapedLineCache::for_this_thread().clear();
  const std::string expect_original = write_with({doc}, uncompressed(), registry_of_bytes(original));
  ShapedLineCache::for_this_thread().clear();
  const std::string expect_wider = write_with({doc}, uncompressed(), registry_of_bytes(wider));
  ASSERT_NE(parse_pdf(expect_original).stream(5), parse_pdf(expect_wider).stream(5));
  // Two registries alive at once, then registries made and freed in turn (a font may well take the place of
  // one freed): each writes its own font's lines whatever the cache holds.
  auto a = registry_of_bytes(original);
  auto b = registry_of_bytes(wider);
  EXPECT_EQ(write_with({doc}, uncompressed(), a), expect_original);
  EXPECT_EQ(write_with({doc}, uncompressed(), b), expect_wider);
  EXPECT_NE(a->fonts().front().uid(), b->fonts().front().uid());
  for (int round = 0; round < 4; ++round) {
    const bool is_wider = round % 2 == 1;
    EXPECT_EQ(write_with({doc}, uncompressed(), registry_of_bytes(is_wider ? wider : original)),
              is_wider ? expect_wider : expect_original)
        << round;
  }
}

}  // namespace
}  // namespace vellumdex::pdf::test
