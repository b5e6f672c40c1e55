// Registered fonts embedded as composite (Type0) and simple fonts: their objects, widths, ToUnicode maps, and
// the text written with them.
#include <gtest/gtest.h>

#include "core/debug.h"
#include "core/cff_program.h"
#include "core/font_face.h"
#include "core/utf8.h"
#include "pdf/cff_cid_keyed.h"
#include "pdf/sfnt_collection.h"
#include "pdf/shaped_line_cache.h"
#include "pdf_fonts_test_support.h"

namespace vellumdex::pdf::test {
namespace {

Size page800() { return Size{pt(600), pt(800)}; }

Document one_page(std::vector<Command> commands) { return make_document(page800(), {std::move(commands)}); }

// One page: leaf 4, content 5, page 6; the first font reserves 7 and on.
TEST(CompositeFonts, KernedWordWritesFiveObjects) {
  const ParsedPdf p = parse_pdf(write_with({one_page({SetFontName{"Shaped Test"}, DrawString{pt(10), pt(20), "AVA"}})},
                                           uncompressed(), registry_of({"shaped.ttf"})));
  EXPECT_EQ(p.stream(5), "BT\n/F1 12 Tf\n10 768 Td\n[<0002> 79 <0003> 78 <0002>] TJ\nET\n");
  const std::vector<uint8_t> file = read_bytes(font_path("shaped.ttf"));
  EXPECT_EQ(p.object(7).substr(0, p.object(7).find(">>") + 2),
            "<< /Length1 " + std::to_string(file.size()) + " /Length " + std::to_string(file.size()) + " >>");
  EXPECT_EQ(p.stream(7), std::string(file.begin(), file.end()));
  EXPECT_EQ(p.object(8),
            "<< /Type /FontDescriptor /FontName /ShapedTest-Regular /Flags 32 /FontBBox [24 0 976 293] /ItalicAngle 0 "
            "/Ascent 391 /Descent -98 /CapHeight 342 /StemV 80 /MissingWidth 250 /FontFile2 7 0 R >>");
  // A: 1400 units of 2048, V: 1360.
  EXPECT_EQ(p.object(9),
            "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ShapedTest-Regular /CIDSystemInfo << /Registry (Adobe) "
            "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 8 0 R /W [2 [684] 3 [664]] /CIDToGIDMap /Identity "
            ">>");
  EXPECT_NE(p.stream(10).find("2 beginbfchar\n<0002> <0041>\n<0003> <0056>\nendbfchar\n"), std::string::npos);
  EXPECT_EQ(p.object(10).substr(0, p.object(10).find(">>") + 2),
            "<< /Length " + std::to_string(p.stream(10).size()) + " >>");
  EXPECT_EQ(p.object(11),
            "<< /Type /Font /Subtype /Type0 /BaseFont /ShapedTest-Regular /Encoding /Identity-H /DescendantFonts [9 0 R] "
            "/ToUnicode 10 0 R >>");
  EXPECT_EQ(p.object(3), "<< /Font << /F1 11 0 R >> >>");
}

TEST(CompositeFonts, NamesOfOneFontShareOneResource) {
  const ParsedPdf p = parse_pdf(write_with(
      {one_page({SetFontName{"Shaped Test"}, DrawString{pt(0), pt(0), "A"}, SetFontName{" 'shaped test' "},
                 DrawString{pt(0), pt(0), "V"}, SetFontName{"ShapedTest-Regular"}, DrawString{pt(0), pt(0), "T"}})},
      uncompressed(), registry_of({"shaped.ttf"})));
  EXPECT_EQ(p.object(3), "<< /Font << /F1 11 0 R >> >>");
  EXPECT_EQ(count_of(p.stream(5), "/F1 12 Tf"), 3u);
}

TEST(CompositeFonts, ToUnicodeMapsLigaturesAstralAndBulkGlyphs) {
  std::string bulk;
  for (char32_t c = 0x3400; c < 0x3400 + 250; ++c) utf8::append(bulk, c);
  const ParsedPdf p = parse_pdf(write_with(
      {one_page({SetFontName{"Shaped Test"}, DrawString{pt(0), pt(0), "fi"}, DrawString{pt(0), pt(0), "\U0001F600"},
                 DrawString{pt(0), pt(0), bulk}})},
      uncompressed(), registry_of({"shaped.ttf"})));
  const std::string cmap = p.stream(10);
  // 250 bulk glyphs, the ligature and the smile: 252 entries in blocks of 100, 100 and 52.
  EXPECT_EQ(count_of(cmap, "100 beginbfchar\n"), 2u);
  EXPECT_EQ(count_of(cmap, "52 beginbfchar\n"), 1u);
  EXPECT_NE(cmap.find("> <00660069>\n"), std::string::npos);
  EXPECT_NE(cmap.find("> <D83DDE00>\n"), std::string::npos);
  EXPECT_EQ(count_of(p.object(9), "] "), 252u);
}

TEST(CompositeFonts, ShapedLinesAreKeptAcrossDocuments) {
  ShapedLineCache& cache = ShapedLineCache::for_this_thread();
  cache.clear();
  std::string bytes;
  auto w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), pt(600), pt(800), registry_of({"shaped.ttf"}),
                                   uncompressed());
  ASSERT_TRUE(w);
  const std::vector<Command> page = {SetFontName{"Shaped Test"}, DrawString{pt(0), pt(0), "AVA"}};
  std::vector<Command> sizes = page;
  sizes.push_back(SetFontSize{pt(20)});
  sizes.push_back(DrawString{pt(0), pt(0), "AVA"});
  ASSERT_TRUE(w->add_document(0, make_document(page800(), {page, page, sizes})));
  EXPECT_EQ(cache.size(), 1u);  // shaping does not depend on the size
  ASSERT_TRUE(w->add_document(1, make_document(page800(), {{SetFontName{"Shaped Test"}, DrawString{pt(0), pt(0), "fi"}}})));
  EXPECT_EQ(cache.size(), 2u);
  // Glyphs of both documents stay with the font.
  EXPECT_EQ(w->font_state().fonts.begin()->second.used_glyphs.size(), 3u);
  ASSERT_TRUE(w->finish());
  const ParsedPdf p = parse_pdf(bytes);
  EXPECT_EQ(p.stream(5), p.stream(12));  // page 2 writes the same line as page 1
}

