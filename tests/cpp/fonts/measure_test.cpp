#include <thread>

#include "core/font_shaping.h"
#include "core/font_width_cache.h"
#include "core/font_width_local.h"
#include "font_test_support.h"

namespace vellumdex::font {
namespace {

using testing::kDejaVuDir;
using testing::pt_millis;
using types::Pt;

FontRegistry dejavu_sans() {
  FontRegistry r;
  r.register_file_with_source(kDejaVuDir / "DejaVuSans.ttf", FontSourceKind::File);
  EXPECT_EQ(r.fonts().size(), 1u);
  return r;
}

TEST(MeasureTextWidth, UnregisteredNamesUseTheFixedWidth) {
  FontRegistry r;  // empty
  EXPECT_EQ(r.measure_text_width("Nowhere Sans", Pt::new_pt(10), "Hello"), Pt::new_pt(30));
  EXPECT_EQ(r.measure_text_width("Nowhere Sans", Pt::new_pt(1), "abc"), Pt::new_pt(3));  // 1 pt floor per character
  EXPECT_EQ(r.measure_text_width("Nowhere Sans", Pt::new_pt(10), ""), Pt::zero());
  EXPECT_EQ(r.measure_text_width("Nowhere Sans", pt_millis(12345), "\u05E9\xFF"), pt_millis(2 * 7407));
  EXPECT_EQ(r.measure_text_width("x", Pt::max(), "ab"), Pt::max());  // saturates
  EXPECT_EQ(r.width_cache_len(), 0u);  // no caching for such names
}

TEST(MeasureTextWidth, StandardNamesWithoutFilesUseThePublishedWidths) {
  FontRegistry r;  // empty
  struct Case {
    const char* font;
    const char* text;
    int64_t millis;  // at 10 pt
  };
  const Case cases[] = {
      {"Helvetica", "Hello", 22780},         // 722 + 556 + 222 + 222 + 556
      {"Arial", "Hello", 22780},             // the usual name of the same face
      {"  'helvetica-bold' ", "Hi", 10000},  // 722 + 278
      {"Times-Roman", "Hello", 22220},       // 722 + 444 + 278 + 278 + 500
      {"Times", "Hello", 22220},
      {"Times New Roman", "Hello", 22220},
      {"Times-Italic", "f", 2780},
      {"Courier", "Hello", 30000},  // 600 each
      {"Courier New", "\u00E9\u20AC", 12000},  // Latin-1 and a WinAnsi byte from 0x80..0x9F
      {"Helvetica", "\u2264", 11680},           // drawn as "<=": 584 + 584
      {"Helvetica", "a\u05E9", 5560 + 5560},    // a character WinAnsi lacks is drawn as '?': its width
      {"Times-Roman", "\u4E2Db", 4440 + 5000},   // the question mark of Times is narrower (444)
      {"Symbol", "a", 6310},                      // the built-in code 97 (alpha)
      {"ZapfDingbats", "a", 7890},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.measure_text_width(c.font, Pt::new_pt(10), c.text), pt_millis(c.millis)) << c.font << " " << c.text;
  }
  // The same widths through a fallback chain whose entries have no files.
  const SharedFontName helvetica = make_font_name("Helvetica");
  const SharedFontName courier = make_font_name("Courier");
  EXPECT_EQ(r.measure_text_width_with_fallbacks(helvetica, std::span(&courier, 1), Pt::new_pt(10), "Hello"),
            pt_millis(22780));
  // A file registered under a standard name (here by its file stem) answers for it.
  FontRegistry with_file;
  ASSERT_TRUE(with_file.register_bytes_with_source_kind(testing::read_bytes(kDejaVuDir / "DejaVuSans.ttf"),
                                                        "Helvetica.ttf", FontSourceKind::Bytes).ok());
  EXPECT_EQ(with_file.measure_text_width("Helvetica", Pt::new_pt(10), "Hello"),
            with_file.measure_text_width("DejaVu Sans", Pt::new_pt(10), "Hello"));
  EXPECT_NE(with_file.measure_text_width("Helvetica", Pt::new_pt(10), "Hello"), pt_millis(22780));
}

TEST(MeasureTextWidth, SimpleTextUsesTheMetricsWithKerning) {
  FontRegistry r = dejavu_sans();
  EXPECT_EQ(r.measure_text_width("DejaVu Sans", Pt::new_pt(12), "Hello"), pt_millis(30420));
  EXPECT_EQ(r.measure_text_width("dejavusans", Pt::new_pt(10), "AV"), pt_millis(13040));
  // Latin-1 stays on the simple path: é (233) is inside 32..255.
  const Pt e_acute = r.measure_text_width("DejaVuSans", Pt::new_pt(10), "\u00E9");
  EXPECT_EQ(e_acute, r.fonts()[0].metrics.measure_text_width(Pt::new_pt(10), "\u00E9"));
}

TEST(MeasureTextWidth, ShapingPathForControlAndWideCharacters) {
  FontRegistry r = dejavu_sans();
  const RegisteredFont& font = r.fonts()[0];
  const Pt size = Pt::new_pt(10);
  // A tab sends the text to the shaper, which draws it with the .notdef glyph (1229 units -> 600); the simple
  // metrics would have used the space width (318).
  EXPECT_EQ(r.measure_text_width("DejaVu Sans", size, "A\tB"), pt_millis(10 * (684 + 600 + 686)));
  EXPECT_EQ(font.metrics.measure_text_width(size, "A\tB"), pt_millis(10 * (684 + 318 + 686)));

  // Hebrew shapes right to left; its width is the sum of the shaped advances (shin 1451 units -> 708, ...).
  const std::u32string shalom = U"\u05E9\u05DC\u05D5\u05DD";
  EXPECT_TRUE(is_right_to_left_text(shalom));
  EXPECT_FALSE(is_right_to_left_text(U"Hello \u0416"));
  EXPECT_TRUE(is_right_to_left_text(U"abc\U0001EE00"));
  auto units = font.shaping().shaped_units(shalom, true);
  ASSERT_TRUE(units);
  EXPECT_EQ(r.measure_text_width("DejaVu Sans", size, "\u05E9\u05DC\u05D5\u05DD"), size.mul_ratio(*units, 1000));
  EXPECT_EQ(*units, 708 + 568 + 272 + 664);  // (a x 1000 + 1024) / 2048 each, truncated

  // With shaping switched off everything is measured from the simple metrics.
  FontRegistry plain = dejavu_sans();
  plain.set_shape_text(false);
  EXPECT_EQ(plain.measure_text_width("DejaVu Sans", size, "A\tB"), pt_millis(10 * (684 + 318 + 686)));
  EXPECT_EQ(plain.measure_text_width("DejaVu Sans", size, "\u05E9\u05DC"), pt_millis(10 * 2 * 318));
}

TEST(MeasureTextWidth, FontWithoutShapingFaceFallsBackToTheMetrics) {
  // maxp claims no glyphs: the shaping library has no face to shape with, so text outside 32..255 is measured
  // from the simple metrics (all 0 here: glyph ids past the glyph count have no advance).
  auto bytes = testing::fixture_bytes("kern_ms.ttf");
  const uint16_t n = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* rec = bytes.data() + 12 + 16 * i;
    if (std::string_view(reinterpret_cast<const char*>(rec), 4) != "maxp") continue;
    const uint32_t off = (uint32_t(rec[8]) << 24) | (rec[9] << 16) | (rec[10] << 8) | rec[11];
    bytes[off + 4] = bytes[off + 5] = 0;
  }
  FontRegistry r;
  ASSERT_TRUE(r.register_bytes_with_source_kind(bytes, "noglyphs.ttf", FontSourceKind::Bytes).ok());
  const RegisteredFont& font = r.fonts()[0];
  EXPECT_FALSE(font.shaping().usable());
  EXPECT_EQ(font.metrics.widths['A' - 32], 0);
  EXPECT_EQ(r.measure_text_width("Kern MS", Pt::new_pt(10), "A\u0416"),
            font.metrics.measure_text_width(Pt::new_pt(10), "A\u0416"));
}

