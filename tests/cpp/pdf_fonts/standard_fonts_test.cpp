// Text in standard (non-embedded) fonts: resources, WinAnsi strings, their log records, and what PDF tools read.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../pdf/pdf_test_support.h"
#include "core/debug.h"
#include "pdf_fonts_test_support.h"

namespace vellumdex::pdf::test {
namespace {

Size page800() { return Size{pt(600), pt(800)}; }

std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Writes the documents into one writer with a debug log; returns the PDF and the log's lines.
std::pair<std::string, std::vector<std::string>> write_logged(const std::vector<Document>& docs, PdfOptions options) {
  TempDir dir;
  const auto log_path = dir.path() / "debug.log";
  Result<debug::DebugLogger> logger = debug::DebugLogger::create(log_path);
  EXPECT_TRUE(logger);
  std::string bytes;
  auto w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), docs[0].page_size.width, docs[0].page_size.height,
                                   nullptr, std::move(options), *logger);
  EXPECT_TRUE(w);
  for (size_t i = 0; i < docs.size(); ++i) EXPECT_TRUE(w->add_document(i, docs[i]));
  EXPECT_TRUE(w->finish());
  logger->emit_summary("test");
  logger->flush();
  return {bytes, read_lines(log_path)};
}

TEST(StandardFonts, FirstDrawUsesHelveticaAt12) {
  const ParsedPdf p = parse_pdf(write_pdf(make_document(page800(), {{DrawString{pt(10), pt(20), "Hi"}}}),
                                          uncompressed()));
  EXPECT_EQ(p.stream(5), "BT\n/F1 12 Tf\n10 768 Td\n(Hi) Tj\nET\n");
  // The font's number is reserved while the page is translated, after the page's own numbers.
  EXPECT_EQ(p.object(7), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  EXPECT_EQ(p.object(3), "<< /Font << /F1 7 0 R >> >>");
}

TEST(StandardFonts, SpacedTextSetsEachCharacterWhereMeasured) {
  // Helvetica at 12 pt: A and B 8.004, the space 3.336; letter spacing 1, word spacing 2 after the space.
  const DrawString spaced{pt(10), pt(0), "AB C", pt(1), pt(2)};
  const std::string expected =
      "BT\n/F1 12 Tf\n1 Tc\n"
      "1 0 0 1 10 788 Tm\n/Span <</ActualText (AB)>> BDC\n(A) Tj\n1 0 0 1 19.004 788 Tm\n(B) Tj\nEMC\n"
      "1 0 0 1 28.008 788 Tm\n( ) Tj\n1 0 0 1 34.344 788 Tm\n(C) Tj\n0 Tc\nET\n";
  const ParsedPdf p =
      parse_pdf(write_with({make_document(page800(), {{spaced}})}, uncompressed(), registry_of({})));
  EXPECT_EQ(p.stream(5), expected);
  // Inside glyphs that are no text (a shadow's copies) the words carry no replacement text of their own, nor does
  // a character drawn as "?"; word spacing alone needs none.
  const ParsedPdf q = parse_pdf(write_with(
      {make_document(page800(), {{BeginArtifact{std::nullopt, false, false, true},
                                  DrawString{pt(10), pt(0), "A\u03A9", pt(1)}, EndMarkedContent{},
                                  DrawString{pt(10), pt(0), "A B", Pt{}, pt(2)}}})},
      uncompressed(), registry_of({})));
  EXPECT_EQ(q.stream(5),
            "/Artifact BMC\n/Span <</ActualText ()>> BDC\nBT\n/F1 12 Tf\n1 Tc\n1 0 0 1 10 788 Tm\n(A) Tj\n"
            "1 0 0 1 19.004 788 Tm\n(?) Tj\n0 Tc\nET\nEMC\nEMC\n"
            "BT\n/F1 12 Tf\n1 0 0 1 10 788 Tm\n(A) Tj\n1 0 0 1 18.004 788 Tm\n( ) Tj\n"
            "1 0 0 1 23.34 788 Tm\n(B) Tj\nET\n");
}

TEST(StandardFonts, ResourcesByKeyNumberedByFirstUse) {
  const Document doc = make_document(
      page800(), {{SetFontName{"Times-Roman"}, SetFontSize{mpt(10500)}, DrawString{pt(1), pt(2), "a"},
                   SetFontName{"Arial"}, DrawString{pt(1), pt(2), "b"}, SetFontName{" 'times-roman' "},
                   DrawString{pt(1), pt(2), "c"}, SetFontName{"Times New Roman"}, SetFontName{"\u03A9\u03BC"},
                   DrawString{pt(1), pt(2), ""}}});
  const ParsedPdf p = parse_pdf(write_pdf(doc, uncompressed()));
  EXPECT_EQ(p.stream(5),
            "BT\n/F1 10.5 Tf\n1 787.5 Td\n(a) Tj\nET\n"
            "BT\n/F2 10.5 Tf\n1 787.5 Td\n(b) Tj\nET\n"
            "BT\n/F1 10.5 Tf\n1 787.5 Td\n(c) Tj\nET\n"
            "BT\n/F4 10.5 Tf\n1 787.5 Td\n() Tj\nET\n");
  // Written and listed in key order: arial, times new roman, times-roman, then the non-ASCII name.
  EXPECT_EQ(p.object(3), "<< /Font << /F2 8 0 R /F3 9 0 R /F1 7 0 R /F4 10 0 R >> >>");
  EXPECT_NE(p.object(8).find("/BaseFont /Arial "), std::string::npos);
  EXPECT_NE(p.object(9).find("/BaseFont /Times-New-Roman "), std::string::npos);
  EXPECT_NE(p.object(10).find("/BaseFont /Helvetica "), std::string::npos);
  EXPECT_LT(p.offsets[8], p.offsets[9]);
  EXPECT_LT(p.offsets[9], p.offsets[7]);
}

TEST(StandardFonts, RestoreStateBringsBackTheFont) {
  const Document doc = make_document(
      page800(), {{SaveState{}, SetFontName{"Courier"}, SetFontSize{pt(20)}, RestoreState{},
                   DrawString{pt(0), pt(0), "x"}}});
  const ParsedPdf p = parse_pdf(write_pdf(doc, uncompressed()));
  EXPECT_EQ(p.stream(5), "q\nQ\nBT\n/F2 12 Tf\n0 788 Td\n(x) Tj\nET\n");
  EXPECT_NE(p.object(8).find("/BaseFont /Helvetica "), std::string::npos);
}

TEST(StandardFonts, EmbeddingProfilesRefuseUnresolvableFonts) {
  PdfOptions ua;
  ua.pdf_profile = PdfProfile::Pdfua1;
  // A font that is only named reaches the resource step, which needs a registry under this profile.
  Result<std::string> r = try_write({make_document(page800(), {{SetFontName{"Helvetica"}}})}, ua, page800());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(), "pdf_profile=pdfua1 requires a font registry for embedded font resolution");
  // Drawn text is refused by the check before the first page.
  r = try_write({make_document(page800(), {{DrawString{pt(0), pt(0), "x"}}})}, ua, page800());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(), "pdf_profile=pdfua1 requires a font registry for embedded font resolution");
  // Profiles that do not embed take any font.
  PdfOptions tagged;
  tagged.pdf_profile = PdfProfile::Tagged;
  EXPECT_TRUE(try_write({make_document(page800(), {{SetFontName{"Nope"}, DrawString{pt(0), pt(0), "x"}}})},
                        tagged, page800()));
}

