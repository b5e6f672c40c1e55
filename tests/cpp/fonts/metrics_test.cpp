#include "font_test_support.h"

namespace vellumdex::font {
namespace {

using testing::fixture_bytes;
using testing::fixture_metrics;
using testing::kDejaVuDir;
using testing::pt_millis;
using types::Pt;

constexpr size_t code(char32_t c) { return c - 32; }

TEST(FontMetrics, WidthsScaleRoundAndClamp) {
  const FontMetrics bare = fixture_metrics("bare_2048.ttf");  // 2048 units per em
  EXPECT_EQ(bare.widths[code(' ')], 600);  // 1229 x 1000 / 2048 = 600.09
  EXPECT_EQ(bare.missing_width, 600);
  EXPECT_EQ(bare.widths[code('A')], 500);
  EXPECT_EQ(bare.widths[code('B')], 0);    // zero advance
  EXPECT_EQ(bare.widths[code('C')], 0);    // no glyph
  EXPECT_EQ(bare.glyph_ids[code('C')], 0);
  EXPECT_NE(bare.glyph_ids[code('B')], 0);
  EXPECT_EQ(bare.widths.size(), 224u);
  EXPECT_EQ(bare.glyph_ids.size(), 224u);

  const FontMetrics wide = fixture_metrics("wide_16.ttf");  // 16 units per em
  EXPECT_EQ(wide.widths[code('A')], 65535);  // 1100 x 62.5 = 68750
  EXPECT_EQ(wide.widths[code(' ')], 250);
}

TEST(FontMetrics, VerticalMetricsWithoutOs2AndPost) {
  const FontMetrics m = fixture_metrics("bare_2048.ttf");
  EXPECT_EQ(m.ascent, 879);  // 1800 / 2.048
  EXPECT_EQ(m.descent, -195);
  EXPECT_EQ(m.line_gap, 44);
  EXPECT_EQ(m.cap_height, m.ascent);
  EXPECT_FALSE(m.strikeout);
  EXPECT_FALSE(m.underline);
  EXPECT_EQ(m.italic_angle, 0);
  EXPECT_FALSE(m.is_fixed_pitch);
  EXPECT_EQ(m.bbox, (std::array<int16_t, 4>{49, -98, 439, 732}));
  EXPECT_EQ(m.stem_v, 80);
  EXPECT_EQ(m.first_char, 32);
  EXPECT_EQ(m.last_char, 255);
}

TEST(FontMetrics, TypographicMetricsAndPostValues) {
  const FontMetrics m = fixture_metrics("typo.ttf");  // OS/2 v4 with USE_TYPO_METRICS; hhea says 900/-300/10
  EXPECT_EQ(m.ascent, 750);
  EXPECT_EQ(m.descent, -250);
  EXPECT_EQ(m.line_gap, 200);
  EXPECT_EQ(m.cap_height, 700);
  EXPECT_EQ(m.strikeout, (std::pair<int16_t, int16_t>{300, 50}));
  // The stored position, not moved by half the thickness.
  EXPECT_EQ(m.underline, (std::pair<int16_t, int16_t>{-120, 60}));
  EXPECT_EQ(m.italic_angle, -13);  // -12.5 rounds away from zero
  EXPECT_TRUE(m.is_fixed_pitch);

  const FontMetrics z = fixture_metrics("hhea_zero.ttf");  // hhea 0/0/33; typo 0/0/77; win 950/260; OS/2 v1
  EXPECT_EQ(z.ascent, 950);
  EXPECT_EQ(z.descent, -260);
  EXPECT_EQ(z.line_gap, 0);  // typo ascender and descender are both 0
  EXPECT_EQ(z.cap_height, 950);  // no sCapHeight before OS/2 version 2
  EXPECT_EQ(z.strikeout, (std::pair<int16_t, int16_t>{0, 0}));
}

TEST(FontMetrics, DejaVuSans) {
  const auto bytes = testing::read_bytes(kDejaVuDir / "DejaVuSans.ttf");
  auto face = FontFace::parse(bytes);
  ASSERT_TRUE(face);
  const FaceMetrics fm = FontMetrics::from_face(*face);
  const FontMetrics& m = fm.metrics;
  EXPECT_FALSE(fm.is_cff);
  EXPECT_FALSE(m.is_symbolic);
  EXPECT_EQ(m.missing_width, 318);
  EXPECT_EQ(m.ascent, 928);
  EXPECT_EQ(m.descent, -236);
  EXPECT_EQ(m.underline, (std::pair<int16_t, int16_t>{-20, 44}));  // post -40 / 90 at 2048 units
  EXPECT_EQ(m.strikeout, (std::pair<int16_t, int16_t>{259, 50}));
  EXPECT_EQ(m.bbox, (std::array<int16_t, 4>{-1021, -463, 1793, 1232}));
  // Legacy kern pair A-V: -131 units -> -64.
  const uint16_t a = m.glyph_ids[code('A')], v = m.glyph_ids[code('V')];
  ASSERT_TRUE(m.kerning.find(GlyphPair{a, v}));
  EXPECT_EQ(*m.kerning.find(GlyphPair{a, v}), -64);
  EXPECT_EQ(m.kerning.size(), 1087u);  // pairs among the glyphs of codes 32..255 whose scaled value is not 0
  for (const auto& [pair, value] : m.kerning) {
    EXPECT_NE(pair.left, 0);
    EXPECT_NE(pair.right, 0);
    EXPECT_NE(value, 0);
  }
  // "Hello" has no kern pairs: 752 + 615 + 278 + 278 + 612; "AV" is 684 + 684 - 64.
  EXPECT_EQ(m.measure_text_width(Pt::new_pt(12), "Hello"), pt_millis(30420));
  EXPECT_EQ(m.measure_text_width(Pt::new_pt(10), "AV"), pt_millis(13040));
  EXPECT_EQ(m.measure_text_width(Pt::new_pt(10), "To"), pt_millis(10530));
}

TEST(FontMetrics, LegacyKernFormats) {
  // kern_ms: format 0 gives A-V -80 and V-A -3000; format 2 adds -20 to A-V; a cross-stream (A-B -500) and a
  // vertical subtable (B-A -400) are ignored. Widths: A 600, B 700, V 650 at 1000 units per em.
  const FontMetrics ms = fixture_metrics("kern_ms.ttf");
  const uint16_t a = ms.glyph_ids[code('A')], v = ms.glyph_ids[code('V')];
  EXPECT_EQ(*ms.kerning.find(GlyphPair{a, v}), -100);
  EXPECT_EQ(*ms.kerning.find(GlyphPair{v, a}), -3000);
  EXPECT_EQ(ms.kerning.size(), 2u);
  const Pt size = Pt::new_pt(1);
  EXPECT_EQ(ms.measure_text_width(size, "AV"), pt_millis(1150));
  EXPECT_EQ(ms.measure_text_width(size, "AB"), pt_millis(1300));
  EXPECT_EQ(ms.measure_text_width(size, "BA"), pt_millis(1300));
  EXPECT_EQ(ms.measure_text_width(size, "VA"), Pt::zero());  // the total is negative
  EXPECT_EQ(ms.measure_text_width(size, "VAB"), Pt::zero());  // 650 + 600 - 3000 + 700 < 0
  // A character without glyph neither gives nor receives kerning.
  EXPECT_EQ(ms.measure_text_width(size, "AxV"), pt_millis(600 + 0 + 650));

  // kern_apple: version-1 table; a format 3 subtable gives A-B -40, a state machine is skipped.
  const FontMetrics ap = fixture_metrics("kern_apple.ttf");
  EXPECT_EQ(ap.kerning.size(), 1u);
  EXPECT_EQ(ap.measure_text_width(size, "AB"), pt_millis(1260));
  EXPECT_EQ(ap.measure_text_width(size, "BA"), pt_millis(1300));
}

TEST(FontMetrics, MeasureOutsideTheCodeRange) {
  const FontMetrics m = fixture_metrics("kern_ms.ttf");
  const Pt size = Pt::new_pt(10);
  EXPECT_EQ(m.measure_text_width(size, ""), Pt::zero());
  // U+0416 and U+1F600 lie above 255: the space width (250) each, no kerning on either side.
  EXPECT_EQ(m.measure_text_width(size, "A\u0416V"), pt_millis(10 * (600 + 250 + 650)));
  EXPECT_EQ(m.measure_text_width(size, "\U0001F600"), pt_millis(2500));
  // A control character is outside 32..255 too; an invalid byte reads as one U+FFFD.
  EXPECT_EQ(m.measure_text_width(size, "\t"), pt_millis(2500));
  EXPECT_EQ(m.measure_text_width(size, "A\xC3"), pt_millis(8500));
  // Milli-point grain: 600 units at 0.0015 pt is 0.0009 pt, rounded to 1 milli-point.
  EXPECT_EQ(m.measure_text_width(pt_millis(2), "A"), pt_millis(1));
}

TEST(GlyphLookup, SymbolMacAndMixedCharacterMaps) {
  {
    auto bytes = fixture_bytes("symbol_only.ttf");  // (3,0) only: U+F020 space, U+F041 A
    auto face = FontFace::parse(bytes);
    ASSERT_TRUE(face);
    const SymbolSubtable sym = select_symbol_subtable(*face);
    EXPECT_TRUE(sym.is_symbolic);
    ASSERT_NE(sym.fallback, nullptr);
    EXPECT_EQ(sym.fallback->platform_id, 3);
    EXPECT_EQ(sym.fallback->encoding_id, 0);
    EXPECT_EQ(glyph_index_for_codepoint(*face, 'A', sym.fallback), 2);  // through U+F041
    EXPECT_EQ(glyph_index_for_codepoint(*face, 0xF041, sym.fallback), 2);
    EXPECT_EQ(glyph_index_for_codepoint(*face, 'B', sym.fallback), std::nullopt);
    EXPECT_EQ(glyph_index_for_codepoint(*face, 'A', nullptr), std::nullopt);
    EXPECT_EQ(glyph_index_for_codepoint(*face, 0xFFFFFFFFu, sym.fallback), std::nullopt);
    const FontMetrics m = FontMetrics::from_face(*face).metrics;
    EXPECT_TRUE(m.is_symbolic);
    EXPECT_EQ(m.glyph_ids[code('A')], 2);
    EXPECT_EQ(m.widths[code('A')], 600);
    EXPECT_EQ(m.missing_width, 250);
  }
  {
    auto bytes = fixture_bytes("unicode_and_symbol.ttf");  // (3,0) U+F042 B and (3,1) A
    auto face = FontFace::parse(bytes);
    ASSERT_TRUE(face);
    const SymbolSubtable sym = select_symbol_subtable(*face);
    EXPECT_FALSE(sym.is_symbolic);
    EXPECT_EQ(sym.fallback, nullptr);
    const FontMetrics m = FontMetrics::from_face(*face).metrics;
    EXPECT_FALSE(m.is_symbolic);
    EXPECT_EQ(m.glyph_ids[code('A')], 2);
    EXPECT_EQ(m.glyph_ids[code('B')], 0);
  }
  {
    auto bytes = fixture_bytes("mac_only.ttf");  // (1,0) format 0 only
    auto face = FontFace::parse(bytes);
    ASSERT_TRUE(face);
    const SymbolSubtable sym = select_symbol_subtable(*face);
    EXPECT_FALSE(sym.is_symbolic);
    ASSERT_NE(sym.fallback, nullptr);
    EXPECT_EQ(sym.fallback->platform_id, 1);
    EXPECT_EQ(sym.fallback->format, 0);
    EXPECT_EQ(glyph_index_for_codepoint(*face, 'B', sym.fallback), 3);
    EXPECT_EQ(glyph_index_for_codepoint(*face, 'V', sym.fallback), std::nullopt);  // stored 0
    const FontMetrics m = FontMetrics::from_face(*face).metrics;
    EXPECT_FALSE(m.is_symbolic);
    EXPECT_EQ(m.widths[code('B')], 700);
  }
}

TEST(GlyphLookup, UnicodeSubtablesInTableOrderIncludingSupplementaryPlanes) {
  const auto bytes = testing::read_bytes(kDejaVuDir / "DejaVuSans.ttf");
  auto face = FontFace::parse(bytes);
  ASSERT_TRUE(face);
  // (0,3,4), (0,4,12), (1,0,6), (3,1,4), (3,10,12): every subtable but the Macintosh one is Unicode.
  EXPECT_EQ(face->unicode_subtables(), (std::vector<uint16_t>{0, 1, 3, 4}));
  EXPECT_FALSE(select_symbol_subtable(*face).fallback);
  EXPECT_TRUE(glyph_index_for_codepoint(*face, 0x05E9, nullptr));   // Hebrew shin
  EXPECT_TRUE(glyph_index_for_codepoint(*face, 0x10300, nullptr));  // Old Italic, format 12 only
  EXPECT_FALSE(glyph_index_for_codepoint(*face, 0x4E2D, nullptr));  // no CJK
  EXPECT_FALSE(glyph_index_for_codepoint(*face, 0xD800, nullptr));  // surrogates are not characters
  // The format 12 subtable answers directly too.
  EXPECT_EQ(face->cmap_subtables()[1].glyph_index(0x10300), glyph_index_for_codepoint(*face, 0x10300, nullptr));
  EXPECT_EQ(face->cmap_subtables()[1].glyph_index('A'), face->cmap_subtables()[0].glyph_index('A'));
}

TEST(FontFace, HostileBytesNeverCrash) {
  // Truncations and byte flips of real and crafted fonts: parsing, metrics and lookups stay in bounds.
  std::vector<std::vector<uint8_t>> seeds = {fixture_bytes("kern_ms.ttf"), fixture_bytes("kern_apple.ttf"),
                                             fixture_bytes("mac_only.ttf"), fixture_bytes("typo.ttf")};
  uint32_t rng = 12345;
  auto next = [&rng] { return rng = rng * 1664525u + 1013904223u; };
  for (const auto& seed : seeds) {
    for (size_t cut = 0; cut < seed.size(); cut += 7) {
      std::vector<uint8_t> part(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(cut));
      if (auto face = FontFace::parse(part)) FontMetrics::from_face(*face);
    }
    for (int round = 0; round < 400; ++round) {
      auto bytes = seed;
      for (int flips = 0; flips < 8; ++flips) bytes[next() % bytes.size()] = static_cast<uint8_t>(next() >> 24);
      FontRegistry r;
      auto name = r.register_bytes_with_source_kind(bytes, "fuzz.ttf", FontSourceKind::Bytes);
      if (!name.ok()) continue;
      const SharedFontName font = make_font_name("fuzz");
      r.measure_text_width("fuzz", Pt::new_pt(12), "AVB \u05E9\u0416 x");
      glyph_report::MissingGlyphReport report;
      r.report_missing_glyphs(font, std::vector<SharedFontName>{}, "\u05E9\U0001F600\u00E9", report);
      for (uint32_t cp : {0x41u, 0x1F600u, 0xF041u, 0x10FFFFu}) {
        glyph_index_for_codepoint(r.fonts()[0].face(), cp, select_symbol_subtable(r.fonts()[0].face()).fallback);
      }
    }
  }
}

}  // namespace
}  // namespace vellumdex::font
