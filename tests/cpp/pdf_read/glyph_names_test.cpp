/*
 * Checks the PDF reader's text helpers: cutting hex strings out of a line, decoding destination
 * bytes, and mapping glyph names and name bytes to text. Most inputs sit in tables run by a loop
 * that prints the failing input. Malformed input costs a token, gives U+FFFD or gives nullopt,
 * depending on the helper.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "finalize/pdf_glyph_names.h"

namespace vellumdex::finalize {
namespace {

using namespace std::string_literals;
using Bytes = std::vector<std::string>;

TEST(HexTokens, LinesOfTokens) {
  struct Case {
    std::string line;
    Bytes tokens;
  };
  // The `s` suffix keeps the leading NUL, where a plain literal would end. A token cut off by the
  // end of the line still counts, and a lone digit is the high half of its byte, so <4> gives
  // 0x40.
  const Case cases[] = {
      {"<0041> <00 42>", {"\x00\x41"s, "\x00\x42"s}},
      {"<0041> <0042> <0041", {"\x00\x41"s, "\x00\x42"s, "\x00\x41"s}},
      {"<00x1> <0042>", {"\x00\x42"s}},
      {"<00<41> <0042>", {"\x00\x42"s}},  // a '<' inside drops both the token and the one it opens
      {"<4>", {"\x40"}},
      {"<> [<0041>] 12 beginbfchar", {"", "\x00\x41"s}},
      {"<00\u00A041>", {"\x00\x41"s}},  // Unicode white space inside a token
      {"no tokens at all", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(extract_hex_tokens(c.line), c.tokens) << c.line;
}

TEST(HexTokens, DestinationBytesAsText) {
  EXPECT_EQ(hex_bytes_to_unicode(""), "");
  // A surrogate pair joins: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  EXPECT_EQ(hex_bytes_to_unicode("\xD8\x3D\xDE\x00"s), "\U0001F600");
  EXPECT_EQ(hex_bytes_to_unicode("\xD8\x3D"s), "\uFFFD");
  EXPECT_EQ(hex_bytes_to_unicode("\xDE\x00\x00\x41"s), "\uFFFDA");  // a lone low surrogate
  EXPECT_EQ(hex_bytes_to_unicode("ABC"), "ABC");
  EXPECT_EQ(hex_bytes_to_unicode("\xFF\x41\x42"s), "\uFFFDAB");  // odd lengths are lenient UTF-8
  EXPECT_EQ(hex_bytes_to_unicode("\x00\x66\x00\x69"s), "fi");
}

TEST(GlyphNames, Table) {
  struct Case {
    std::string name;
    std::optional<std::string> text;
  };
  // Digits after "uni" are read in groups of four, and one bad or short group rejects the whole
  // name. An .sc suffix gives the capital letter, so f.sc becomes F.
  const Case cases[] = {
      {"A", "A"},
      {"\u00E9", "\u00E9"},  // any single character
      {"uni00410042", "AB"},
      {"uni0041004", std::nullopt},
      {"uniD800", std::nullopt},
      {"uni0041D800", std::nullopt},
      {"uni00A0", " "},
      {"unia0b1", "\uA0B1"},
      {"u1F600", "\U0001F600"},
      {"u00A0", " "},
      {"uD800", std::nullopt},
      {"u110000", std::nullopt},
      {"f_i", std::nullopt},
      {"fi", "fi"},
      {"f.sc", "F"},
      {"a.sc", "A"},
      {"comma.alt", ","},
      {"one.sc", "1"},
      {"uni0061.sc", "A"},
      {".notdef", std::nullopt},
      {".", "."},
      {"g7", std::nullopt},
      {" space ", " "},
      {"nbspace", " "},
      {"nonbreakingspace", " "},
      {"quotesingle", "\u2019"},
      {"quotedbl", "\u201D"},
      {"dotlessi", "i"},
      {"Comma", std::nullopt},  // case-sensitive
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"\xFF", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(glyph_name_to_unicode(c.name), c.text) << c.name;
}

TEST(NameBytes, InvalidUtf8IsReplaced) {
  EXPECT_EQ(name_bytes_to_string("F1"), "F1");
  // C3 opens a two-byte sequence that never ends.
  EXPECT_EQ(name_bytes_to_string("a\xC3"), "a\uFFFD");
}

}  // namespace
}  // namespace vellumdex::finalize