TEST(StandardFonts, LossyTextIsLoggedAndCounted) {
  const Document doc = make_document(
      page800(), {{SetFontName{"Helvetica-Bold"}, DrawString{pt(0), pt(0), "\u20AC\u2264\u00BD\u2013\u03A9"},
                   DrawString{pt(0), pt(0), "plain"}, DrawString{pt(0), pt(0), "\u2265\u2265 \"q\""}}});
  auto [bytes, lines] = write_logged({doc}, uncompressed());
  const ParsedPdf p = parse_pdf(bytes);
  // The look-alike "<=" and the omega's "?" stand in spans that give their characters back to readers.
  EXPECT_NE(p.stream(5).find("(\\200) Tj\n/Span <</ActualText <FEFF2264>>> BDC\n(<=) Tj\nEMC\n(\\275\\226) Tj\n"
                             "/Span <</ActualText <FEFF03A9>>> BDC\n(?) Tj\nEMC\n"),
            std::string::npos);
  std::vector<nlohmann::json> records;
  for (const std::string& line : lines) records.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(records.size(), 9u);
  EXPECT_EQ(lines[0],
            "{\"type\":\"pdf.winansi.lossy\",\"font\":\"Helvetica-Bold\",\"replaced\":1,\"sample\":\"\u20AC\u2264"
            "\u00BD\u2013\u03A9\"}");
  EXPECT_EQ(records[1]["type"], "pdf.winansi.fallback");
  EXPECT_EQ(records[1]["fallbacks"], 1);
  EXPECT_EQ(lines[2],
            "{\"type\":\"jit.known_loss\",\"code\":\"FONT_FALLBACK_USED\",\"font\":\"Helvetica-Bold\",\"fallbacks\":1,"
            "\"sample\":\"\u20AC\u2264\u00BD\u2013\u03A9\"}");
  // The third string: two fallbacks, nothing replaced; the sample keeps its quotes escaped.
  EXPECT_EQ(records[3]["type"], "pdf.winansi.fallback");
  EXPECT_EQ(records[3]["fallbacks"], 2);
  EXPECT_EQ(records[3]["sample"], "\u2265\u2265 \"q\"");
  EXPECT_EQ(records[4]["type"], "jit.known_loss");
  EXPECT_EQ(records[5]["type"], "jit.fonts");
  EXPECT_EQ(records[6]["type"], "jit.link");
  EXPECT_EQ(records[7]["type"], "jit.pdf_profile");
  EXPECT_EQ(records[8]["counts"],
            (nlohmann::json{{"jit.known_loss.font_fallback_used", 3}, {"pdf.winansi.fallback", 3},
                            {"pdf.winansi.lossy", 1}}));
}

