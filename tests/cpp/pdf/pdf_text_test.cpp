#include "pdf/pdf_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace vellumdex::pdf {
namespace {

TEST(PdfNumbers, MilliPointsAndFloats) {
  struct Case { int64_t millis; const char* text; };
  for (Case c : {Case{0, "0"}, {595280, "595.28"}, {12000, "12"}, {-1500, "-1.5"}, {5, "0.005"}, {-5, "-0.005"},
                 {841890, "841.89"}, {100100, "100.1"}}) {
    EXPECT_EQ(format_milli(c.millis), c.text);
  }
  // Past +-32767 a whole number of points, rounded half away from zero; never past +-(2^31 - 1).
  for (Case c : {Case{32767000, "32767"}, {-32766999, "-32766.999"}, {32767001, "32767"}, {32767500, "32768"},
                 {-40000500, "-40001"}, {40000499, "40000"}, {2147483647000, "2147483647"},
                 {2147483648000, "2147483647"}, {std::numeric_limits<int64_t>::max(), "2147483647"},
                 {std::numeric_limits<int64_t>::min(), "-2147483647"}}) {
    EXPECT_EQ(format_milli(c.millis), c.text) << c.millis;
  }
  struct FCase { float v; const char* text; };
  for (FCase c : {FCase{0.5f, "0.5"}, {1.0f, "1"}, {-0.0f, "0"}, {0.4996f, "0.5"}, {0.0004f, "0"},
                  {std::nanf(""), "0"}, {INFINITY, "0"}, {-INFINITY, "0"}, {1.5f, "1.5"}}) {
    EXPECT_EQ(fmt(c.v), c.text) << c.v;
  }
}

TEST(PdfNumbers, FloatsRoundExactlyAsLengthsDo) {
  // fmt takes a shortcut around Pt; it must agree with the Pt road for every finite float.
  std::mt19937 rng(7);
  for (int i = 0; i < 200000; ++i) {
    uint32_t bits = rng();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(fmt(v), format_milli(Pt::from_f32(v).to_millis())) << v;
  }
  std::uniform_real_distribution<float> near_page(-2000.0f, 2000.0f);
  for (int i = 0; i < 200000; ++i) {
    const float v = near_page(rng);
    ASSERT_EQ(fmt(v), format_milli(Pt::from_f32(v).to_millis())) << v;
  }
  for (float v : {2147483.5f, -2147483.5f, 2147484.0f, 1e30f, -1e30f, 0.0005f, -0.0005f, 0.0015f}) {
    EXPECT_EQ(fmt(v), format_milli(Pt::from_f32(v).to_millis())) << v;
  }
}

TEST(PdfStrings, LiteralEscapesOnlyDelimitersBackslashAndLineEnds) {
  EXPECT_EQ(escape_pdf_string("a\\b(c)d\ne\rf\tg"), "a\\\\b\\(c\\)d\\ne\\rf\tg");
  EXPECT_EQ(escape_pdf_string("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");  // UTF-8 copied as it is
}

TEST(PdfStrings, TextStringsAreLiteralWhenAsciiElseUtf16WithByteOrderMark) {
  EXPECT_EQ(pdf_text_string("en-US"), "(en-US)");
  EXPECT_EQ(pdf_text_string("A (b)\\"), "(A \\(b\\)\\\\)");
  EXPECT_EQ(pdf_text_string(""), "()");
  EXPECT_EQ(pdf_text_string("Caf\xC3\xA9"), "<FEFF00430061006600E9>");
  // A character beyond the BMP becomes a surrogate pair.
  EXPECT_EQ(pdf_text_string("\xF0\x9F\x98\x80"), "<FEFFD83DDE00>");
  // Control characters other than tab, line feed and carriage return mean something else in PDFDocEncoding.
  EXPECT_EQ(pdf_text_string("a\x18"), "<FEFF00610018>");
  // Invalid UTF-8: one U+FFFD per maximal invalid subpart (E2 82 is one, then FF is another).
  EXPECT_EQ(pdf_text_string("x\xE2\x82\xFFy"), "<FEFF0078FFFDFFFD0079>");
}

TEST(PdfStrings, NamesEscapeEveryByteButLettersDigitsAndHyphen) {
  EXPECT_EQ(escape_pdf_name("Figure-1"), "Figure-1");
  EXPECT_EQ(escape_pdf_name("a b"), "a#20b");
  EXPECT_EQ(escape_pdf_name("\xC3\xA9"), "#C3#A9");
  EXPECT_EQ(escape_pdf_name("x/y#"), "x#2Fy#23");
  EXPECT_EQ(escape_pdf_name(""), "Span");
}

TEST(PdfStrings, TruncatePreviewCountsCharactersNotBytes) {
  std::string eighty;
  for (int i = 0; i < 80; ++i) eighty += "\xC3\xA9";
  EXPECT_EQ(truncate_preview(eighty), eighty);
  EXPECT_EQ(truncate_preview(eighty + "z"), eighty + "...");
  EXPECT_EQ(truncate_preview(""), "");
}

TEST(PdfColors, RgbAndCmykOperators) {
  EXPECT_EQ(color_to_pdf_fill({1.5f, 0, 0}, false), "1.5 0 0 rg\n");
  EXPECT_EQ(color_to_pdf_stroke({0.25f, 0.5f, 1}, false), "0.25 0.5 1 RG\n");
  EXPECT_EQ(color_to_pdf_fill({0, 0, 0}, true), "0 0 0 1 k\n");
  EXPECT_EQ(color_to_pdf_fill({1, 1, 1}, true), "0 0 0 0 k\n");
  EXPECT_EQ(color_to_pdf_fill({1, 0, 0}, true), "0 1 1 0 k\n");
  EXPECT_EQ(color_to_pdf_stroke({1, 0, 0}, true), "0 1 1 0 K\n");
  EXPECT_EQ(color_to_pdf_fill({std::nanf(""), 2, 0.5f}, true), "1 0 0.5 0 k\n");
  EXPECT_EQ(color_to_pdf_fill({std::nanf(""), 0, 0}, false), "0 0 0 rg\n");
  // Components far outside 0..1 (the longest numbers an operator can hold) read as fmt writes them.
  const float r = -3e38f, g = 3e38f, b = -123456.789f;
  EXPECT_EQ(color_to_pdf_stroke({r, g, b}, false), fmt(r) + " " + fmt(g) + " " + fmt(b) + " RG\n");
}

}  // namespace
}  // namespace vellumdex::pdf