TEST(CompositeFonts, UnshapedTextMapsCharactersToGlyphs) {
  PdfOptions no_shaping = uncompressed();
  no_shaping.shape_text = false;
  const ParsedPdf p = parse_pdf(write_with(
      {one_page({SetFontName{"Shaped Test"}, DrawString{pt(0), pt(0), "AV\u03A9fi"}, DrawString{pt(0), pt(0), ""}})},
      no_shaping, registry_of({"shaped.ttf"})));
  // No kerning and no ligature. The font has no question mark: the omega it lacks is drawn as its missing-glyph
  // glyph, in a span that gives the omega back to readers.
  EXPECT_NE(p.stream(5).find("<00020003> Tj\n/Span <</ActualText <FEFF03A9>>> BDC\n<0000> Tj\nEMC\n<00060007> Tj\n"),
            std::string::npos);
  EXPECT_NE(p.stream(5).find("<> Tj\n"), std::string::npos);
  // A thin space the font lacks is drawn as its space moved back to the thin space's own width (a fifth of an em,
  // 200 of the space's 250 thousandths), as shaping draws it, with a code of its own that reads as the thin space;
  // the space keeps its own code. A text ending with such a space ends with its move: no empty string after it.
  const ParsedPdf thin = parse_pdf(write_with(
      {one_page({SetFontName{"Shaped Test"}, DrawString{pt(0), pt(0), "A\u2009V A"},
                 DrawString{pt(0), pt(0), "V\u2009"}})},
      no_shaping, registry_of({"shaped.ttf"})));
  EXPECT_NE(thin.stream(5).find("<0002> Tj\n[<0111> 50] TJ\n<000300010002> Tj\n"), std::string::npos)
      << thin.stream(5);
  EXPECT_NE(thin.stream(5).find("<0003> Tj\n[<0111> 50] TJ\nET\n"), std::string::npos) << thin.stream(5);
  EXPECT_EQ(thin.stream(5).find("<> Tj"), std::string::npos) << thin.stream(5);
  EXPECT_NE(thin.stream(10).find("<0001> <0020>\n"), std::string::npos) << thin.stream(10);
  EXPECT_NE(thin.stream(10).find("<0111> <2009>\n"), std::string::npos) << thin.stream(10);
  EXPECT_NE(p.stream(10).find("5 beginbfchar\n<0000> <003F>\n<0002> <0041>\n<0003> <0056>\n<0006> <0066>\n"
                              "<0007> <0069>\n"),
            std::string::npos);

  // With shaping on the same, with the glyphs shaped; the empty string draws nothing.
  const ParsedPdf q = parse_pdf(write_with(
      {one_page({SetFontName{"Shaped Test"}, DrawString{pt(0), pt(0), "\u03A9\u03A9"}, DrawString{pt(0), pt(0), ""}})},
      uncompressed(), registry_of({"shaped.ttf"})));
  EXPECT_EQ(q.stream(5),
            "BT\n/F1 12 Tf\n0 788 Td\n/Span <</ActualText <FEFF03A903A9>>> BDC\n[<0000> <0000>] TJ\nEMC\nET\n"
            "BT\n/F1 12 Tf\n0 788 Td\n<> Tj\nET\n");
  // Where the profile forbids drawing that glyph, the omegas keep their room and their text, and draw nothing.
  PdfOptions ua = uncompressed();
  ua.pdf_profile = PdfProfile::Pdfua1;
  const ParsedPdf u = parse_pdf(
      write_with({one_page({SetFontName{"Shaped Test"}, DrawString{pt(0), pt(0), "A\u03A9"}})}, ua,
                 registry_of({"shaped.ttf"})));
  EXPECT_NE(u.bytes.find("[<0002>] TJ\n/Span <</ActualText <FEFF03A9>>> BDC\n[-"), std::string::npos);
  EXPECT_EQ(u.bytes.find("<0000>]"), std::string::npos);
  EXPECT_EQ(u.bytes.find("[<0000>"), std::string::npos);
}

