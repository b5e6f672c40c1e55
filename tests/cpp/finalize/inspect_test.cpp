// PDF inspection: claims from the bytes, presence flags, document-part checks, seed blockers and failures.
#include <gtest/gtest.h>

#include "core/command.h"
#include "finalize/pdf_inspect.h"
#include "finalize_test_support.h"
#include "pdf/pdf_entry_points.h"
#include "../common/test_paths.h"

namespace vellumdex::finalize::test {
namespace {

// A one-page file whose catalog carries an uncompressed /Metadata stream holding `xmp`.
std::string file_with_xmp(const TempDir& dir, const std::string& xmp, const std::function<void(QPDF&)>& edit = {}) {
  // The name is fixed, so each call with the same directory replaces the previous file; inspect
  // one before making the next.
  const std::string path = dir.file("xmp.pdf");
  make_pdf(path, {text_page("x")}, [&](QPDF& pdf) {
    // The stream is stored uncompressed and `xmp` need not be real XML. Tests place bare markers
    // such as /Lang in it to have them found in the file's bytes.
    pdf.getRoot().replaceKey("/Metadata", pdf.newStream(xmp));
    if (edit) edit(pdf);
  });
  return path;
}

// An inspection error is recorded as a test failure and an empty report is returned, so the caller
// carries on. The fatal gtest assertions cannot be used here because the function returns a value.
PdfInspectReport inspect_ok(const std::string& path) {
  auto r = inspect_pdf_path(path);
  if (auto* e = std::get_if<PdfInspectError>(&r)) ADD_FAILURE() << e->display();
  return std::holds_alternative<PdfInspectReport>(r) ? std::get<PdfInspectReport>(r) : PdfInspectReport{};
}

using Strings = std::vector<std::string>;

TEST(PdfInspect, ClaimsAndBlockersFromTheBytes) {
  struct Case {
    const char* name;
    std::string xmp;
    Strings claims, blockers;
  };
  // Markers present in the text remove their blocker. Part 4 with conformance F and /OutputIntents
  // lacks only embedded files, so that is its single blocker, while part 2 with conformance B
  // alone lacks the output intent. In the sorted case the UA marker comes first in the text but
  // "pdfa2a" comes first in the claims. The last case gives its version as element text instead of
  // an attribute.
  const std::vector<Case> cases = {
      {"pdfa2b without output intent", R"(pdfaid:part="2" pdfaid:conformance="B")", {"pdfa2b"},
       {"profile_requires_output_intent"}},
      {"part 4 with rev and conformance F", R"(pdfaid:part="4" pdfaid:rev="2020" pdfaid:conformance="F" /OutputIntents)",
       {"pdfa4f"}, {"pdfa4f_missing_embedded_files"}},
      {"part 4 with rev only", R"(pdfaid:part="4" pdfaid:rev="2020" /OutputIntents)", {"pdfa4"}, {}},
      {"tagged without UA", "/StructTreeRoot /MarkInfo", {"tagged"}, {}},
      {"UA replaces tagged", R"(/StructTreeRoot /MarkInfo pdfuaid:part="1")", {"pdfua1"}, {"pdfua_missing_lang"}},
      {"sorted claims, structure blockers of both groups",
       R"(pdfuaid:part="1" pdfaid:part="2" pdfaid:conformance="A" /OutputIntents)", {"pdfa2a", "pdfua1"},
       {"pdfa_missing_struct_tree_root", "pdfa_missing_mark_info", "pdfa_missing_lang",
        "pdfua_missing_struct_tree_root", "pdfua_missing_mark_info", "pdfua_missing_lang"}},
      {"wtpdf needs a declaration", "http://pdfa.org/declarations/wtpdf#reuse1.0 /StructTreeRoot /MarkInfo /Lang",
       {"tagged", "wtpdf1r"}, {"wtpdf_missing_pdf_declaration"}},
      {"pdfx4", "<pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion>", {"pdfx4"},
       {"profile_requires_output_intent"}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto report = inspect_ok(file_with_xmp(dir, c.xmp));
    EXPECT_EQ(report.profile.claims, c.claims);
    EXPECT_EQ(report.profile.seed_blockers, c.blockers);
    // The value is optional: it stays unset when the file makes no PDF/VT claim, which is
    // different from `false` for dates that do not match.
    EXPECT_FALSE(report.profile.pdfvt_mod_date_matches_xmp.has_value());
    EXPECT_TRUE(report.warnings.empty());
  }
}

TEST(PdfInspect, ReportFieldsAndFontCount) {
  TempDir dir;
  // /FontFile is a prefix of the other two markers, yet each must count once, giving 3. A search
  // for the bare prefix added to the two longer names would give 5.
  const std::string path = file_with_xmp(dir, "/FontFile /FontFile2 /FontFile3 /Lang");
  const auto report = inspect_ok(path);
  EXPECT_EQ(report.pdf_version, "1.3");
  EXPECT_EQ(report.page_count, 1u);
  EXPECT_FALSE(report.encrypted);
  EXPECT_EQ(report.file_size_bytes, slurp(path).size());
  EXPECT_EQ(report.profile.embedded_font_count, 3u);
  EXPECT_TRUE(report.profile.metadata_present);
  EXPECT_TRUE(report.profile.lang_present);
  EXPECT_FALSE(report.profile.output_intent_present);
  EXPECT_TRUE(report.profile.claims.empty());
  // The output intent is absent, but blockers are tied to claims, so a file that claims nothing
  // has none.
  EXPECT_TRUE(report.profile.seed_blockers.empty());
}

// A PDF/VT file whose single document part spans its pages; `variant` breaks one piece of it.
std::string vt_file(const TempDir& dir, int pages, const std::string& variant) {
  // The two dates are equal except in the "date" variant, where only xmp:ModifyDate changes.
  // /OutputIntents is there so that a missing output intent does not add a blocker of its own.
  const std::string xmp = R"(pdfvtid:GTS_PDFVTVersion="PDF/VT-1" pdfvtid:GTS_PDFVTModDate="2024-01-01" )"
                          R"(xmp:ModifyDate=")" + std::string(variant == "date" ? "2024-02-02" : "2024-01-01") +
                          R"(" /OutputIntents)";
  const std::string path = dir.file("vt-" + variant + ".pdf");
  make_pdf(path, text_pages("p", pages), [&](QPDF& pdf) {
    pdf.getRoot().replaceKey("/Metadata", pdf.newStream(xmp));
    // The root and the node are indirect objects because they refer to each other: the node's
    // /Parent names the root, and the root's /DPartRootNode names the node.
    auto root = pdf.makeIndirectObject(Handle::parse("<< /Type /DPartRoot /NodeNameList [/Document] >>"));
    auto node = pdf.makeIndirectObject(Handle::parse("<< /Type /DPart >>"));
    node.replaceKey("/Parent", root);
    const auto& all = pdf.getAllPages();
    node.replaceKey("/Start", all.front());
    // A part of one page has only /Start. The "end" variant adds /End to such a part, pointing at
    // the same page, and that is reported as an invalid range.
    if (all.size() > 1 || variant == "end") node.replaceKey("/End", all.back());
    // The node already spans pages through /Start, so even an empty /DParts array makes it an
    // invalid leaf.
    if (variant == "deep") node.replaceKey("/DParts", Handle::newArray());
    root.replaceKey("/DPartRootNode", node);
    // Every page points back to the part that contains it, the reverse of the node's page range.
    for (auto page : all) page.replaceKey("/DPart", node);
    // The "direct" variant puts a copy of the root inside the catalog in place of a reference. The
    // node's /Parent still names the original object.
    pdf.getRoot().replaceKey("/DPartRoot", variant == "direct" ? root.shallowCopy() : root);
  });
  return path;
}

TEST(PdfInspect, DocumentPartChecks) {
  TempDir dir;
  // The complete list in the order it is reported. A root that is not an indirect object brings up
  // every document-part blocker, although the rest of the structure is built as in the valid case.
  const Strings all_dpart = {"pdfvt_missing_dpart_root", "pdfvt_missing_dpart", "pdfvt_missing_page_dpart",
                             "pdfvt_invalid_dpart_root_node", "pdfvt_invalid_dpart_parent",
                             "pdfvt_invalid_dpart_node_name_list", "pdfvt_invalid_dpart_leaf",
                             "pdfvt_invalid_dpart_page_range", "pdfvt_invalid_dpart_graph"};
  struct Case {
    const char* variant;
    int pages;
    Strings blockers;
  };
  // One page and three pages cover the valid form without and with /End. "end" and "deep" each
  // give their specific blocker followed by the general graph blocker, while "date" gives only the
  // date mismatch because its structure is intact.
  const std::vector<Case> cases = {
      {"valid", 1, {}},
      {"valid", 3, {}},
      {"end", 1, {"pdfvt_invalid_dpart_page_range", "pdfvt_invalid_dpart_graph"}},
      {"deep", 2, {"pdfvt_invalid_dpart_leaf", "pdfvt_invalid_dpart_graph"}},
      {"date", 1, {"pdfvt_mod_date_mismatch"}},
      {"direct", 1, all_dpart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + std::to_string(c.pages));
    const auto report = inspect_ok(vt_file(dir, c.pages, c.variant));
    EXPECT_EQ(report.profile.claims, Strings{"pdfvt1"});
    EXPECT_EQ(report.profile.seed_blockers, c.blockers);
    // A date mismatch is a blocker but does not touch the structure, so the graph still counts as
    // valid there.
    EXPECT_EQ(report.profile.pdfvt_dpart_graph_valid, c.blockers.empty() || std::string(c.variant) == "date");
    EXPECT_EQ(report.profile.pdfvt_mod_date_matches_xmp, std::optional<bool>(std::string(c.variant) != "date"));
  }
  // A modification date without the document-part date does not match.
  const auto no_vt_date = inspect_ok(file_with_xmp(dir, R"(pdfvtid:GTS_PDFVTVersion="PDF/VT-1" xmp:ModifyDate="x")"));
  EXPECT_EQ(no_vt_date.profile.pdfvt_mod_date_matches_xmp, std::optional<bool>(false));
  // The mismatch is the second blocker in this list. `at` throws if the list is shorter, where
  // plain indexing would read past its end.
  EXPECT_EQ(no_vt_date.profile.seed_blockers.at(1), "pdfvt_mod_date_mismatch");
}

// The value must start with a quote directly after the name and run to the same kind of quote, so
// a double quote inside single quotes is kept. Only the first occurrence counts: when it is
// unquoted, the quoted one after it is not tried. An unclosed value gives nothing, and neither
// does the byte 0xff, which never occurs in valid UTF-8.
TEST(PdfInspect, XmlAttributeExtraction) {
  EXPECT_EQ(extract_xml_attr("a xmp:ModifyDate=\"2024\" b", "xmp:ModifyDate="), "2024");
  EXPECT_EQ(extract_xml_attr("xmp:ModifyDate='x\"y'", "xmp:ModifyDate="), "x\"y");
  EXPECT_EQ(extract_xml_attr("xmp:ModifyDate=", "xmp:ModifyDate="), std::nullopt);
  EXPECT_EQ(extract_xml_attr("xmp:ModifyDate=2024 xmp:ModifyDate=\"2\"", "xmp:ModifyDate="), std::nullopt);
  EXPECT_EQ(extract_xml_attr("xmp:ModifyDate=\"open", "xmp:ModifyDate="), std::nullopt);
  EXPECT_EQ(extract_xml_attr("xmp:ModifyDate=\"\xff\"", "xmp:ModifyDate="), std::nullopt);
}

// Separates files that give an error from files that give a report which composing then refuses.
// Encrypted and empty files belong to the second group.
TEST(PdfInspect, FailuresAndEncryption) {
  TempDir dir;
  auto missing = inspect_pdf_path(dir.file("missing.pdf"));
  ASSERT_TRUE(std::holds_alternative<PdfInspectError>(missing));
  EXPECT_EQ(std::get<PdfInspectError>(missing).code, PdfInspectCode::IoFailed);
  EXPECT_EQ(std::get<PdfInspectError>(missing).display(),
            "PDF_IO_ERROR: \"" + dir.file("missing.pdf") + "\": No such file or directory");

  auto junk = inspect_pdf_bytes("this is not a pdf at all");
  ASSERT_TRUE(std::holds_alternative<PdfInspectError>(junk));
  EXPECT_EQ(std::get<PdfInspectError>(junk).code, PdfInspectCode::ParseFailed);

  const std::string plain = dir.file("plain.pdf");
  make_pdf(plain, text_pages("p", 2));
  const std::string open_enc = dir.file("enc.pdf"), locked = dir.file("locked.pdf");
  // An empty user password lets the file be opened without one, so its pages can still be counted.
  // The second file needs the password "user" and stays closed.
  ASSERT_EQ(run_quiet("qpdf --encrypt '' owner 256 -- '" + plain + "' '" + open_enc + "'"), 0);
  ASSERT_EQ(run_quiet("qpdf --encrypt user owner 256 -- '" + plain + "' '" + locked + "'"), 0);
  const auto enc = inspect_ok(open_enc);
  EXPECT_TRUE(enc.encrypted);
  EXPECT_EQ(enc.page_count, 2u);
  // `composition_compatibility_issues` lists all the problems, while
  // `require_pdf_composition_compatibility` gives one error or nothing. This file has two pages,
  // so encryption is its only problem.
  EXPECT_EQ(composition_compatibility_issues(enc), std::vector<PdfInspectCode>{PdfInspectCode::EncryptedUnsupported});
  EXPECT_EQ(require_pdf_composition_compatibility(enc)->display(),
            "PDF_ENCRYPTED_UNSUPPORTED: encrypted pdf assets are not supported");
  // A user password keeps the file shut, but it is reported as encrypted rather than unreadable.
  const auto shut = inspect_ok(locked);
  EXPECT_TRUE(shut.encrypted);
  EXPECT_EQ(shut.page_count, 0u);
  EXPECT_FALSE(shut.pdf_version.empty());
  // The pages of a closed file cannot be counted and the count stays 0, so the missing pages are
  // listed after the encryption.
  EXPECT_EQ(composition_compatibility_issues(shut),
            (std::vector<PdfInspectCode>{PdfInspectCode::EncryptedUnsupported, PdfInspectCode::EmptyOrNoPages}));

  const std::string empty = dir.file("empty.pdf");
  make_pdf(empty, {});
  const auto none = inspect_ok(empty);
  EXPECT_EQ(none.page_count, 0u);
  EXPECT_EQ(require_pdf_composition_compatibility(none)->display(), "PDF_EMPTY_OR_NO_PAGES: pdf has no pages");
  // An empty optional means the file can be used; this is the same two-page file before
  // encryption.
  EXPECT_FALSE(require_pdf_composition_compatibility(inspect_ok(plain)).has_value());
}

TEST(PdfInspect, PageTreeLoopMeansNoPages) {
  TempDir dir;
  const std::string path = dir.file("loop.pdf");
  make_pdf(path, text_pages("p", 1), [](QPDF& pdf) {
    auto pages = pdf.getRoot().getKey("/Pages");
    auto kids = pages.getKey("/Kids");
    kids.appendItem(pages);  // the tree contains itself
    // /Count is raised to match the two entries in /Kids, so the loop is the only thing wrong with
    // the tree.
    pages.replaceKey("/Count", Handle::newInteger(2));
  });
  const auto report = inspect_ok(path);
  // The result is still a report with a count of zero, not a parse error.
  EXPECT_EQ(report.page_count, 0u);
}

// The engine's own writer, under each of its profiles, claims what the profile promises and nothing is missing.
TEST(PdfInspect, WriterOutputUnderEveryProfile) {
  const std::string icc = slurp(std::string(VD_TEST_DATA) + "/pdf_structure/srgb.icc");
  // `slurp` gives an empty string for a missing file, so this stops the test here instead of
  // letting it go on with an empty colour profile.
  ASSERT_FALSE(icc.empty());
  canvas::Document doc;
  doc.page_size = Size{Pt::from_f64(300), Pt::from_f64(200)};
  canvas::cmd::BeginTag figure;
  // A tagged figure with alternative text gives the page some structured content for the profiles
  // that require tagging. `EndTag` must close it after the box is drawn.
  figure.role = "Figure";
  figure.mcid = 0;
  figure.alt = "A box";
  doc.pages.push_back(canvas::Page{{figure, canvas::cmd::DrawRect{Pt::from_f64(10), Pt::from_f64(10),
                                                                  Pt::from_f64(50), Pt::from_f64(50)},
                                    canvas::cmd::EndTag{}}});
  // The loop casts integers to the enum, so the profile values must run from 0 to
  // `kPdfProfileCount - 1` without gaps.
  for (int i = 0; i < pdf::kPdfProfileCount; ++i) {
    const auto profile = static_cast<pdf::PdfProfile>(i);
    SCOPED_TRACE(pdf::as_str(profile));
    pdf::PdfOptions options;
    options.pdf_profile = profile;
    // Every profile gets a language, a title and an output intent, whether it needs them or not.
    // Without the language, for example, a UA profile would report a missing /Lang.
    options.document_lang = "en";
    options.document_title = "Profiles";
    pdf::OutputIntent oi;
    oi.icc_profile.assign(icc.begin(), icc.end());
    oi.identifier = "sRGB IEC61966-2.1";
    options.output_intent = oi;
    auto bytes = pdf::document_to_pdf_with_metrics_and_registry_with_logs(doc, nullptr, nullptr, options, {}, {});
    ASSERT_TRUE(bytes) << bytes.error().display();
    auto outcome = inspect_pdf_bytes(*bytes);
    ASSERT_TRUE(std::holds_alternative<PdfInspectReport>(outcome));
    const auto& report = std::get<PdfInspectReport>(outcome);
    const std::string name = pdf::as_str(profile);
    Strings expected;
    if (profile != pdf::PdfProfile::None) expected.push_back(name);
    if (profile == pdf::PdfProfile::Pdfvt1) expected.push_back("pdfx4");  // PDF/VT files are PDF/X-4 files
    const bool ua = profile == pdf::PdfProfile::Pdfua1 || profile == pdf::PdfProfile::Pdfua2;
    // Tagged profiles also claim "tagged", with two exceptions: a UA claim replaces it, and the
    // profile of that name has already added it above, where a second entry would be a duplicate.
    if (pdf::profile_requirements(profile).tagged && !ua && name != "tagged") expected.push_back("tagged");
    // Reported claims are sorted, so the expected ones must be sorted as well before the lists are
    // compared.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(report.profile.claims, expected);
    EXPECT_EQ(report.profile.seed_blockers, Strings{});
    EXPECT_EQ(report.page_count, 1u);
  }
}

}  // namespace
}  // namespace vellumdex::finalize::test
