// Titles, languages, layer names and roles from outside (NUL, C0 controls, invalid UTF-8, U+FFFE, very long) give
// files that qpdf accepts without a warning, whose XMP packet parses as XML and agrees with the information
// dictionary, while ordinary texts come out as they always did.
#include <gtest/gtest.h>

#include <cstdlib>

#include "pdf/pdf_document_info.h"
#include "pdf/pdf_entry_points.h"
#include "pdf/pdf_text.h"
#include "pdf/pdf_xmp.h"
#include "structure_test_support.h"
#include "../common/test_paths.h"

namespace vellumdex::pdf::test {
namespace {

using namespace std::string_literals;

TEST(HostileText, PdfNamesHoldNoNulAndDecodeLeniently) {
  const struct {
    std::string text;
    const char* want;
  } cases[] = {
      {"Figure-1", "Figure-1"},
      {"a\0b"s, "ab"},
      {"\0"s, "Span"},
      {"a\x01", "a#01"},
      {"\xFF", "#EF#BF#BD"},           // one invalid byte: one U+FFFD
      {"\xE2\x82", "#EF#BF#BD"},       // a cut-off sequence is one maximal invalid subpart
      {"\xC3\xA9", "#C3#A9"},
  };
  for (const auto& c : cases) EXPECT_EQ(escape_pdf_name(c.text), c.want) << c.want;
}

TEST(HostileText, XmlTextKeepsOnlyWhatXmlCanHold) {
  EXPECT_EQ(escape_xml_text("a\x01" "b\x7F\t\n\r"), "a\xEF\xBF\xBD" "b\x7F\t\n&#13;");
  EXPECT_EQ(escape_xml_text("\xEF\xBF\xBE\xEF\xBF\xBF\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(escape_xml_text("x\0y"s), "x\xEF\xBF\xBDy");
  // Ordinary text is as before, and the information dictionary holds the same cleaned title.
  EXPECT_EQ(xml_safe_text("Quarterly report \xE2\x80\x93 2026 <&>"), "Quarterly report \xE2\x80\x93 2026 <&>");
  EXPECT_EQ(info_object("T\x01"s, PdfProfile::None), "<< /Title <FEFF0054FFFD> >>");
  EXPECT_EQ(info_object("Plain (title)"s, PdfProfile::None), "<< /Title (Plain \\(title\\)) >>");
}

BeginTag role(std::string name, uint32_t mcid) {
  BeginTag t;
  t.role = std::move(name);
  t.mcid = mcid;
  return t;
}

Document hostile_document(const std::string& layer, const std::string& role_name) {
  std::vector<Command> c = {role(role_name, 0), SetFillColor{Color{0.2f, 0.2f, 0.2f}},
                            DrawRect{pt(36), pt(36), pt(100), pt(20)}, EndTag{},
                            BeginOptionalContent{layer}, BeginArtifact{"Watermark"},
                            DrawRect{pt(36), pt(80), pt(100), pt(20)}, EndMarkedContent{}, EndMarkedContent{},
                            // A second layer whose name differs from the first only by a NUL.
                            BeginOptionalContent{layer + "\0"s}, BeginArtifact{std::nullopt},
                            DrawRect{pt(36), pt(120), pt(100), pt(20)}, EndMarkedContent{}, EndMarkedContent{}};
  return make_document(a4(), {c});
}

TEST(HostileText, FilesStayValidUnderTaggedAndConformingProfiles) {
  const std::string long_title(20000, 'x');
  const struct {
    std::string text;
    const char* label;
  } texts[] = {
      {"Ordinary title", "ordinary"},
      {"nul\0inside"s, "nul"},
      {"c0 \x01\x02\x1B\x1F end", "c0"},
      {"bad \xFF\xFE utf-8 \xE2\x82", "invalid"},
      {"nonchars \xEF\xBF\xBE \xEF\xBF\xBF surrogate \xED\xA0\x80", "nonchar"},
      {"cr\rlf\ntab\t<&>\"'", "controls-xml-keeps"},
      {long_title + "\x01 & <", "long"},
  };
  TempDir dir;
  for (PdfProfile profile : {PdfProfile::Tagged, PdfProfile::Pdfa2b, PdfProfile::Pdfua1}) {
    for (const auto& t : texts) {
      SCOPED_TRACE(std::string(as_str(profile)) + " " + t.label);
      PdfOptions o = profile_options(profile);
      o.document_title = t.text;
      o.document_lang = t.text.substr(0, 64);
      Result<std::string> r = document_to_pdf_with_metrics_and_registry_with_logs(
          hostile_document(t.text.substr(0, 200), "P" + t.text.substr(0, 32)), nullptr, nullptr, o, {}, {});
      ASSERT_TRUE(r) << r.error().display();
      const auto path = dir.path() / (std::string(as_str(profile)) + "-" + t.label + ".pdf");
      write_file(path, *r);
      EXPECT_EQ(run_quiet("qpdf --check '" + path.string() + "'"), 0);
      EXPECT_EQ(r->find("#00"), std::string::npos);
    }
  }
  const std::string script = std::string(VD_SOURCE_DIR) + "/tests/cpp/pdf_structure/check_metadata_text.py";
  const std::string log = (dir.path() / "check.txt").string();
  const int rc = std::system(("python3 '" + script + "' '" + dir.path().string() + "' >'" + log + "' 2>&1").c_str());
  EXPECT_EQ(rc, 0) << slurp(log);
}

}  // namespace
}  // namespace vellumdex::pdf::test
