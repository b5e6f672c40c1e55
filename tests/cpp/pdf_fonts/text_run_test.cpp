#include "pdf/pdf_fonts.h"
#include "pdf/line_reading.h"
#include "pdf/pdf_text_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "pdf_fonts_test_support.h"

namespace vellumdex::pdf::test {
namespace {

TEST(TjArray, NumbersCorrectTheViewerToTheShapedAdvances) {
  struct Case {
    const char* name;
    std::vector<ShapedGlyph> glyphs;
    uint16_t upem;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"own advances need no number", {{1, 0, 500, 0, 500}, {2, 1, 600, 0, 600}}, 1000, "<0001> <0002>"},
      {"kerning tightens", {{1, 0, 400, 0, 500}, {2, 1, 600, 0, 600}}, 1000, "<0001> 100 <0002>"},
      // A mark moved left by 400 is followed by the number that takes the offset back.
      {"offset is undone after the glyph",
       {{5, 0, 1000, 0, 1000}, {6, 1, 0, -400, 0}, {7, 3, 1000, 0, 1000}},
       1000,
       "<0005> 400 <0006> -400 <0007>"},
      {"offset and advance change combine", {{5, 0, 900, 100, 1000}, {7, 1, 1000, 0, 1000}}, 1000,
       "-100 <0005> 200 <0007>"},
      {"glyph 0 adds nothing", {{0, 0, 500, 0, 500}, {3, 1, 500, 0, 500}}, 1000, "<0003>"},
      {"only glyph 0 gives none", {{0, 0, 500, 0, 500}}, 1000, std::nullopt},
      {"nothing gives none", {}, 1000, std::nullopt},
      // 2048 units per em: 1400 -> 683.59 -> 684, 1240 -> 605.47 -> 605.
      {"scaled by units per em", {{1, 0, 1240, 0, 1400}, {2, 1, 10, 0, 10}}, 2048, "<0001> 79 <0002>"},
      // 1 unit at 2000 per em is half a unit: rounded away from zero.
      {"halves round away from zero", {{1, 0, 0, 0, 1}}, 2000, "<0001> 1"},
      {"advance outside 0..65535 counts as 0", {{1, 0, 500, 0, -5}, {2, 0, 500, 0, 70000}}, 1000,
       "<0001> -500 <0002> -500"},
      {"upem 0 counts as 1", {{1, 0, 1, 0, 2}}, 0, "<0001> 1000"},
      {"ids above 16 bits keep the low bits", {{0x1ABCD, 0, 10, 0, 10}}, 1000, "<ABCD>"},
  };
  for (const Case& c : cases) EXPECT_EQ(assemble_tj_array(c.glyphs, c.upem), c.expected) << c.name;
}

TEST(TjArray, PlaceholdersStandInSpansThatGiveTheirCharactersBack) {
  auto glyph = [](uint32_t id, uint32_t cluster, bool placeholder) {
    ShapedGlyph g{id, cluster, 500, 0, 500};
    g.placeholder = placeholder;
    return g;
  };
  // Marked as the line's reading marks them.
  auto read = [](std::vector<ShapedGlyph> glyphs, std::string_view text) {
    LineReading reading;
    read_line(glyphs, text, LineReadingInputs{}, reading);
    return glyphs;
  };
  std::string out;
  // "a", then two characters the font lacks (3 bytes each), then "b": one span for both placeholders.
  const std::vector<ShapedGlyph> ltr = read({glyph(5, 0, false), glyph(34, 1, true), glyph(34, 4, true),
                                             glyph(6, 7, false)}, "a\u76EE\u6B21b");
  ASSERT_TRUE(append_tj_lines(out, ltr, "a\u76EE\u6B21b", 1000));
  EXPECT_EQ(out, "[<0005>] TJ\n/Span <</ActualText <FEFF76EE6B21>>> BDC\n[<0022> <0022>] TJ\nEMC\n[<0006>] TJ\n");
  // Right to left the glyphs come in visual order: one span, its characters as drawn.
  out.clear();
  std::vector<ShapedGlyph> rtl = {glyph(34, 2, true), glyph(34, 0, true)};
  for (ShapedGlyph& g : rtl) g.right_to_left = true;
  rtl = read(rtl, "\u0645\u0631");
  ASSERT_TRUE(append_tj_lines(out, rtl, "\u0645\u0631", 1000));
  EXPECT_EQ(out, "/Span <</ActualText <FEFF06310645>>> BDC\n[<0022> <0022>] TJ\nEMC\n");
  // Blank glyphs (600 wide) standing for characters measured 1000 wide: stretched to that width in their own
  // span, the scaling reset after; a visible placeholder beside them keeps a span of its own.
  out.clear();
  auto blank = [](uint32_t cluster) {
    ShapedGlyph g{3, cluster, 1000, 0, 600};
    g.placeholder = g.blank = true;
    return g;
  };
  const std::vector<ShapedGlyph> blanks = read({blank(0), blank(2), glyph(34, 4, true)}, "\u03B2\u03B1\u03B3");
  ASSERT_TRUE(append_tj_lines(out, blanks, "\u03B2\u03B1\u03B3", 1000));
  EXPECT_EQ(out,
            "/Span <</ActualText <FEFF03B203B1>>> BDC\n166.667 Tz\n[<0003> <0003>] TJ\n100 Tz\nEMC\n"
            "/Span <</ActualText <FEFF03B3>>> BDC\n[<0022>] TJ\nEMC\n");
  EXPECT_EQ(blank_scaling(1000, 600), 166667);
  EXPECT_EQ(blank_scaling(600, 600), 0) << "the same width needs none";
  EXPECT_EQ(blank_scaling(600, 0), 0) << "a glyph without width cannot be stretched";
  // Glyph 0 alone still writes nothing.
  out.clear();
  EXPECT_FALSE(append_tj_lines(out, std::vector<ShapedGlyph>{glyph(0, 0, false)}, "x", 1000));
  EXPECT_EQ(out, "");
}

TEST(GlyphTexts, AStandInGivesWayToTheTextOfAGlyphMetAlone) {
  GlyphTexts texts;
  texts.add_stand_in(3, "\u0E33");
  EXPECT_TRUE(texts.contains(3));
  EXPECT_FALSE(texts.settled(3));
  texts.add_stand_in(3, "x");
  EXPECT_EQ(texts.map().at(3), "\u0E33") << "the first stand-in stays";
  texts.add(3, "\u0E32");
  texts.add(3, "y");
  texts.add_stand_in(3, "z");
  EXPECT_TRUE(texts.settled(3));
  EXPECT_EQ(texts.map().at(3), "\u0E32") << "the first text of a use alone stays";
  // Pages translated aside fold in as if translated in turn: a page's text of its own beats an earlier stand-in,
  // and its stand-in none.
  GlyphTexts page_one, page_two, document;
  page_one.add_stand_in(7, "a");
  page_one.add(8, "b");
  page_two.add(7, "c");
  page_two.add_stand_in(8, "d");
  page_two.add_stand_in(9, "e");
  document.add_all(page_one);
  document.add_all(page_two);
  EXPECT_EQ(document.map(), (std::map<uint16_t, std::string>{{7, "c"}, {8, "b"}, {9, "e"}}));
  EXPECT_TRUE(document.settled(7) && document.settled(8) && document.is_stand_in(9));
}

TEST(TjArray, GlyphUnitsRoundLikeTheLibraryAndSaturate) {
  const float nearest_below_half = std::nextafter(0.5f, 0.0f);
  for (float v : {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, -2.5f, nearest_below_half, -nearest_below_half,
                  0.49999997f, 123.4999f, -123.5f, 8388607.5f, -8388607.5f, 16777215.0f, 2147483520.0f,
                  -2147483520.0f}) {
    EXPECT_EQ(round_glyph_units(v), static_cast<int32_t>(std::round(v))) << v;
  }
  EXPECT_EQ(round_glyph_units(2147483648.0f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(round_glyph_units(-2147483648.0f), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(round_glyph_units(std::numeric_limits<float>::infinity()), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(round_glyph_units(-std::numeric_limits<float>::infinity()), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(round_glyph_units(std::numeric_limits<float>::quiet_NaN()), 0);
}

class ShapedFont : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = read_bytes(font_path("shaped.ttf"));
    face_ = PdfShapingFace::create(bytes_);
    ASSERT_NE(face_, nullptr);
  }
  // Widths as the font dictionary gives them: (advance * 1000 + upem / 2) / upem.
  std::map<uint16_t, double> widths_of(const std::vector<ShapedGlyph>& glyphs) const {
    std::map<uint16_t, double> w;
    for (const ShapedGlyph& g : glyphs) w[static_cast<uint16_t>(g.glyph_id)] = (g.nominal_advance * 1000 + 1024) / 2048;
    return w;
  }
  // A viewer places every glyph within one unit per glyph of where the shaper put it (a span may draw its glyphs
  // in another order: glyphs are matched by id and place).
  void expect_viewer_matches_shaper(const std::string& text) {
    const std::span<const ShapedGlyph> shaped_glyphs = face_->shape_glyphs(text);
    const std::vector<ShapedGlyph> glyphs(shaped_glyphs.begin(), shaped_glyphs.end());
    std::optional<ShapedText> shaped = face_->shape(text);
    ASSERT_TRUE(shaped) << text;
    std::vector<PlacedGlyph> placed = place_tj(shaped->tj_line, widths_of(glyphs));
    ASSERT_EQ(placed.size(), glyphs.size()) << text;
    std::vector<PlacedGlyph> expected;
    int64_t pen = 0;
    for (const ShapedGlyph& g : glyphs) {
      expected.push_back({static_cast<uint16_t>(g.glyph_id), (pen + g.x_offset) * 1000.0 / 2048.0});
      pen += g.x_advance;
    }
    const auto by_place = [](const PlacedGlyph& a, const PlacedGlyph& b) {
      return a.x != b.x ? a.x < b.x : a.glyph < b.glyph;
    };
    std::sort(placed.begin(), placed.end(), by_place);
    std::sort(expected.begin(), expected.end(), by_place);
    for (size_t k = 0; k < glyphs.size(); ++k) {
      EXPECT_EQ(placed[k].glyph, expected[k].glyph) << text << " glyph " << k;
      EXPECT_NEAR(placed[k].x, expected[k].x, 1.0 * glyphs.size()) << text << " glyph " << k;
    }
  }
  std::vector<uint8_t> bytes_;
  std::unique_ptr<PdfShapingFace> face_;
};

TEST_F(ShapedFont, KerningWritesNumbersBetweenGlyphs) {
  EXPECT_EQ(face_->units_per_em(), 2048);
  std::optional<ShapedText> ava = face_->shape("AVA");
  ASSERT_TRUE(ava);
  // A: 1400 units (684/1000 em) shaped to 1240 (605); V: 1360 (664) shaped to 1200 (586).
  EXPECT_EQ(ava->tj_line, "[<0002> 79 <0003> 78 <0002>] TJ\n");
  EXPECT_EQ(ava->glyph_texts, (std::map<uint16_t, std::string>{{2, "A"}, {3, "V"}}));
  expect_viewer_matches_shaper("AVA");
  expect_viewer_matches_shaper("HAVATo");
}

TEST_F(ShapedFont, LigatureStandsForItsLetters) {
  std::optional<ShapedText> fi = face_->shape("fi");
  ASSERT_TRUE(fi);
  ASSERT_EQ(fi->glyph_texts.size(), 1u);
  EXPECT_EQ(fi->glyph_texts.begin()->second, "fi");
  expect_viewer_matches_shaper("Hfio");
}

TEST_F(ShapedFont, MarkOffsetDoesNotShiftLaterGlyphs) {
  const std::span<const ShapedGlyph> glyphs = face_->shape_glyphs("e\u0301H");
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_NE(glyphs[1].x_offset, 0);  // the mark sits on the e by an offset
  expect_viewer_matches_shaper("e\u0301H");
  // The mark stands for itself: extracted text gives each character once, and a later plain e stays "e".
  std::optional<ShapedText> marked = face_->shape("e\u0301");
  ASSERT_TRUE(marked);
  EXPECT_EQ(marked->glyph_texts, (std::map<uint16_t, std::string>{{5, "e"}, {9, "\u0301"}}));
  expect_viewer_matches_shaper("He\u0301e\u0301AVA");
}

TEST_F(ShapedFont, AstralCharacterAndPlans) {
  std::optional<ShapedText> smile = face_->shape("\U0001F600");
  ASSERT_TRUE(smile);
  EXPECT_EQ(smile->glyph_texts.begin()->second, "\U0001F600");
  ASSERT_TRUE(face_->shape("AVA"));
  const size_t plans = face_->plan_count();
  ASSERT_TRUE(face_->shape("AV"));
  EXPECT_EQ(face_->plan_count(), plans);  // same script, same plan
  face_->shape("\u03A9");                 // Greek: a plan of its own
  EXPECT_EQ(face_->plan_count(), plans + 1);
  // A character the font lacks (it has no question mark) is its placeholder, glyph 0: not drawn by this line,
  // which keeps its room and its text.
  const std::optional<ShapedText> omega = face_->shape("\u03A9");
  ASSERT_TRUE(omega);
  EXPECT_EQ(omega->tj_line.rfind("/Span <</ActualText <FEFF03A9>>> BDC\n[-", 0), 0u) << omega->tj_line;
  // A control the font lacks shapes to glyph 0 only, no placeholder: no line.
  EXPECT_FALSE(face_->shape("\u0085"));
  EXPECT_FALSE(face_->shape(""));
}

TEST(PdfShapingFace, BytesThatAreNoFontGiveNoFace) {
  const std::vector<uint8_t> junk = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(PdfShapingFace::create(junk), nullptr);
  EXPECT_EQ(PdfShapingFace::create({}), nullptr);
}

}  // namespace
}  // namespace vellumdex::pdf::test
