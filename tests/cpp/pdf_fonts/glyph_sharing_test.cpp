// Which glyph uses need a code of their own, the spare codes given to them, and the map from codes to glyphs.
#include "pdf/glyph_sharing.h"

#include <gtest/gtest.h>

#include "core/utf8.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_text_run.h"

namespace vellumdex::pdf {
namespace {

TEST(GlyphSharing, UsesThatNeedCodesOfTheirOwn) {
  // Glyph 3 draws U+0020 and U+00A0, glyph 9 U+2215 and U+2044 (listed out of order), glyph 5 only "A".
  const GlyphSharing sharing =
      GlyphSharing::from_mapping({{0x2215, 9}, {0xA0, 3}, {0x41, 5}, {0x20, 3}, {0x2044, 9}});
  EXPECT_TRUE(sharing.any_shared());
  EXPECT_TRUE(sharing.is_shared(3));
  EXPECT_FALSE(sharing.is_shared(5));
  struct Case {
    uint16_t glyph;
    const char* text;
    bool own;
  };
  const Case cases[] = {
      {3, " ", false},            // the glyph's lowest character
      {3, "\u00A0", true},        // another character of a shared glyph
      {9, "\u2044", false},       {9, "\u2215", true},
      {9, "fi", true},            // a ligature's text on a shared glyph
      {5, "A", false},            {5, "AB", true},  // a glyph of one character drawn for another text
      {3, "\u200B", true},        // a zero-width space drawn with the space glyph
      {7, "\u200B\u2060", true},  // default-ignorable text needs its own code on any glyph
      {7, "\uFEFF", true},        {7, "\u00AD", true},
      {7, "\u200Bx", false},      // not only ignorable characters
      {7, "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(sharing.needs_own_code(c.glyph, c.text), c.own) << c.glyph << " " << c.text;

  EXPECT_EQ(sharing.own_text(9), "\u2044") << "the lowest, without spans";
  EXPECT_FALSE(sharing.spans_other_texts());

  const GlyphSharing none = GlyphSharing::from_mapping({{0x41, 5}, {0x42, 6}});
  EXPECT_FALSE(none.any_shared());
  EXPECT_FALSE(none.needs_own_code(5, "A"));
  EXPECT_TRUE(none.needs_own_code(5, "\u200B"));
  // The space's glyph alone in the map still stands in for the fixed-width spaces the font lacks: its own code is
  // the space's, each of them needs one of its own.
  const GlyphSharing space = GlyphSharing::from_mapping({{0x20, 3}, {0x41, 5}});
  EXPECT_EQ(space.own_text(3), " ");
  EXPECT_FALSE(space.needs_own_code(3, " "));
  EXPECT_TRUE(space.needs_own_code(3, "\u00A0"));
  EXPECT_TRUE(space.needs_own_code(3, "\u2009"));
  EXPECT_TRUE(space.needs_own_code(3, "\u200B"));

  EXPECT_TRUE(has_default_ignorable("ab\u2060c"));
  EXPECT_FALSE(has_default_ignorable("abc \u00E9"));
  EXPECT_FALSE(is_default_ignorable_text(""));
}

TEST(GlyphSharing, WithSpansAGlyphStandsForTheCharacterTextMostLikelyHolds) {
  // Each row's characters share one glyph; the first is the one its code stands for.
  const std::vector<std::vector<char32_t>> rows = {
      {0x65E5, 0x2F47},          // the ideograph, not the Kangxi radical (which decomposes to it)
      {0x89C1, 0x2EC5},          // nor the radical of the supplement (which decomposes to nothing)
      {0x8C48, 0xF900},          // nor the compatibility ideograph, a canonical singleton
      {0x3008, 0x2329},          // likewise the angle bracket
      {0x00C5, 0x212B},          // the precomposed letter (normalized text holds it), not the angstrom sign
      {0x20, 0xA0},              // the space, not the no-break space
      {0x2D, 0xAD, 0x2011},      // the hyphen-minus, not the soft hyphen nor the no-break hyphen
      {0x30FB, 0x2027},          // wide: the katakana middle dot, not the hyphenation point
      {0x3000, 0x2003},          // the ideographic space, not the em space
      {0xFF0F, 0x2215},          // the fullwidth solidus, not the division slash
      {0x2013, 0x2012},          // in East Asian legacy sets: the en dash, not the figure dash
      {0x2026, 0x22EF},          // the horizontal ellipsis, not the midline one
      {0x2018, 0x02BB},          // the quotation mark, not the modifier letter
      {0x2460, 0x2780},          // the circled digit, not the dingbat
      {0x3131, 0xFFA1},          // the Hangul letter, not its halfwidth form
      {0x2126, 0x212B},          // variants only: the lowest
  };
  std::vector<std::pair<char32_t, uint16_t>> mapping;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (char32_t c : rows[r]) mapping.emplace_back(c, static_cast<uint16_t>(10 + r));
  }
  mapping.emplace_back(0x41, 5);
  const GlyphSharing spans = GlyphSharing::from_mapping(mapping, GlyphSharing::OtherTexts::Spans);
  EXPECT_TRUE(spans.spans_other_texts());
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto glyph = static_cast<uint16_t>(10 + r);
    EXPECT_EQ(spans.own_text(glyph), utf8::encode(std::u32string(1, rows[r][0]))) << "row " << r;
    EXPECT_FALSE(spans.needs_own_code(glyph, utf8::encode(std::u32string(1, rows[r][0])))) << "row " << r;
    EXPECT_TRUE(spans.needs_own_code(glyph, utf8::encode(std::u32string(1, rows[r][1])))) << "row " << r;
  }
  EXPECT_EQ(spans.own_text(5), "A") << "a glyph of one character stands for it";
  EXPECT_EQ(spans.own_text(6), "") << "a glyph the map does not reach";
}

TEST(GlyphSharing, AGlyphOfOneCharacterStandsForItInAnyOfItsForms) {
  const GlyphSharing sharing = GlyphSharing::from_mapping({{0x0E32, 10},   // Thai sara aa
                                                          {0xFE91, 12},   // Arabic beh, initial form
                                                          {0xFB01, 13},   // the fi ligature
                                                          {0x00E9, 14},   // e acute, precomposed
                                                          {0x0028, 15},   // left parenthesis
                                                          {0xFEF3, 17},   // Arabic yeh, initial form
                                                          {0xF000, 18},   // a private use character
                                                          {0x0041, 5}});
  struct Case {
    uint16_t glyph;
    const char* text;
    bool own;
  };
  const Case cases[] = {
      {10, "า", false},
      {10, "ำ", true},         // sara am, whose second part the glyph is, drawn as the glyph alone
      {12, "ب", false},        // a contextual form drawn for its letter
      {13, "fi", false},            // a ligature for its letters
      {14, "é", false},       // a precomposed letter for its decomposition
      {17, "ي", false},
      {17, "ی", true},         // Persian yeh drawn with the Arabic yeh's initial form
      {15, ")", true},              // a parenthesis drawn mirrored in right-to-left text
      {18, "A", false},             // a private use character names a glyph, not a text
      {18, "​", true},         // default-ignorable text still needs its own code
      {10, "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(sharing.needs_own_code(c.glyph, c.text), c.own) << c.glyph << " " << c.text;
  EXPECT_FALSE(sharing.any_shared());
  EXPECT_EQ(sharing.own_text(10), "า");
  EXPECT_EQ(sharing.own_text(12), "ﺑ");
  EXPECT_EQ(sharing.own_text(18), "");
  EXPECT_EQ(sharing.own_text(11), "");
  EXPECT_EQ(sharing.own_text(60000), "");
}

TEST(GlyphSharing, SpareCodesInOrderOfFirstUseAndTheirGlyphs) {
  GlyphTexts texts;
  EXPECT_EQ(texts.spare_code(3, "\u200B"), std::nullopt) << "no spare codes allowed";
  EXPECT_TRUE(texts.spare_codes().empty());

  texts.allow_spare_codes(10);
  EXPECT_EQ(texts.spare_code(3, "\u200B"), 10);
  EXPECT_EQ(texts.spare_code(4, "\u200B"), 11);
  EXPECT_EQ(texts.spare_code(3, "\u00A0"), 12);
  EXPECT_EQ(texts.spare_code(3, "\u200B"), 10) << "a use keeps its code";
  ASSERT_EQ(texts.spare_codes().size(), 3u);
  EXPECT_EQ(texts.spare_codes().at(11).glyph, 4);
  EXPECT_EQ(texts.spare_codes().at(12).text, "\u00A0");
  EXPECT_TRUE(texts.map().empty()) << "spare uses give no glyph its text";

  // Codes 0-9 are the glyphs themselves, 10-12 the glyphs their uses draw; two bytes each.
  const std::string map = cid_to_gid_map(10, texts.spare_codes());
  ASSERT_EQ(map.size(), 26u);
  EXPECT_EQ(map.substr(14, 2), std::string("\x00\x07", 2));
  EXPECT_EQ(map.substr(20, 6), std::string("\x00\x03\x00\x04\x00\x03", 6));

  // Past the last code there is none: the use is read from a span.
  GlyphTexts full;
  full.allow_spare_codes(0xFFFF);
  EXPECT_EQ(full.spare_code(1, "\u200B"), 0xFFFF);
  EXPECT_EQ(full.spare_code(1, "\u2060"), std::nullopt);
  EXPECT_FALSE(full.contains(1)) << "no own text given";
  // Without spare codes a use gives a glyph without text the glyph's own text, when known.
  GlyphTexts none;
  EXPECT_EQ(none.spare_code(5, "\u00A0", " "), std::nullopt);
  EXPECT_EQ(none.spare_code(6, "\u200B"), std::nullopt);
  EXPECT_EQ(none.map(), (std::map<uint16_t, std::string>{{5, " "}}));
}

}  // namespace
}  // namespace vellumdex::pdf