TEST(MeasureTextWidth, ShapingAppliesLigaturesAndMarks) {
  FontRegistry r = dejavu_sans();
  const Pt size = Pt::new_pt(10);
  // A combining acute accent after "e" is zero-width when shaped (GPOS mark), unlike the simple metrics.
  const Pt e = r.measure_text_width("DejaVu Sans", size, "e");
  EXPECT_EQ(r.measure_text_width("DejaVu Sans", size, "e\u0301"), e);
}

TEST(MeasureTextWidth, CacheKeysOnTextFontAndSize) {
  FontRegistry r = dejavu_sans();
  const Pt w = r.measure_text_width("DejaVu Sans", Pt::new_pt(12), "Hello");
  EXPECT_EQ(r.width_cache_len(), 1u);
  EXPECT_EQ(r.measure_text_width("DejaVuSans", Pt::new_pt(12), "Hello"), w);  // another name, same font
  EXPECT_EQ(r.width_cache_len(), 1u);
  EXPECT_EQ(r.measure_text_width("DejaVu Sans", pt_millis(12000), "Hello"), w);
  EXPECT_EQ(r.width_cache_len(), 1u);
  EXPECT_EQ(r.measure_text_width("DejaVu Sans", Pt::new_pt(24), "Hello"), w.mul_ratio(2, 1));
  EXPECT_EQ(r.width_cache_len(), 2u);
}

