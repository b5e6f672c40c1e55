/*
 * Checks how the string operand of a text-showing operator becomes character codes, how those
 * codes become UTF-8 text, and which codes count as word spaces. Each test fills in a bare
 * PdfFontResource by hand, so the mapping that decides the outcome stands next to the expected
 * text. An operand that is not a string gives nullopt, while an empty string gives an empty
 * result.
 */
#include <gtest/gtest.h>

#include "finalize/pdf_text_decode.h"
#include "pdf_read_test_support.h"

namespace vellumdex::finalize {
namespace {

using namespace std::string_literals;
using test::Handle;

Handle str(const std::string& bytes) { return Handle::newString(bytes); }

TEST(TextDecoding, Codes) {
  // One byte cannot fill a two-byte code, so there is no reading at all; with three bytes the
  // whole pair is kept and the last byte is dropped.
  EXPECT_EQ(pdf_string_codes("A", true), std::nullopt);
  EXPECT_EQ(pdf_string_codes("\x00\x41\x42"s, true), (std::vector<uint16_t>{0x41}));
  EXPECT_EQ(pdf_string_codes("", false), std::vector<uint16_t>{});
  EXPECT_EQ(pdf_string_codes("\x01\xFF"s, false), (std::vector<uint16_t>{1, 255}));
  PdfFontResource two;
  two.metrics.two_byte = true;
  EXPECT_EQ(decode_operand_codes(str("\x12\x34"s), &two), (std::vector<uint16_t>{0x1234}));
  EXPECT_EQ(decode_operand_codes(Handle::newInteger(3), &two), std::nullopt);
  EXPECT_EQ(decode_operand_codes(Handle(), nullptr), std::nullopt);
}

TEST(TextDecoding, ToUnicodeReadings) {
  PdfFontResource f;
  f.to_unicode = {{0x41, "a"}};
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"\x00\x41"s, "a"},             // the two-byte reading finds 0x0041
      {"AB", "aB"},                   // 0x4142 is unmapped: read one byte per code
      {"\x00\x41\xD8\x00\x00\x42"s, "a?B"},  // a hit keeps the two-byte reading; surrogates become "?"
      {"", ""},
  };
  // In the third case 0x0041 gives "a", 0xD800 is a surrogate and gives "?", and unmapped 0x0042
  // stands for itself as "B".
  for (const auto& c : cases) EXPECT_EQ(decode_text_operand(str(c.bytes), &f), c.text);
  // No hit at all falls to the font's one-byte encoding.
  EXPECT_EQ(decode_text_operand(str("\x80"), &f), "\u0080");
}

TEST(TextDecoding, OneByteEncodings) {
  PdfFontResource win;
  win.metrics.win_ansi = true;
  EXPECT_EQ(decode_text_operand(str("\x80\x81\x9F"), &win), "\u20AC\u0081\u0178");
  PdfFontResource plain;
  EXPECT_EQ(decode_text_operand(str("\x80"), &plain), "\u0080");
  // A glyph's own text comes before the encoding: 0x80 now gives "fi" instead of the euro sign.
  win.metrics.glyph_texts = {{0x80, "fi"}, {0x41, "Z"}};
  EXPECT_EQ(decode_text_operand(str("\x80" "A"), &win), "fiZ");
  EXPECT_EQ(decode_text_operand(Handle::newArray(), &win), std::nullopt);
  EXPECT_EQ(decode_text_operand(Handle::newReal(1.0, 1), &win), std::nullopt);
}

TEST(TextDecoding, TwoByteWithoutToUnicodeReadsTextStrings) {
  PdfFontResource two;
  two.metrics.two_byte = true;
  EXPECT_EQ(decode_text_operand(str("\xFE\xFF\x00\x41"s), &two), "A");
  // Without a byte order mark each byte is a character of its own, so the zero byte stays as
  // U+0000.
  EXPECT_EQ(decode_text_operand(str("\x00\x41"s), &two), "\u0000A"s);
  EXPECT_EQ(decode_text_operand(str("\x18"), &two), "\u02D8");  // PDFDocEncoding breve
  EXPECT_EQ(decode_text_operand(str("\xEF\xBB\xBF\xC3\xA9"), nullptr), "\u00E9");
  EXPECT_EQ(decode_text_operand(str("\xFE\xFF\xD8\x00"s), nullptr), "\uFFFD\uFFFD\uFFFD\u0000"s);
}

TEST(TextDecoding, WordSpaces) {
  PdfFontResource f;
  // Code 32 is a space even though it maps to "x"; other codes need a text of exactly one space,
  // so the two spaces of 0x0102 do not count.
  f.to_unicode = {{32, "x"}, {0x0101, " "}, {0x0102, "  "}, {65, " "}};
  f.metrics.glyph_texts = {{66, "\u00A0"}, {67, "a"}};
  EXPECT_TRUE(code_is_space(f, 32));
  EXPECT_TRUE(code_is_space(f, 0x0101));
  EXPECT_FALSE(code_is_space(f, 0x0102));
  EXPECT_TRUE(code_is_space(f, 65));
  EXPECT_TRUE(code_is_space(f, 66));
  EXPECT_FALSE(code_is_space(f, 67));
}

}  // namespace
}  // namespace vellumdex::finalize
