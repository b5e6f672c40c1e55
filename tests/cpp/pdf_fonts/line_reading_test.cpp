// A line of glyphs read as readers will read it: bare where its glyphs' texts and places give its characters, in
// marked spans where they would not, whatever made them differ.
#include "pdf/line_reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pdf/pdf_text_run.h"

namespace vellumdex::pdf::test {
namespace {

struct Glyph {
  uint32_t id = 0;
  uint32_t cluster = 0;
  int32_t advance = 500;  // also its width in the font, unless `width` says otherwise
  int32_t offset = 0;
  int32_t width = -1;
};

struct Case {
  const char* name;
  std::vector<Glyph> glyphs;
  std::string text;
  std::string line;  // as written, with spans
  bool right_to_left = false;
  // The document's glyph texts before the line.
  std::vector<std::pair<uint16_t, std::string>> known = {};
  // The font's character map; glyphs it does not reach have no character of their own.
  std::vector<std::pair<char32_t, uint16_t>> characters = {};
  GlyphSharing::OtherTexts other_texts = GlyphSharing::OtherTexts::SpareCodes;
  uint32_t first_spare_code = 65536;  // none
};

std::vector<ShapedGlyph> shaped(const Case& c) {
  std::vector<ShapedGlyph> out;
  for (const Glyph& g : c.glyphs) {
    ShapedGlyph s{g.id, g.cluster, g.advance, g.offset, g.width < 0 ? g.advance : g.width};
    s.right_to_left = c.right_to_left;
    out.push_back(s);
  }
  return out;
}

// The line written against the document's texts, and those texts after it.
std::string written(const Case& c, GlyphTexts& texts) {
  const GlyphSharing sharing = GlyphSharing::from_mapping(c.characters, c.other_texts);
  for (const auto& [glyph, text] : c.known) texts.add(glyph, text);
  texts.allow_spare_codes(c.first_spare_code);
  std::vector<ShapedGlyph> glyphs = shaped(c);
  LineReadingInputs in;
  in.sharing = &sharing;
  in.texts = &texts;
  LineReading reading;
  read_line(glyphs, c.text, in, reading);
  add_glyph_text_spans(reading.records, c.text, texts, &sharing);
  std::string out;
  append_tj_lines(out, glyphs, c.text, 1000, reading.codes);
  return out;
}

// Thai: ป (glyph 1), mai ek drawn low (glyph 20, which the font reaches only from a private-use character), sara u
// (glyph 3); Devanagari क (5) and the vowel sign ि (6); र् as a reph (7), म (8).
const std::vector<std::pair<char32_t, uint16_t>> kThai = {{0x0E1B, 1}, {0xF70A, 20}, {0x0E38, 3}, {0x0E32, 4},
                                                          {0x20, 9}};
const std::vector<std::pair<char32_t, uint16_t>> kDevanagari = {{0x0915, 5}, {0x093F, 6}, {0x092E, 8}, {0x20, 9}};

TEST(LineReading, EachUnitIsBareWhereItReadsAsWrittenAndInASpanWhereNot) {
  const std::vector<Case> cases = {
      {"in order", {{1, 0}, {3, 3}, {4, 6}}, "\u0E1B\u0E38\u0E32", "[<0001> <0003> <0004>] TJ\n", false, {},
       kThai},
      // A glyph no character reaches stands for the text of its first use.
      {"a ligature", {{11, 0}, {12, 2}}, "fix", "[<000B> <000C>] TJ\n"},
      // The first-use text of a glyph reached only from a private-use character is another sign's: a use for
      // another text is read from a span, whatever the document met first (the span, ending where the mark
      // stands, leaves a gap before the next letter, which joins it).
      {"a glyph whose text is another's", {{1, 0, 600}, {20, 3, 0, -300}, {4, 6, 600}}, "\u0E1B\u0E38\u0E32",
       "/Span <</ActualText <FEFF0E1B0E380E32>>> BDC\n[<0001> 300 <0014> -300 <0004>] TJ\nEMC\n", false,
       {{20, "\u0E48"}}, kThai},
      {"the same glyph for two texts in one line", {{30, 0}, {31, 1}, {30, 2}}, "abc",
       "[<001E> <001F>] TJ\n/Span <</ActualText (c)>> BDC\n[<001E>] TJ\nEMC\n"},
      // A vowel sign drawn before its consonant, a reph after the consonant it precedes.
      {"drawn before its consonant", {{6, 3}, {5, 0}, {5, 6}}, "\u0915\u093F\u0915",
       "/Span <</ActualText <FEFF0915093F>>> BDC\n[<0006> <0005>] TJ\nEMC\n[<0005>] TJ\n", false, {}, kDevanagari},
      {"a reph", {{8, 6}, {7, 0}}, "\u0930\u094D\u092E",
       "/Span <</ActualText <FEFF0930094D092E>>> BDC\n[<0008> <0007>] TJ\nEMC\n", false, {}, kDevanagari},
      // Sara am drawn as nikhahit and sara aa, each the glyph of another sign; sara aa alone after it stays bare.
      {"a sign split in two", {{40, 0}, {41, 3}, {4, 3}, {9, 6}, {42, 7}, {4, 10}},
       "\u0E17\u0E33 \u0E01\u0E32",
       "[<0028>] TJ\n/Span <</ActualText <FEFF0E33>>> BDC\n[<0029> <0004>] TJ\nEMC\n[<0009> <002A> <0004>] TJ\n",
       false, {}, {{0x0E17, 40}, {0x0E4D, 41}, {0x0E32, 4}, {0x20, 9}, {0x0E01, 42}}},
      // Readers turn a right-to-left line round: a lam-alef's two letters in a span of two glyphs, as drawn.
      {"a right-to-left ligature", {{51, 4}, {50, 0}}, "\u0644\u0627\u0628",
       "/Span <</ActualText <FEFF062806270644>>> BDC\n[<0033> <0032>] TJ\nEMC\n", true},
      // A glyph of a shared character drawn for another, where the font has no code to spare.
      {"a shared glyph without spare codes", {{60, 0}, {61, 3}}, "\u2F47a",
       "/Span <</ActualText <FEFF2F47>>> BDC\n[<003C>] TJ\nEMC\n[<003D>] TJ\n", false, {},
       {{0x65E5, 60}, {0x2F47, 60}, {0x61, 61}}, GlyphSharing::OtherTexts::Spans},
      // With spare codes a shared glyph's own code stands for its lowest character, here the radical.
      {"a shared glyph with a spare code", {{60, 0}, {61, 3}}, "\u65E5a", "[<0064> <003D>] TJ\n", false, {},
       {{0x65E5, 60}, {0x2F47, 60}, {0x61, 61}}, GlyphSharing::OtherTexts::SpareCodes, 100},
      {"spare codes run out", {{60, 0}, {61, 3}}, "\u65E5a",
       "/Span <</ActualText <FEFF65E5>>> BDC\n[<003C>] TJ\nEMC\n[<003D>] TJ\n", false, {},
       {{0x65E5, 60}, {0x2F47, 60}, {0x61, 61}}, GlyphSharing::OtherTexts::SpareCodes, 65536},
  };
  for (const Case& c : cases) {
    GlyphTexts texts;
    EXPECT_EQ(written(c, texts), c.line) << c.name;
  }
}

TEST(LineReading, GlyphsDrawnWhereReadersBreakTheWordGoInOneSpan) {
  const std::vector<Case> cases = {
      // Two marks on one letter, a tenth of an em apart or less: readers take the second for a copy.
      {"stacked marks", {{1, 0, 600}, {2, 1, 0, -300}, {3, 2, 0, -250}, {4, 3, 600}}, "abcd",
       "/Span <</ActualText (abcd)>> BDC\n[<0001> 300 <0002> -300 250 <0003> -250 <0004>] TJ\nEMC\n"},
      // A mark over its letter, before a space.
      {"a mark before a space", {{1, 0, 600}, {2, 1, 0, -150}, {9, 2, 300}}, "ab ",
       "[<0001> 150 <0002> -150 <0009>] TJ\n"},
      // Back further than a fifth of an em from the word's end so far.
      {"a mark stepping back", {{1, 0, 600}, {2, 1, 0, -250}, {4, 2, 600}}, "abc",
       "/Span <</ActualText (abc)>> BDC\n[<0001> 250 <0002> -250 <0004>] TJ\nEMC\n"},
      // A mark just before the next letter starts.
      {"a mark at the next letter", {{1, 0, 600}, {2, 1, 0, -40}, {4, 2, 600}}, "abc",
       "[<0001>] TJ\n/Span <</ActualText (bc)>> BDC\n[40 <0002> -40 <0004>] TJ\nEMC\n"},
      // A mark drawn far back: the span draws it first, so that it reaches from there to its letter's end.
      {"a mark far back", {{1, 0, 400}, {2, 1, 0, -700}, {4, 2, 600}}, "abc",
       "/Span <</ActualText (ab)>> BDC\n[300 <0002> -300 <0001>] TJ\nEMC\n[<0004>] TJ\n"},
      // A space narrower than readers take for one: the words beside it in one span.
      {"a space leaving no gap", {{1, 0, 600}, {9, 1, 120}, {4, 2, 600}}, "a b",
       "/Span <</ActualText (a b)>> BDC\n[<0001> <0009> <0004>] TJ\nEMC\n"},
      {"a space", {{1, 0, 600}, {9, 1, 250}, {4, 2, 600}}, "a b", "[<0001> <0009> <0004>] TJ\n"},
  };
  for (const Case& c : cases) {
    GlyphTexts texts;
    EXPECT_EQ(written(c, texts), c.line) << c.name;
  }
}

TEST(LineReading, ALineReadApartAgreesWithADocumentThatGaveItsGlyphsNoOtherText) {
  // Read apart (as kept across documents), the line relies on glyph 30 standing for "x".
  const std::string text = "xy";
  std::vector<ShapedGlyph> glyphs = {{30, 0, 500, 0, 500}, {31, 1, 500, 0, 500}};
  LineReading reading;
  read_line(glyphs, text, LineReadingInputs{}, reading);
  EXPECT_FALSE(reading.spans);
  GlyphTexts fresh, same, stand_in, other;
  same.add(30, "x");
  stand_in.add_stand_in(30, "q");
  other.add(30, "q");
  EXPECT_TRUE(records_agree(reading.records, text, fresh, nullptr));
  EXPECT_TRUE(records_agree(reading.records, text, same, nullptr));
  EXPECT_TRUE(records_agree(reading.records, text, stand_in, nullptr));
  EXPECT_FALSE(records_agree(reading.records, text, other, nullptr));
  // Read against that document, the line gives the use its span.
  LineReadingInputs in;
  in.texts = &other;
  read_line(glyphs, text, in, reading);
  EXPECT_TRUE(glyphs[0].spanned && glyphs[0].span_start && !glyphs[1].spanned);
  // Pages read apart fold in only where they agree with what the writer holds.
  GlyphTexts page;
  page.add(30, "x");
  page.add_stand_in(31, "z");
  EXPECT_TRUE(same.agrees_with(page));
  EXPECT_FALSE(other.agrees_with(page));
  EXPECT_TRUE(stand_in.agrees_with(page));
}

TEST(LineReading, InsideGlyphsThatAreNoTextSpansAreWrittenBare) {
  const Case c{"drawn before its consonant", {{6, 3}, {5, 0}}, "\u0915\u093F", "", false, {}, kDevanagari};
  const GlyphSharing sharing = GlyphSharing::from_mapping(c.characters);
  std::vector<ShapedGlyph> glyphs = shaped(c);
  LineReadingInputs in;
  in.sharing = &sharing;
  LineReading reading;
  read_line(glyphs, c.text, in, reading);
  std::string out;
  append_tj_lines(out, glyphs, c.text, 1000, {}, false);
  EXPECT_EQ(out, "[<0006> <0005>] TJ\n");
}

}  // namespace
}  // namespace vellumdex::pdf::test