TEST(CompositeFonts, FontWithNothingDrawnDescribesItsSpace) {
  const ParsedPdf p = parse_pdf(write_with({one_page({SetFontName{"Shaped Test"}})}, uncompressed(),
                                           registry_of({"shaped.ttf"})));
  EXPECT_NE(p.object(9).find("/W [1 [250]]"), std::string::npos);
  EXPECT_NE(p.stream(10).find("1 beginbfchar\n<0001> <0020>\nendbfchar\n"), std::string::npos);

  const ParsedPdf q = parse_pdf(write_with({one_page({SetFontName{"No Space"}})}, uncompressed(),
                                           registry_of({"nospace.ttf"})));
  EXPECT_NE(q.object(9).find("/FontDescriptor 8 0 R  /CIDToGIDMap /Identity"), std::string::npos);
  EXPECT_EQ(q.stream(10).find("beginbfchar"), std::string::npos);
}

TEST(CompositeFonts, CollectionEmbedsItsFirstFaceOnly) {
  const std::vector<uint8_t> ttc = read_bytes(font_path("collection.ttc"));
  const ParsedPdf p = parse_pdf(write_with({one_page({SetFontName{"Shaped Test"}, DrawString{pt(0), pt(0), "AVA"}})},
                                           uncompressed(), registry_of({"collection.ttc"})));
  const std::string file = p.stream(7);
  const std::optional<std::vector<uint8_t>> face0 = extract_collection_face(ttc, 0);
  ASSERT_TRUE(face0);
  EXPECT_EQ(file, std::string(face0->begin(), face0->end()));
  EXPECT_NE(p.object(7).find("/Length1 " + std::to_string(file.size()) + " "), std::string::npos);
  // Text is shaped with the same face that is embedded.
  EXPECT_EQ(p.stream(5), "BT\n/F1 12 Tf\n0 788 Td\n[<0002> 79 <0003> 78 <0002>] TJ\nET\n");
}

