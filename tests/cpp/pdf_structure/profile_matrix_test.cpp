// One realistic page under each of the 19 profiles: what the profile asks of the file is there and nothing
// more, qpdf accepts the file, pikepdf finds a consistent structure, and the bytes are the same every time, in
// one process and across processes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/font.h"
#include "pdf/pdf_entry_points.h"
#include "structure_test_support.h"
#include "../common/test_paths.h"

namespace vellumdex::pdf::test {
namespace {

// A tag without an mcid is made a grouping element: it opens its sequence with BMC and fills no
// parent-tree slot. With neither an mcid nor group_only it would mark nothing in the stream, and
// its EndTag would close nothing there.
BeginTag tagged(std::string role, std::optional<uint32_t> mcid, std::optional<std::string> alt = {}) {
  BeginTag t;
  t.role = std::move(role);
  t.mcid = mcid;
  t.alt = std::move(alt);
  t.group_only = !mcid;
  return t;
}

// The table id and column tie a data cell to the header cell of the same column, which is where
// its /Headers entry comes from. One id is enough, as the page has one table.
BeginTag cell(std::string role, uint32_t mcid, uint16_t col, std::optional<std::string> scope = {}) {
  BeginTag t = tagged(std::move(role), mcid);
  t.table_id = 1;
  t.col_index = col;
  t.scope = std::move(scope);
  return t;
}

// The crafted shaping test font: its letters are "AHTVefio" and the space, enough for a few words of text in
// an embedded composite font with a ToUnicode map.
std::shared_ptr<const font::FontRegistry> matrix_fonts() {
  // Built at the first call and shared by the later ones, so a font that fails to register is
  // reported once, in the test that got there first.
  static const std::shared_ptr<const font::FontRegistry> fonts = [] {
    auto registry = std::make_shared<font::FontRegistry>();
    const std::string bytes = slurp(std::string(VD_TEST_DATA) + "/pdf_fonts/shaped.ttf");
    EXPECT_TRUE(registry->register_bytes_with_source_kind(std::vector<uint8_t>(bytes.begin(), bytes.end()),
                                                         "shaped.ttf", font::FontSourceKind::Bytes));
    return registry;
  }();
  return fonts;
}

Command text(double x, double y, std::string s) { return DrawString{pt(x), pt(y), std::move(s)}; }

// A heading, a figure, a two-by-two table and a watermark layer with transparency: every content piece is
// tagged or an artifact.
Document matrix_document() {
  const std::string png = std::string(VD_TEST_DATA) + "/images/rgba_alpha254_2x2.png";
  std::vector<Command> mark = {SetFillColor{Color{0.8f, 0.8f, 0.9f}}, DrawRect{pt(0), pt(0), pt(200), pt(40)}};
  std::vector<Command> c = {tagged("Sect", std::nullopt),
                            SetFontName{"ShapedTest-Regular"}, SetFontSize{pt(18)},
                            tagged("H1", 0), SetFillColor{Color{0.1f, 0.2f, 0.6f}}, text(36, 54, "Hi Tie"), EndTag{},
                            tagged("Figure", 1, "A small picture"),
                            DrawImage{pt(36), pt(80), pt(60), pt(60), png}, EndTag{},
                            tagged("Table", std::nullopt), tagged("TR", std::nullopt)};
  for (uint16_t col = 0; col < 2; ++col) {
    // Marked-content ids must be unique on the page: the heading and figure use 0 and 1, the
    // header cells 2 + col = 2 and 3, the data cells 4 and 5. The two scope spellings both come
    // out as /Column.
    c.push_back(cell("TH", 2 + col, col, col == 0 ? "ColGroup" : "col"));
    c.push_back(text(36 + 100 * col, 176, col == 0 ? "A" : "V"));
    c.push_back(EndTag{});
  }
  c.push_back(EndTag{});
  c.push_back(tagged("TR", std::nullopt));
  for (uint16_t col = 0; col < 2; ++col) {
    c.push_back(cell("TD", 4 + col, col));
    c.push_back(text(36 + 100 * col, 201, col == 0 ? "Toe" : "Vie"));
    c.push_back(EndTag{});
  }
  // Closes the second TR, the Table and the Sect, so that the watermark stands outside the
  // structure.
  for (Command end : {EndTag{}, EndTag{}, EndTag{}}) c.push_back(end);
  // The layer encloses the artifact, and the two EndMarkedContent close them in reverse, after
  // RestoreState has ended the opacity.
  for (Command wm : std::vector<Command>{BeginOptionalContent{"VDWM"}, BeginArtifact{"Watermark"}, SaveState{},
                                         SetOpacity{0.3f, 0.3f}, DefineIsolatedForm{"wm", pt(200), pt(40), mark},
                                         DrawForm{pt(200), pt(400), pt(200), pt(40), "wm"}, RestoreState{},
                                         EndMarkedContent{}, EndMarkedContent{}}) {
    c.push_back(std::move(wm));
  }
  return make_document(a4(), {c});
}

// Apart from the profile the options are the same throughout, as are the page and the fonts, so
// two files differ through their profile alone.
PdfOptions matrix_options(PdfProfile profile) {
  PdfOptions o;
  o.pdf_profile = profile;
  o.output_intent = srgb_output_intent();  // also under "none", which must not write it
  o.document_lang = "en";
  o.document_title = "Profile matrix";
  return o;
}

std::string matrix_pdf(PdfProfile profile) {
  Result<std::string> r =
      document_to_pdf_with_metrics_and_registry_with_logs(matrix_document(), nullptr, matrix_fonts(),
                                                          matrix_options(profile), {}, {});
  EXPECT_TRUE(r) << as_str(profile) << ": " << (r ? "" : r.error().display());
  return r ? *r : std::string();
}

std::string self_exe() {
  // The error_code form does not throw: where the link can't be read it gives an empty path, which
  // the caller asserts against before it builds a command.
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

TEST(ProfileMatrix, EachProfileWritesWhatItRequires) {
  for (PdfProfile profile : all_profiles()) {
    SCOPED_TRACE(as_str(profile));
    const PdfProfileRequirements& req = profile_requirements(profile);
    const std::string bytes = matrix_pdf(profile);
    const ParsedPdf p = parse_pdf(bytes);
    const std::string catalog = p.object(1);
    const std::string trailer = bytes.substr(bytes.rfind("trailer\n"));
    const bool none = profile == PdfProfile::None;
    const bool pdfa4 = profile == PdfProfile::Pdfa4 || profile == PdfProfile::Pdfa4e || profile == PdfProfile::Pdfa4f;

    const std::string version = req.forces_pdf20 ? "2.0" : req.at_most_pdf16 ? "1.6" : "1.7";
    EXPECT_EQ(bytes.substr(0, 9), "%PDF-" + version + "\n");
    // Comparing with a flag tests both ways: the entry must be there when the profile asks for it
    // and missing when it doesn't.
    EXPECT_EQ(contains(catalog, "/Metadata "), !none);
    EXPECT_EQ(contains(bytes, "pdf:PDFVersion=\"" + version + "\""), !none);
    EXPECT_EQ(contains(catalog, "/OutputIntents ["), !none);
    EXPECT_EQ(contains(bytes, "/S /GTS_PDFX "), req.page_boxes);
    EXPECT_EQ(contains(trailer, " /Info "), !pdfa4);
    EXPECT_EQ(contains(trailer, " /ID [<"), !none);
    EXPECT_EQ(contains(bytes, "/TrimBox [0 0 595.28 841.89] /BleedBox [0 0 595.28 841.89] /CropBox"), req.page_boxes);
    EXPECT_EQ(contains(catalog, "/DPartRoot 4 0 R"), req.document_parts);
    EXPECT_EQ(contains(bytes, "/DPart 5 0 R"), req.document_parts);
    EXPECT_EQ(contains(catalog, "/Names << /EmbeddedFiles "), req.seed_file);
    EXPECT_EQ(contains(catalog, "/StructTreeRoot "), req.tagged);
    EXPECT_EQ(contains(bytes, "/Type /Namespace"), req.structure_namespace);
    EXPECT_EQ(contains(bytes, "pdfd:declarations"), req.pdf_declaration);
    EXPECT_TRUE(contains(catalog, "/Lang (en) /ViewerPreferences << /DisplayDocTitle true >>"));
    const bool pdfa1 = profile == PdfProfile::Pdfa1a || profile == PdfProfile::Pdfa1b;
    // PDF/A-1 allows neither optional content nor transparency: the same page must lose its layer
    // and the soft mask there, and keep both under the other profiles.
    EXPECT_EQ(contains(catalog, "/OCProperties"), !pdfa1);
    EXPECT_EQ(contains(bytes, "/SMask"), !pdfa1);
  }
}

TEST(ProfileMatrix, QpdfAndPikepdfAcceptEveryProfile) {
  TempDir dir;
  for (PdfProfile profile : all_profiles()) {
    const auto path = dir.path() / (std::string(as_str(profile)) + ".pdf");
    write_file(path, matrix_pdf(profile));
    // qpdf exits with 0 only when it has no errors and no warnings, so a warning fails the profile
    // too.
    EXPECT_EQ(run_quiet("qpdf --check '" + path.string() + "'"), 0) << as_str(profile);
  }
  const std::string script = std::string(VD_SOURCE_DIR) + "/tests/cpp/pdf_structure/check_structure.py";
  const std::string log = (dir.path() / "pikepdf.txt").string();
  // Both output streams go to the log, which is shown on failure. A missing python3 gives a
  // nonzero status and so fails the test as well.
  const int rc = std::system(("python3 '" + script + "' '" + dir.path().string() + "' >'" + log + "' 2>&1").c_str());
  EXPECT_EQ(rc, 0) << slurp(log);
}

// Writes the matrix into the directory named by VD_PROFILE_MATRIX_OUT; run by the test below in a second process.
TEST(ProfileMatrix, WriteForAnotherProcess) {
  const char* out = std::getenv("VD_PROFILE_MATRIX_OUT");
  if (!out) GTEST_SKIP() << "only run by CrossProcess";
  for (PdfProfile profile : all_profiles()) {
    write_file(std::filesystem::path(out) / (std::string(as_str(profile)) + ".pdf"), matrix_pdf(profile));
  }
}

TEST(ProfileMatrix, SameBytesInOneProcessAndAcrossProcesses) {
  TempDir dir;
  const std::string exe = self_exe();
  ASSERT_FALSE(exe.empty());
  // The child is this same binary. The filter repeats the name of the writing test, so both must
  // change together: otherwise no file is written and the comparison below meets empty strings.
  const int rc = std::system(("VD_PROFILE_MATRIX_OUT='" + dir.path().string() + "' '" + exe +
                              "' --gtest_filter=ProfileMatrix.WriteForAnotherProcess >/dev/null 2>&1")
                                 .c_str());
  ASSERT_EQ(rc, 0);
  for (PdfProfile profile : all_profiles()) {
    const std::string first = matrix_pdf(profile);
    // Each call builds the page and writes it afresh, but shares the font registry. The child's
    // files come from a registry of their own, so they also show up values that vary by process,
    // such as addresses.
    EXPECT_EQ(first, matrix_pdf(profile)) << as_str(profile);
    EXPECT_EQ(first, slurp(dir.path() / (std::string(as_str(profile)) + ".pdf"))) << as_str(profile);
  }
}

}  // namespace
}  // namespace vellumdex::pdf::test
