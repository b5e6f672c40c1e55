// What PDF tools read from pages written with embedded fonts: the structure checks, the font list, and the
// text extracted from mixed Latin, kerned, ligated and mark-positioned text.
#include <gtest/gtest.h>

#include "pdf_fonts_test_support.h"

namespace vellumdex::pdf::test {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Runs the command through the shell and returns stdout and stderr together, so a tool's complaint
// shows up in the failure message. A non-zero exit status fails the test but the output is still
// returned; if the pipe cannot be opened, the result is empty.
std::string run_capture(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  EXPECT_EQ(pclose(pipe), 0) << command << "\n" << out;
  return out;
}

// Unicode has no single character for q with acute or x with dot below, so those marks stay glyphs
// of their own. The last line ends beyond U+FFFF, which takes a surrogate pair in the Unicode map.
const std::vector<std::string> kLines = {
    "The quick brown fox jumps over the lazy dog.",  // plain Latin
    "AVATAR Wave To Yvonne",                         // kerned pairs
    "office affluent fjord",                         // ligatures
    "q\u0301 x\u0323 caf\u00E9 na\u00EFve",          // marks placed by offsets, precomposed letters
    "\u20AC 42 \u2013 \u201Cquoted\u201D \U0001F600",
};

TEST(PdfTools, ExtractedTextEqualsTheInput) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  auto registry = registry_of({kDejaVuSans, "collection.ttc"});
  std::vector<Command> page = {SetFontName{"DejaVu Sans"}, SetFontSize{pt(14)}};
  // Lines sit 30 pt apart, at 100 to 220, which leaves the string at 400 well clear of them.
  for (size_t i = 0; i < kLines.size(); ++i) page.push_back(DrawString{pt(72), pt(100 + 30.0 * i), kLines[i]});
  page.push_back(SetFontName{"Shaped Test"});
  page.push_back(DrawString{pt(72), pt(400), "AVA"});
  PdfOptions o;
  o.pdf_profile = PdfProfile::Pdfua1;
  const std::string pdf = write_with({make_document(a4(), {page})}, o, registry);
  TempDir dir;
  const std::string file = (dir.path() / "text.pdf").string();
  write_file(file, pdf);

  // qpdf exits with 0 only when it has neither errors nor warnings to report.
  EXPECT_EQ(run_quiet("qpdf --check '" + file + "'"), 0);

  // Both fonts are embedded composite fonts with a Unicode map; the collection's face is a TrueType file.
  const std::string fonts = run_capture("pdffonts '" + file + "'");
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("ShapedTest-Regular"), std::string::npos) << fonts;
  EXPECT_EQ(count_of(fonts, "CID TrueType"), 2u) << fonts;
  // The three flags are the pdffonts columns for embedded, subset and Unicode map: both fonts are
  // embedded whole. The match depends on the exact column spacing.
  EXPECT_EQ(count_of(fonts, "Identity-H       yes no  yes"), 2u) << fonts;

  // The final "-" sends the text to stdout, and -layout keeps each drawn line together so it can
  // be found as one string.
  const std::string text = run_capture("pdftotext -layout '" + file + "' -");
  for (const std::string& line : kLines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
  EXPECT_NE(text.find("AVA"), std::string::npos);

  // The font objects as a PDF library reads them.
  const std::string script =
      "import pikepdf, sys\n"
      "pdf = pikepdf.open(sys.argv[1])\n"
      "fonts = pdf.pages[0].Resources.Font\n"
      "for name in fonts.keys():\n"
      "    f = fonts[name]\n"
      "    assert f.Subtype == '/Type0' and f.Encoding == '/Identity-H', name\n"
      "    cid = f.DescendantFonts[0]\n"
      "    assert cid.Subtype == '/CIDFontType2' and cid.CIDToGIDMap == '/Identity'\n"
      "    w = cid.W\n"
      "    assert len(w) % 2 == 0 and all(len(w[i + 1]) == 1 for i in range(0, len(w), 2))\n"
      "    data = cid.FontDescriptor.FontFile2.read_bytes()\n"
      "    assert data[:4] == b'\\x00\\x01\\x00\\x00', data[:4]\n"
      "    assert b'beginbfchar' in f.ToUnicode.read_bytes()\n"
      "print('ok', len(fonts))\n";
  // W must alternate a glyph id with a one-element width list, hence the even length. The four
  // leading bytes are those of a single TrueType font; a collection would start with "ttcf". A
  // failed assert makes python3 exit non-zero, and its traceback lands in the captured output.
  write_file(dir.path() / "check.py", script);
  EXPECT_EQ(run_capture("python3 '" + (dir.path() / "check.py").string() + "' '" + file + "'"), "ok 2\n");
}

TEST(PdfTools, SimpleAndStandardFontsAreReadable) {
  auto registry = registry_of({"winansi.ttf", "cff.otf"});
  PdfOptions o;
  o.unicode_support = true;
  // Three fonts share one page, and Times-Roman is not among the files given to the registry.
  const std::vector<Command> page = {SetFontName{"Win Test"}, DrawString{pt(72), pt(100), "A"},
                                     SetFontName{"Cff Test"}, DrawString{pt(72), pt(130), "AB BA"},
                                     SetFontName{"Times-Roman"}, DrawString{pt(72), pt(160), "Times \u00E9t\u00E9"}};
  const std::string pdf = write_with({make_document(a4(), {page})}, o, registry);
  TempDir dir;
  const std::string file = (dir.path() / "simple.pdf").string();
  write_file(file, pdf);
  EXPECT_EQ(run_quiet("qpdf --check '" + file + "'"), 0);
  const std::string fonts = run_capture("pdffonts '" + file + "'");
  // This is the pdffonts name for CFF outlines embedded in an OpenType wrapper as a CID font.
  EXPECT_NE(fonts.find("CID Type 0C (OT)"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Times-Roman"), std::string::npos) << fonts;
  const std::string text = run_capture("pdftotext '" + file + "' -");
  EXPECT_NE(text.find("AB BA"), std::string::npos) << text;
  // The accented letters come back only if the codes written for Times-Roman agree with the
  // encoding its font object declares.
  EXPECT_NE(text.find("Times \u00E9t\u00E9"), std::string::npos) << text;
}

}  // namespace
}  // namespace vellumdex::pdf::test