TEST(SimpleFonts, WidthsFollowWinAnsiBytes) {
  PdfOptions o = uncompressed();
  o.pdf_profile = PdfProfile::Pdfua1;
  o.unicode_support = false;
  const ParsedPdf p = parse_pdf(write_with(
      {one_page({SetFontName{"Win Test"}, DrawString{pt(0), pt(0), "A\u20AC\u2013\u2122"}})}, o,
      registry_of({"winansi.ttf"})));
  EXPECT_NE(p.stream(5).find("(A\\200\\226\\231) Tj\n"), std::string::npos);
  // Three objects: file 7, descriptor 8, font 9.
  EXPECT_NE(p.object(8).find("/Flags 32 "), std::string::npos);
  const std::string font = p.object(9);
  ASSERT_EQ(font.substr(0, 74), "<< /Type /Font /Subtype /TrueType /BaseFont /WinTest-Regular /FirstChar 32");
  EXPECT_NE(font.find(" /FontDescriptor 8 0 R /Encoding /WinAnsiEncoding >>"), std::string::npos);
  const size_t open = font.find("/Widths [") + 9;
  std::istringstream in(font.substr(open, font.find(']', open) - open));
  std::vector<int> widths;
  for (int w; in >> w;) widths.push_back(w);
  ASSERT_EQ(widths.size(), 224u);
  EXPECT_EQ(widths['A' - 32], 600);
  EXPECT_EQ(widths[0x80 - 32], 777);  // the euro sign, not the glyph of U+0080
  EXPECT_EQ(widths[0x96 - 32], 555);
  EXPECT_EQ(widths[0x99 - 32], 999);
  EXPECT_EQ(widths[0x81 - 32], 0);  // unassigned byte
  EXPECT_EQ(p.object(3), "<< /Font << /F1 9 0 R >> >>");
}

TEST(SimpleFonts, SymbolicFontHasNoEncodingAndKeepsItsCodes) {
  PdfOptions o = uncompressed();
  o.pdf_profile = PdfProfile::Pdfa2b;
  o.output_intent = test_output_intent();
  o.unicode_support = false;
  const ParsedPdf p = parse_pdf(write_with({one_page({SetFontName{"Sym Test"}, DrawString{pt(0), pt(0), "\u00B7"}})},
                                           o, registry_of({"symbol.ttf"})));
  const std::string descriptor = p.object(8);
  EXPECT_NE(descriptor.find("/Flags 4 "), std::string::npos);
  const std::string font = p.object(9);
  EXPECT_EQ(font.find("/Encoding"), std::string::npos);
  EXPECT_NE(font.find(" 700 "), std::string::npos);  // the bullet at code 0xB7 through the symbol map
}

// The number of the first object whose text starts with the prefix; 0 when none does.
uint64_t object_starting(const ParsedPdf& p, const std::string& prefix) {
  for (uint64_t id = 1; id < p.offsets.size(); ++id) {
    if (p.object(id).rfind(prefix, 0) == 0) return id;
  }
  return 0;
}

// The bytes of the font's CFF table.
std::string cff_table(const std::string& file) {
  const std::vector<uint8_t> bytes = read_bytes(font_path(file));
  const std::optional<font::FontFace> face = font::FontFace::parse(bytes);
  EXPECT_TRUE(face);
  const std::span<const uint8_t> table = face ? face->table(font::sfnt_tag("CFF ")) : std::span<const uint8_t>();
  return std::string(table.begin(), table.end());
}