TEST(TextWidthCache, FirstInFirstOutAndFirstWidthStays) {
  TextWidthCache cache;
  EXPECT_EQ(cache.capacity(), 20'000u);
  for (int i = 0; i <= 20'000; ++i) cache.insert(WidthKey{"t" + std::to_string(i), 0, 1000}, pt_millis(i));
  EXPECT_EQ(cache.len(), 20'000u);
  EXPECT_FALSE(cache.get(WidthKeyView{"t0", 0, 1000}));
  EXPECT_EQ(cache.get(WidthKeyView{"t1", 0, 1000}), pt_millis(1));
  EXPECT_EQ(cache.get(WidthKeyView{"t20000", 0, 1000}), pt_millis(20000));
  // Present keys keep their first width, and a hit does not refresh: t1 is still the next to go.
  cache.insert(WidthKey{"t1", 0, 1000}, pt_millis(-5));
  EXPECT_EQ(cache.get(WidthKeyView{"t1", 0, 1000}), pt_millis(1));
  cache.insert(WidthKey{"new", 0, 1000}, pt_millis(7));
  EXPECT_FALSE(cache.get(WidthKeyView{"t1", 0, 1000}));
  EXPECT_EQ(cache.get(WidthKeyView{"t2", 0, 1000}), pt_millis(2));
  // Font index and size are part of the key.
  EXPECT_FALSE(cache.get(WidthKeyView{"t2", 1, 1000}));
  EXPECT_FALSE(cache.get(WidthKeyView{"t2", 0, 1001}));
}

TEST(MeasureTextWidth, RegistryCacheEvictsItsOldestAfterCapacity) {
  FontRegistry r = dejavu_sans();
  for (int i = 0; i <= 20'000; ++i) r.measure_text_width("DejaVu Sans", Pt::new_pt(10), std::to_string(i));
  EXPECT_EQ(r.width_cache_len(), 20'000u);
  EXPECT_FALSE(r.width_cache().get(WidthKeyView{"0", 0, 10'000}));
  EXPECT_TRUE(r.width_cache().get(WidthKeyView{"1", 0, 10'000}));
  EXPECT_TRUE(r.width_cache().get(WidthKeyView{"20000", 0, 10'000}));
}

TEST(MeasureTextWidth, BrokenCacheIsBypassed) {
  FontRegistry r = dejavu_sans();
  const Pt w = r.measure_text_width("DejaVu Sans", Pt::new_pt(12), "Hello");
  r.width_cache().mark_broken();
  EXPECT_TRUE(r.width_cache().is_broken());
  EXPECT_EQ(r.measure_text_width("DejaVu Sans", Pt::new_pt(12), "Hello"), w);
  EXPECT_EQ(r.measure_text_width("DejaVu Sans", Pt::new_pt(12), "World"),
            r.fonts()[0].metrics.measure_text_width(Pt::new_pt(12), "World"));
  EXPECT_FALSE(r.width_cache().get(WidthKeyView{"World", 0, 12'000}));
}

FontRegistry dejavu_file(const char* file) {
  FontRegistry r;
  r.register_file_with_source(kDejaVuDir / file, FontSourceKind::File);
  EXPECT_EQ(r.fonts().size(), 1u);
  return r;
}

// Widths a thread remembers are never answered for another registry whose font has the same index, whether it
// lives next to the first, replaces it at the same address, or was moved from it.
TEST(MeasureTextWidth, ThreadCacheNeverCrossesRegistries) {
  const Pt size = Pt::new_pt(10);
  const std::string text = "Wandering";
  const Pt sans = dejavu_file("DejaVuSans.ttf").fonts()[0].metrics.measure_text_width(size, text);
  const Pt mono = dejavu_file("DejaVuSansMono.ttf").fonts()[0].metrics.measure_text_width(size, text);
  ASSERT_NE(sans, mono);
  auto measure = [&](const FontRegistry& r) { return r.measure_text_width(r.fonts()[0].name, size, text); };
  FontRegistry a = dejavu_file("DejaVuSans.ttf");
  FontRegistry b = dejavu_file("DejaVuSansMono.ttf");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(measure(a), sans);
    EXPECT_EQ(measure(b), mono);
  }
  auto slot = std::make_unique<FontRegistry>(dejavu_file("DejaVuSans.ttf"));
  EXPECT_EQ(measure(*slot), sans);
  *slot = dejavu_file("DejaVuSansMono.ttf");  // the same address, another font at index 0
  EXPECT_EQ(measure(*slot), mono);
  FontRegistry moved = std::move(*slot);
  EXPECT_EQ(measure(moved), mono);
  *slot = dejavu_file("DejaVuSans.ttf");
  EXPECT_EQ(measure(*slot), sans);
}

TEST(LocalWidthCache, HitsOnlyTheWholeKeyAndKeepsShortTexts) {
  LocalWidthCache cache;
  const WidthKeyView key{"word", 0, 10'000};
  const size_t hash = width_key_hash(key);
  EXPECT_FALSE(cache.find(1, key, hash));
  cache.store(1, key, hash, pt_millis(123));
  EXPECT_EQ(cache.find(1, key, hash), pt_millis(123));
  struct Miss {
    uint64_t epoch;
    WidthKeyView key;
  };
  // Keys that share the slot (same hash given) but differ in one part, and another epoch.
  const Miss misses[] = {{2, key}, {1, {"word", 1, 10'000}}, {1, {"word", 0, 10'001}}, {1, {"wore", 0, 10'000}},
                         {1, {"wor", 0, 10'000}}, {1, {"words", 0, 10'000}}};
  for (const Miss& m : misses) EXPECT_FALSE(cache.find(m.epoch, m.key, hash)) << m.key.text;
  // A colliding key takes the slot over.
  cache.store(1, {"other", 0, 10'000}, hash, pt_millis(7));
  EXPECT_FALSE(cache.find(1, key, hash));
  EXPECT_EQ(cache.find(1, {"other", 0, 10'000}, hash), pt_millis(7));
  // Texts over the inline size stay out; one at the size is kept; the empty text too.
  const std::string at_limit(LocalWidthCache::kMaxTextBytes, 'x');
  const std::string too_long(LocalWidthCache::kMaxTextBytes + 1, 'x');
  for (const std::string& t : {at_limit, too_long, std::string()}) {
    const WidthKeyView k{t, 0, 10'000};
    cache.store(1, k, width_key_hash(k), pt_millis(5));
    EXPECT_EQ(cache.find(1, k, width_key_hash(k)).has_value(), t.size() <= LocalWidthCache::kMaxTextBytes) << t;
  }
}

TEST(MeasureTextWidth, ManyThreadsAgree) {
  FontRegistry r = dejavu_sans();
  const char* texts[] = {"Hello", "AV", "\u05E9\u05DC\u05D5\u05DD", "A\tB", "caf\u00E9", "\u0416\u0418\u0412"};
  std::vector<Pt> want;
  {
    FontRegistry fresh = dejavu_sans();
    for (const char* t : texts) want.push_back(fresh.measure_text_width("DejaVu Sans", Pt::new_pt(11), t));
  }
  std::vector<std::thread> threads;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        for (size_t i = 0; i < std::size(texts); ++i) {
          const size_t k = (i + t) % std::size(texts);
          if (r.measure_text_width("DejaVu Sans", Pt::new_pt(11), texts[k]) != want[k]) ++mismatches;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace vellumdex::font
