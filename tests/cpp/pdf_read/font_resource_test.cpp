/*
 * Checks how a PDF font object is turned into a drawing name, code-to-text map, widths, glyph
 * mapping and font program bytes. Most tests write a font dictionary as text and resolve it
 * through read; a few call a single parsing step directly. Streams and shared objects are made in
 * the same Scratch document first, since their references are pasted into the font text. Damaged
 * entries are mostly expected to be skipped or replaced by defaults, not to fail the font.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "finalize/pdf_font_resource.h"
#include "pdf_read_test_support.h"

namespace vellumdex::finalize {
namespace {

using test::deflated_zeros;
using test::Handle;
using test::Scratch;

// Uses EXPECT_TRUE because the ASSERT macros only work in functions returning void. After a
// failure the caller goes on with an empty resource.
PdfFontResource read(Scratch& s, const std::string& font_text) {
  auto r = resolve_font_resource(s.pdf(), s.indirect(font_text));
  EXPECT_TRUE(r);
  return r ? *r : PdfFontResource{};
}

// A file that cannot be opened gives an empty string, so callers must check for that.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FontResource, DrawingNamesKeepSubsetTags) {
  Scratch s;
  struct Case {
    std::string base_font;
    std::string name;
  };
  // Two subsets of one face hold different glyphs under the same ids: their tags keep them apart.
  const Case cases[] = {
      {"/BaseFont /ABCDEF+Sample-Bold", "ABCDEF+Sample-Bold"},
      {"/BaseFont /ABCDE+Foo", "ABCDE+Foo"},
      {"/BaseFont /#27Quoted#27", "Quoted"},
      {"/BaseFont /#22#2FSlash#22", "/Slash"},
      {"", "Helvetica"},
      {"/BaseFont (Times)", "Helvetica"},
  };
  // #27, #22 and #2F are the name escapes for a single quote, a double quote and a slash. Leading
  // slashes are removed before quotes, not after, so a slash inside the quotes stays: /"/Slash"
  // becomes /Slash.
  for (const auto& c : cases)
    EXPECT_EQ(read(s, "<< /Type /Font /Subtype /Type1 " + c.base_font + " >>").name, c.name) << c.base_font;
  EXPECT_EQ(font_drawing_name("  //\"'Serif'\"  "), "Serif");
}

TEST(FontResource, ToUnicodeLines) {
  struct Case {
    std::string cmap;
    CodeTextMap map;
  };
  // Entries are read line by line, and a bfchar line gives only its first pair, so <02> in the
  // first case is lost. D83D DE00 is a surrogate pair for one character. The three-byte code is
  // skipped, while an empty target is kept as empty text.
  const Case cases[] = {
      {"1 beginbfchar\n<01> <0041> <02> <0042>\nendbfchar", {{1, "A"}}},
      {"beginbfchar\r\n<0003> <D83DDE00>\r\nendbfchar\r\n", {{3, "\U0001F600"}}},
      {"beginbfchar\n<010203> <0041>\n<04> <>\nendbfchar", {{4, ""}}},
      {"beginbfrange\n<0000> <0002> <0041>\nendbfrange", {{0, "A"}, {1, "B"}, {2, "C"}}},
      {"beginbfrange\n<0000> <0002> [<0041> <0042>]\nendbfrange", {{0, "A"}, {1, "B"}}},
      {"beginbfrange\n<0000> <0002> <004100>\nendbfrange", {}},
      {"beginbfrange\n<0005> <0001> <0041>\nendbfrange", {}},
      {"beginbfrange\n<10> <12> <D7FF>\nendbfrange", {{0x10, "\uD7FF"}}},
      {"beginbfrange\n<FFFE> <FFFF> <FFFF>\nendbfrange", {{0xFFFE, "\uFFFF"}, {0xFFFF, "\uFFFF"}}},
      // A begin keyword followed by entries on its own line is not recognised.
      {"1 beginbfchar <01> <0041>\n<02> <0042>\nendbfchar", {}},
      {"begincodespacerange\n<00> <FF>\nendcodespacerange\n<01> <0041>", {}},
      {"beginbfchar\n<01> <0041>\nendbfchar\n<02> <0042>", {{1, "A"}}},
  };
  // A range adds the offset to its target, so codes 0 to 2 from 0041 give A, B, C. From D7FF only
  // code 0x10 is mapped, because the next values are surrogates. Past FFFF the target stays at
  // FFFF, and a short array ends the range early.
  for (const auto& c : cases) EXPECT_EQ(parse_to_unicode_cmap(c.cmap), c.map) << c.cmap;
}

TEST(FontResource, CompositeWidthsAndEncoding) {
  Scratch s;
  // Both /W forms are mixed with bad values. 1 [500 600] sets codes 1 and 2, and 5 7 300 sets 5 to
  // 7. In the list from 9, -20 becomes 0 and /x is skipped but still uses up code 10, so 40 lands
  // on 11. The range with /bad and the lone 30 add nothing.
  const std::string w_ref = s.ref("[1 [500 600] 5 7 300 9 [-20 /x 40] 20 21 /bad 30]");
  const std::string desc = s.ref("[<< /Type /Font /Subtype /CIDFontType2 /DW 900 /W " + w_ref + " >>]");
  PdfFontResource f = read(s, "<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding /Identity-H "
                              "/DescendantFonts " + desc + " >>");
  EXPECT_TRUE(f.metrics.two_byte);
  EXPECT_EQ(f.metrics.default_width, 900);
  const CodeWidthMap expected{{1, 500}, {2, 600}, {5, 300}, {6, 300}, {7, 300}, {9, 0}, {11, 40}};
  EXPECT_EQ(f.metrics.widths, expected);
  EXPECT_TRUE(std::holds_alternative<CodeToGlyphUnmapped>(f.code_to_glyph));
  EXPECT_FALSE(f.font_program);

  // Another CMap name: two-byte only when ToUnicode has codes above 255.
  const std::string low = s.stream_ref("beginbfchar\n<41> <0061>\nendbfchar\n");
  EXPECT_FALSE(read(s, "<< /Subtype /Type0 /Encoding /UniGB-UCS2-H /ToUnicode " + low + " >>").metrics.two_byte);
  const std::string high = s.stream_ref("beginbfchar\n<0141> <0061>\nendbfchar\n");
  EXPECT_TRUE(read(s, "<< /Subtype /Type0 /Encoding /UniGB-UCS2-H /ToUnicode " + high + " >>").metrics.two_byte);
  EXPECT_EQ(read(s, "<< /Subtype /Type0 >>").metrics.default_width, 1000);
}

TEST(FontResource, CodeToGlyphMaps) {
  Scratch s;
  auto map_of = [&](const std::string& entry) {
    return read(s, "<< /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType2 " + entry + " >>] >>")
        .code_to_glyph;
  };
  EXPECT_TRUE(std::holds_alternative<CodeToGlyphIdentity>(map_of("/CIDToGIDMap /Identity")));
  // Glyph ids are big-endian byte pairs: 00 07 is glyph 7 for code 0, and the odd last byte is
  // dropped. The single byte below holds no whole id, so the result is unmapped.
  EXPECT_EQ(map_of("/CIDToGIDMap " + s.stream_ref(std::string("\x00\x07\x01", 3))),
            PdfCodeToGlyphMap{CodeToGlyphTable{{7}}});
  EXPECT_TRUE(std::holds_alternative<CodeToGlyphUnmapped>(map_of("/CIDToGIDMap " + s.stream_ref("\x01"))));
  // Simple fonts never map codes to glyphs.
  EXPECT_TRUE(std::holds_alternative<CodeToGlyphUnmapped>(
      read(s, "<< /Subtype /TrueType /CIDToGIDMap /Identity >>").code_to_glyph));
}

TEST(FontResource, SimpleWidthsAndDifferences) {
  Scratch s;
  PdfFontResource f = read(s,
                           "<< /Subtype /Type1 /FirstChar 32 /Widths [250 null 333 -5] /FontDescriptor "
                           "<< /MissingWidth 111 >> /Encoding << /BaseEncoding /WinAnsiEncoding /Differences "
                           "[65 /space /uni0042 /g7 /C 300 /D 200 /E] >> >>");
  // Widths count up from /FirstChar 32: null leaves code 33 out, so it takes the default, and -5
  // becomes 0.
  EXPECT_EQ(f.metrics.widths, (CodeWidthMap{{32, 250}, {34, 333}, {35, 0}}));
  EXPECT_EQ(f.metrics.default_width, 111);
  EXPECT_TRUE(f.metrics.win_ansi);
  EXPECT_FALSE(f.metrics.two_byte);
  // /g7 has no known text but still uses up code 67, so /C falls on 68. /D at 300 is outside the
  // one-byte codes and is dropped; 200 then starts a new run.
  const std::map<uint8_t, std::string> texts{{65, " "}, {66, "B"}, {68, "C"}, {200, "E"}};
  EXPECT_EQ(f.metrics.glyph_texts, texts);

  PdfFontResource plain = read(s, "<< /Subtype /TrueType /Encoding /MacRomanEncoding >>");
  EXPECT_FALSE(plain.metrics.win_ansi);
  EXPECT_EQ(plain.metrics.default_width, 500);
  EXPECT_TRUE(read(s, "<< /Subtype /TrueType /Encoding /WinAnsiEncoding >>").metrics.win_ansi);
}

TEST(FontResource, ProgramsAndDescendantReferences) {
  Scratch s;
  const std::string ttf = file_bytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_FALSE(ttf.empty());
  // /FontFile2 is empty, so the search must go on to /FontFile3.
  const std::string desc = "<< /FontFile2 " + s.stream_ref("") + " /FontFile3 " + s.stream_ref("CFF bytes") + " >>";
  auto bytes = font_descriptor_file_bytes(s.pdf(), s.parse(desc));
  EXPECT_EQ(bytes, "CFF bytes");
  EXPECT_EQ(font_descriptor_file_bytes(s.pdf(), s.parse("[1]")), std::nullopt);

  // /DescendantFonts as a reference to an array is followed for the program, widths and glyph mapping alike.
  const std::string descendants =
      s.ref("[<< /Subtype /CIDFontType2 /W [3 [500]] /CIDToGIDMap /Identity /FontDescriptor << /FontFile2 " +
            s.stream_ref(ttf) + " >> >>]");
  PdfFontResource f = read(s, "<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts " + descendants + " >>");
  ASSERT_TRUE(f.font_program);
  EXPECT_EQ(*f.font_program, ttf);
  EXPECT_TRUE(f.program_is_sfnt);
  EXPECT_EQ(f.metrics.widths, (CodeWidthMap{{3, 500}}));
  EXPECT_TRUE(std::holds_alternative<CodeToGlyphIdentity>(f.code_to_glyph));

  PdfFontResource cff = read(s, "<< /Subtype /Type1 /FontDescriptor " + desc + " >>");
  ASSERT_TRUE(cff.font_program);
  EXPECT_FALSE(cff.program_is_sfnt);
}

TEST(FontResource, FontStreamsThatExpandPastTheCapReadAsMissing) {
  Scratch s;
  Handle bomb = Handle::newStream(s.pdf());
  // The data is already compressed, so the filter is declared with it. One stream serves as both
  // /ToUnicode and /FontFile2 below, and the font itself must still resolve.
  bomb.replaceStreamData(deflated_zeros(kMaxFontStreamBytes + 1), Handle::newName("/FlateDecode"), Handle::newNull());
  const std::string ref = std::to_string(s.pdf()->makeIndirectObject(bomb).getObjectID()) + " 0 R";
  PdfFontResource f = read(s, "<< /Subtype /Type1 /ToUnicode " + ref + " /FontDescriptor << /FontFile2 " + ref + " >> >>");
  EXPECT_TRUE(f.to_unicode.empty());
  EXPECT_FALSE(f.font_program);
}

TEST(FontResource, NonDictionaryFontsAndSixteenBitValues) {
  Scratch s;
  auto r = resolve_font_resource(s.pdf(), s.indirect("42"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->name, "Helvetica");
  EXPECT_TRUE(r->metrics.widths.empty());
  // A font that is not a dictionary gets width 0, unlike the 500 and 1000 defaults of simple and
  // composite fonts above.
  EXPECT_EQ(r->metrics.default_width, 0);

  struct Case {
    std::string text;
    std::optional<uint16_t> value;
  };
  // Reals are rounded, halves up, but values outside 0..65535 are refused, not clamped.
  const Case cases[] = {{"0", 0},  {"65535", 65535},  {"65536", std::nullopt}, {"-1", std::nullopt},
                        {"2.5", 3}, {"65534.6", 65535}, {"/N", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(resolved_obj_to_u16(s.pdf(), s.parse(c.text)), c.value) << c.text;
}

}  // namespace
}  // namespace vellumdex::finalize