// The bare program a composite font embeds: the font's CFF table, a name-keyed one rewritten CID-keyed.
std::string bare_program(const std::string& file) {
  const std::string table = cff_table(file);
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(table.data()), table.size());
  const std::optional<font::CffProgramFacts> facts = font::read_cff_program_facts(bytes);
  if (!facts || facts->cid_keyed) return table;
  const std::optional<std::vector<uint8_t>> rewritten = cid_keyed_cff_program(bytes);
  EXPECT_TRUE(rewritten) << file;
  return rewritten ? std::string(rewritten->begin(), rewritten->end()) : std::string();
}

TEST(CffFonts, CompositeOverTheProgramWithCidsAsCodes) {
  PdfOptions a1b = uncompressed();
  a1b.pdf_profile = PdfProfile::Pdfa1b;
  a1b.output_intent = test_output_intent();
  PdfOptions a2b_latin1 = uncompressed();
  a2b_latin1.pdf_profile = PdfProfile::Pdfa2b;
  a2b_latin1.output_intent = test_output_intent();
  a2b_latin1.unicode_support = false;
  PdfOptions unshaped = uncompressed();
  unshaped.shape_text = false;
  struct Case {
    const char* what;
    const char* file;
    const char* family;
    std::string text;
    PdfOptions options;
    std::string shown;    // the text operator line of the content stream
    bool bare_program;    // FontFile3 holds the CFF table (CIDFontType0C), not the whole file (OpenType)
    std::string widths;   // the CIDFont's /W, by code
    std::string to_unicode;  // one bfchar line the map holds
  };
  const std::vector<Case> cases = {
      // Name-keyed: the glyph ids are the CIDs.
      {"name-keyed", "cff.otf", "Cff Test", "AB BA", uncompressed(), "[<0002> <0003> <0001> <0003> <0002>] TJ",
       false, "1 [600] 2 [600] 3 [600]", "<0002> <0041>"},
      // CID-keyed with CIDs that are not the glyph ids: "a" is glyph 3 with CID 66 (0x42), 日 CID 20220.
      {"CID-keyed subset", "cjk_cid.otf", "Noto Sans CJK JP", "\u65E5 a", uncompressed(),
       "[<4EFC> <0001> <0042>] TJ", true, "1 [224] 66 [563] 20220 [1000]", "<0042> <0061>"},
      {"CID-keyed, unshaped", "cjk_cid.otf", "Noto Sans CJK JP", "\u65E5 a", unshaped, "<4EFC00010042> Tj", true,
       "1 [224] 66 [563] 20220 [1000]", "<4EFC> <65E5>"},
      // A no-break space drawn with the space's glyph has no spare code in a CFF font: the glyph keeps the
      // space's text, and the no-break space is drawn with it in a span that gives the character.
      {"shared glyph", "cjk_cid.otf", "Noto Sans CJK JP", "a\u00A0b", uncompressed(),
       "[<0042>] TJ\n/Span <</ActualText <FEFF00A0>>> BDC\n[<0001>] TJ\nEMC\n[<0043>] TJ", true,
       "1 [224] 66 [563] 67 [618]", "<0001> <0020>"},
      {"shared glyph, unshaped", "cjk_cid.otf", "Noto Sans CJK JP", "a\u00A0b", unshaped,
       "<0042> Tj\n/Span <</ActualText <FEFF00A0>>> BDC\n<0001> Tj\nEMC\n<0043> Tj", true,
       "1 [224] 66 [563] 67 [618]", "<0001> <0020>"},
      // PDF/A-1 takes no OpenType programs: the name-keyed program goes bare, rewritten CID-keyed.
      {"PDF/A-1", "cff.otf", "Cff Test", "AB", a1b, "[<0002> <0003>] TJ", true, "2 [600] 3 [600]", "<0003> <0042>"},
      // A CID-keyed program has no simple form: it stays composite when fonts are to be simple.
      {"simple fonts asked for", "cjk_cid.otf", "Noto Sans CJK JP", "a", a2b_latin1, "[<0042>] TJ", true,
       "66 [563]", "<0042> <0061>"},
  };
  for (const Case& c : cases) {
    const ParsedPdf p = parse_pdf(write_with({one_page({SetFontName{c.family}, DrawString{pt(0), pt(0), c.text}})},
                                             c.options, registry_of({c.file})));
    EXPECT_NE(p.stream(5).find("\n" + c.shown + "\n"), std::string::npos) << c.what << "\n" << p.stream(5);
    const uint64_t cid_font = object_starting(p, "<< /Type /Font /Subtype /CIDFontType0 ");
    ASSERT_NE(cid_font, 0u) << c.what;
    const std::string cid_text = p.object(cid_font);
    EXPECT_NE(cid_text.find("/W [" + c.widths + "]"), std::string::npos) << c.what << "\n" << cid_text;
    EXPECT_EQ(cid_text.find("CIDToGIDMap"), std::string::npos) << c.what;
    const uint64_t type0 = object_starting(p, "<< /Type /Font /Subtype /Type0 ");
    ASSERT_NE(type0, 0u) << c.what;
    EXPECT_NE(p.object(type0).find("-Identity-H /Encoding /Identity-H /DescendantFonts [" +
                                   std::to_string(cid_font) + " 0 R] /ToUnicode " + std::to_string(cid_font + 1)),
              std::string::npos)
        << c.what << "\n" << p.object(type0);
    EXPECT_NE(p.stream(cid_font + 1).find("\n" + c.to_unicode + "\n"), std::string::npos) << c.what;
    // The descriptor before the CIDFont names the file before it.
    const uint64_t file = cid_font - 2;
    EXPECT_NE(p.object(cid_font - 1).find("/FontFile3 " + std::to_string(file) + " 0 R"), std::string::npos);
    if (c.bare_program) {
      EXPECT_EQ(p.object(file).rfind("<< /Subtype /CIDFontType0C /Length ", 0), 0u) << c.what;
      EXPECT_EQ(p.stream(file), bare_program(c.file)) << c.what;
    } else {
      EXPECT_NE(p.object(file).find("/Subtype /OpenType /Length "), std::string::npos) << c.what;
      const std::vector<uint8_t> whole = read_bytes(font_path(c.file));
      EXPECT_EQ(p.stream(file), std::string(whole.begin(), whole.end())) << c.what;
    }
  }
}