TEST(StandardFonts, LongSamplesAreShortened) {
  std::string text(100, 'x');
  text += "\u03A9";
  auto [bytes, lines] = write_logged({make_document(page800(), {{DrawString{pt(0), pt(0), text}}})}, {});
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(nlohmann::json::parse(lines[0])["sample"], std::string(80, 'x') + "...");
}

TEST(StandardFonts, FontsRecordListsFontsPerDocument) {
  const Document first = make_document(
      page800(), {{SetFontName{"Times-Roman"}, DrawString{pt(0), pt(0), "a"}, SetFontName{"Arial"},
                   DrawString{pt(0), pt(0), "b"}, SetFontName{"Times-Roman"}}});
  // Draws with the initial Helvetica, whose resource exists by now: it never reaches the resource step.
  const Document helvetica_only = make_document(page800(), {{DrawString{pt(0), pt(0), "c"}}});
  const Document again = make_document(page800(), {{SetFontName{"Arial"}, DrawString{pt(0), pt(0), "d"}}});
  const Document none = make_document(page800(), {{DrawRect{pt(0), pt(0), pt(1), pt(1)}}});
  const Document opener = make_document(page800(), {{DrawString{pt(0), pt(0), "e"}}});
  auto [bytes, lines] = write_logged({opener, first, helvetica_only, again, none}, {});
  parse_pdf(bytes);
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "{\"type\":\"jit.fonts\",\"docs\":[{\"doc_id\":0,\"fonts\":[{\"name\":\"Helvetica\",\"glyphs\":0}]},"
            "{\"doc_id\":1,\"fonts\":[{\"name\":\"Arial\",\"glyphs\":0},{\"name\":\"Times-Roman\",\"glyphs\":0}]},"
            "{\"doc_id\":3,\"fonts\":[{\"name\":\"Arial\",\"glyphs\":0}]}]}");
}

TEST(StandardFonts, ToolsReadTheText) {
  const Document doc = make_document(
      a4(), {{SetFontName{"Helvetica"}, SetFontSize{pt(14)}, DrawString{pt(72), pt(100), "Hello (World) \\ caf\u00E9"},
              SetFontName{"Times-Roman"}, DrawString{pt(72), pt(140), "\u20AC 5 \u2013 \u201Cquoted\u201D"}}});
  TempDir dir;
  write_file(dir.path() / "t.pdf", write_pdf(doc));
  EXPECT_EQ(run_quiet("qpdf --check '" + (dir.path() / "t.pdf").string() + "'"), 0);
  ASSERT_EQ(run_quiet("pdftotext -layout '" + (dir.path() / "t.pdf").string() + "' '" +
                      (dir.path() / "t.txt").string() + "'"),
            0);
  std::ifstream in(dir.path() / "t.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Hello (World) \\ caf\u00E9"), std::string::npos) << text;
  EXPECT_NE(text.find("\u20AC 5 \u2013 \u201Cquoted\u201D"), std::string::npos) << text;
}

}  // namespace
}  // namespace vellumdex::pdf::test

namespace vellumdex::pdf::test {
namespace {

TEST(StandardFonts, TextInsideAFormUsesTheSharedFonts) {
  const std::vector<Command> form = {SetFontName{"Courier"}, DrawString{pt(2), pt(10), "in form"}};
  const Document doc = make_document(
      page800(), {{DefineForm{"f1", pt(100), pt(20), form}, DrawForm{pt(10), pt(10), pt(100), pt(20), "f1"},
                   DrawString{pt(0), pt(0), "page"}}});
  const std::string pdf = write_pdf(doc, uncompressed());
  const ParsedPdf p = parse_pdf(pdf);
  // The form's own stream starts again from Helvetica at 12 pt and y is measured from the form's height.
  EXPECT_NE(pdf.find("BT\n/F1 12 Tf\n2 -2 Td\n(in form) Tj\nET\n"), std::string::npos);
  EXPECT_NE(p.stream(5).find("BT\n/F2 12 Tf\n0 788 Td\n(page) Tj\nET\n"), std::string::npos);
  EXPECT_NE(p.object(3).find("/Font << /F1 "), std::string::npos);
  TempDir dir;
  write_file(dir.path() / "f.pdf", pdf);
  EXPECT_EQ(run_quiet("qpdf --check '" + (dir.path() / "f.pdf").string() + "'"), 0);
}

}  // namespace
}  // namespace vellumdex::pdf::test