TEST(CffFonts, SharedGlyphSpansStayOutOfGlyphsThatAreNoText) {
  // A shadow's copy of a line (glyphs that are no text) before and after the line itself: the copies are bare,
  // the line keeps its span, whichever was drawn first.
  const Command shadow = BeginArtifact{std::nullopt, false, false, true};
  const ParsedPdf p = parse_pdf(write_with(
      {one_page({SetFontName{"Noto Sans CJK JP"}, shadow, DrawString{pt(1), pt(1), "a\u2027b"}, EndMarkedContent{},
                 DrawString{pt(0), pt(0), "a\u2027b"}, shadow, DrawString{pt(1), pt(1), "a\u2027b"},
                 EndMarkedContent{}})},
      uncompressed(), registry_of({"cjk_cid.otf"})));
  const std::string content = p.stream(5);
  const std::string span = "/Span <</ActualText <FEFF2027>>> BDC\n[<066C>] TJ\nEMC\n";
  const size_t at = content.find(span);
  ASSERT_NE(at, std::string::npos) << content;
  EXPECT_EQ(content.find("ActualText <FEFF2027>", at + span.size()), std::string::npos) << content;
  // In the line itself, between the two shadows.
  const size_t line = content.find("0 788 Td");
  EXPECT_GT(at, line);
  EXPECT_LT(at, content.find("1 787 Td", line)) << content;
}

TEST(CffFonts, NameKeyedFontStaysSimpleWhereSimpleFontsAreAskedFor) {
  PdfOptions o = uncompressed();
  o.pdf_profile = PdfProfile::Pdfa2b;
  o.output_intent = test_output_intent();
  o.unicode_support = false;
  const ParsedPdf p = parse_pdf(write_with({one_page({SetFontName{"Cff Test"}, DrawString{pt(0), pt(0), "AB"}})}, o,
                                           registry_of({"cff.otf"})));
  EXPECT_NE(p.stream(5).find("(AB) Tj"), std::string::npos);
  const uint64_t font = object_starting(p, "<< /Type /Font /Subtype /Type1 /BaseFont /CffTest-Regular ");
  ASSERT_NE(font, 0u);
  EXPECT_NE(p.object(font - 1).find("/FontFile3 " + std::to_string(font - 2) + " 0 R"), std::string::npos);
  EXPECT_NE(p.object(font - 2).find("/Subtype /OpenType /Length "), std::string::npos);
}

TEST(EmbeddingProfiles, RegistryDecidesWhichFontsPass) {
  PdfOptions ua;
  ua.pdf_profile = PdfProfile::Pdfua1;
  auto registry = registry_of({"shaped.ttf"});
  EXPECT_TRUE(try_write_with({one_page({SetFontName{"Shaped Test"}, DrawString{pt(0), pt(0), "A"}})}, ua, registry));
  // The first draw before any font command is in Helvetica, which this registry does not know.
  Result<std::string> r = try_write_with({one_page({DrawString{pt(0), pt(0), "A"}})}, ua, registry);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display().rfind("pdf_profile=pdfua1 requires embedded fonts: the document's text is drawn in "
                                      "'Helvetica' (the default font, used where no font-family names a registered font)", 0),
            0u);
  // A font that is named but never drawn with is refused too, when its resource is made.
  PdfOptions a2b = ua;
  a2b.pdf_profile = PdfProfile::Pdfa2b;
  a2b.output_intent = test_output_intent();
  r = try_write_with({one_page({SetFontName{"Helvetica"}, SetFontName{"Shaped Test"}, DrawString{pt(0), pt(0), "A"}})},
                     a2b, registry);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(),
            "pdf_profile=pdfa2b requires embedded fonts: 'Helvetica' is not embeddable: name a font registered "
            "through font_dirs, font_files or a font asset");
}

TEST(EmbeddingProfiles, FontsRecordCountsGlyphsOfTheWholeOutput) {
  TempDir dir;
  Result<debug::DebugLogger> logger = debug::DebugLogger::create(dir.path() / "d.log");
  ASSERT_TRUE(logger);
  std::string bytes;
  auto w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), pt(600), pt(800), registry_of({"shaped.ttf"}), {},
                                   *logger);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->add_document(0, one_page({SetFontName{"shaped test"}, DrawString{pt(0), pt(0), "AV"}})));
  ASSERT_TRUE(w->add_document(1, one_page({SetFontName{"Shaped Test"}, DrawString{pt(0), pt(0), "T"},
                                            SetFontName{"Courier"}})));
  ASSERT_TRUE(w->finish());
  logger->flush();
  std::ifstream in(dir.path() / "d.log");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line,
            "{\"type\":\"jit.fonts\",\"docs\":[{\"doc_id\":0,\"fonts\":[{\"name\":\"ShapedTest-Regular\",\"glyphs\":3}]},"
            "{\"doc_id\":1,\"fonts\":[{\"name\":\"Courier\",\"glyphs\":0},{\"name\":\"ShapedTest-Regular\",\"glyphs\":3}]}]}");
}

}  // namespace
}  // namespace vellumdex::pdf::test
