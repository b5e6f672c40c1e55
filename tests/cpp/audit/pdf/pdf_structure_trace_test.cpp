/*
 * Checks how tagging information is read from PDF bytes at three levels: a raw token count, flags
 * read from the document catalog, and the full JSON trace that holds both. The PDFs are built in
 * memory: catalog_pdf supplies three fixed objects and hands them to pdf_of, which works out the
 * cross-reference offsets, so a case names just the entries it cares about. Extra objects
 * therefore start at number 4, and the references written in the cases depend on that. The last
 * test goes through the file system, where a read failure comes back as an error string instead of
 * a trace.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "audit/pdf/pdf_structure_trace.h"
#include "../../common/temp_dir.h"

namespace au = vellumdex::audit;
using au::Value;

namespace {

// A PDF with objects numbered from 1 in the order given and a correct cross-reference table; `trailer_extra`
// goes into the trailer dictionary (e.g. "/Root 1 0 R /Info 4 0 R").
std::string pdf_of(const std::vector<std::string>& objects, const std::string& trailer_extra) {
  std::string out = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, because a cross-reference entry must
    // point at the first byte of "N 0 obj". Object 1 lands at 9, the length of the header line.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  // The table has one row more than there are objects, since row 0 is the head of the free list;
  // /Size in the trailer uses the same count.
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    // A cross-reference row is exactly 20 bytes, including the space before the newline. With the
    // terminating null that makes 21, which fits the buffer.
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " " + trailer_extra + " >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// A one-page document whose catalog carries `catalog_extra`, with the objects after the page appended.
std::string catalog_pdf(const std::string& catalog_extra, const std::vector<std::string>& more = {},
                        const std::string& trailer_extra = "/Root 1 0 R") {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + catalog_extra + " >>",
                                      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
  objects.insert(objects.end(), more.begin(), more.end());
  return pdf_of(objects, trailer_extra);
}

au::PdfCatalogFlags flags_of(const std::string& pdf) {
  auto r = au::read_pdf_catalog_flags(pdf, "test.pdf");
  // gtest evaluates the streamed message only when the check fails, so std::get is not reached
  // while the variant holds flags, where it would throw.
  EXPECT_EQ(r.index(), 0u) << std::get<std::string>(r);
  return r.index() == 0 ? std::get<au::PdfCatalogFlags>(r) : au::PdfCatalogFlags{};
}

}  // namespace

TEST(PdfStructureTokens, CountsEveryStartIncludingInsideLongerNames) {
  const auto counts = au::count_pdf_structure_tokens(
      "/Alternate /Alt /TR2 /TR /TH/TD /StructTreeRoot /StructElem /MarkInfo /Marked /MCID /ActualText /Figure "
      "/Table /Tablex StructTreeRoot /");
  // The slots follow the key order of token_counts in the trace. /Alternate also counts as Alt,
  // /TR2 as TR and /Tablex as Table, which gives the three 2s; the last StructTreeRoot has no
  // slash and adds nothing.
  const std::array<std::uint64_t, 12> want = {1, 1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 2};
  EXPECT_EQ(counts, want);
  EXPECT_EQ(au::count_pdf_structure_tokens(""), (std::array<std::uint64_t, 12>{}));
  // A token cut off by the end of the bytes is not counted.
  EXPECT_EQ(au::count_pdf_structure_tokens("/Mark")[2], 0u);
}

TEST(PdfCatalogFlagsRead, PresenceAndMarkedRules) {
  struct Case {
    const char* what;
    std::string pdf;
    au::PdfCatalogFlags want;
  };
  const std::string info = "/Root 1 0 R /Info 5 0 R";
  // The flags are, in order: structure tree root, MarkInfo, Marked true, Lang, Title. MarkInfo may
  // be reached through a reference, but Marked must be a direct boolean true. For Lang presence is
  // enough, so an empty string still sets the flag.
  const std::vector<Case> cases = {
      {"fully tagged",
       catalog_pdf("/StructTreeRoot 4 0 R /MarkInfo << /Marked true >> /Lang (en)",
                   {"<< /Type /StructTreeRoot >>", "<< /Title (T) >>"}, info),
       {true, true, true, true, true}},
      {"nothing", catalog_pdf(""), {}},
      {"Marked false", catalog_pdf("/MarkInfo << /Marked false >>"), {false, true, false, false, false}},
      {"Marked as a reference to true", catalog_pdf("/MarkInfo << /Marked 4 0 R >>", {"true"}),
       {false, true, false, false, false}},
      {"MarkInfo through a reference", catalog_pdf("/MarkInfo 4 0 R", {"<< /Marked true >>"}),
       {false, true, true, false, false}},
      {"MarkInfo not a dictionary", catalog_pdf("/MarkInfo 5"), {false, true, false, false, false}},
      {"Marked not a boolean", catalog_pdf("/MarkInfo << /Marked /true >>"), {false, true, false, false, false}},
      {"empty Lang", catalog_pdf("/Lang ()"), {false, false, false, true, false}},
      // A null value is no entry (as PDF defines it), and a reference that names no object reads as null.
      {"StructTreeRoot null", catalog_pdf("/StructTreeRoot null"), {}},
      {"Info without Title", catalog_pdf("", {"<< /Author (A) >>", "<< /Producer (P) >>"}, info), {}},
      {"dangling MarkInfo", catalog_pdf("/MarkInfo 40 0 R /Lang (en)"), {false, false, false, true, false}},
      {"dangling Info", catalog_pdf("/Lang (de)", {}, "/Root 1 0 R /Info 40 0 R"),
       {false, false, false, true, false}},
      {"Root not a dictionary", pdf_of({"5"}, "/Root 1 0 R"), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(flags_of(c.pdf), c.want) << c.what;
}

TEST(PdfStructureTrace, TaggedFileGivesKeysInOrderAndAllFlags) {
  const std::string pdf =
      catalog_pdf("/StructTreeRoot 4 0 R /MarkInfo << /Marked true >> /Lang (en)",
                  {"<< /Type /StructTreeRoot /K [] >>", "<< /Title (Report) >>"}, "/Root 1 0 R /Info 5 0 R");
  const Value t = au::pdf_structure_trace_of_bytes("in.pdf", pdf, 1234);
  // The timestamp is passed in, so the whole text can be compared. StructTreeRoot counts 2 because
  // the name occurs as the catalog key and again as the /Type of object 4.
  EXPECT_EQ(au::to_json_text(t),
            "{\"schema\": \"vellumdex.pdf.structure_trace.v1\", \"schema_version\": 1, \"seed_only\": true, "
            "\"pdf_path\": \"in.pdf\", \"extractor\": \"qpdf\", \"generated_at_unix_ms\": 1234, \"ok\": true, "
            "\"summary\": {\"bytes_len\": " + std::to_string(pdf.size()) +
                ", \"struct_tree_root_present\": true, \"mark_info_present\": true, \"marked_true_present\": true, "
                "\"lang_token_present\": true, \"title_token_present\": true}, "
                "\"token_counts\": {\"StructTreeRoot\": 2, \"StructElem\": 0, \"MarkInfo\": 1, \"Marked\": 1, "
                "\"MCID\": 0, \"Alt\": 0, \"ActualText\": 0, \"Figure\": 0, \"Table\": 0, \"TH\": 0, \"TD\": 0, "
                "\"TR\": 0}, \"warnings\": []}");
}

TEST(PdfStructureTrace, UnloadableBytesAreOneParseErrorNotAFailure) {
  // Both inputs fail to load, yet a trace is still returned, with its flags false and the reason
  // in its single warning.
  for (const std::string& bytes : {std::string(), std::string("just text /Alt /TR\n")}) {
    const Value t = au::pdf_structure_trace_of_bytes("x.pdf", bytes, 0);
    EXPECT_FALSE(t.find("ok")->as_bool());
    const Value& summary = *t.find("summary");
    EXPECT_EQ(summary.find("bytes_len")->as_uint(), bytes.size());
    for (const char* flag : {"struct_tree_root_present", "mark_info_present", "marked_true_present",
                             "lang_token_present", "title_token_present"})
      EXPECT_FALSE(summary.find(flag)->as_bool()) << flag;
    const auto& warnings = t.find("warnings")->as_array();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].find("code")->as_text(), "PDF_PARSE_ERROR");
    EXPECT_FALSE(warnings[0].find("message")->as_text().empty());
    // Counting does not depend on loading.
    EXPECT_EQ(t.find("token_counts")->find("Alt")->as_uint(), bytes.empty() ? 0u : 1u);
    EXPECT_EQ(t.find("token_counts")->as_object().size(), 12u);
  }
}

TEST(PdfStructureTrace, UnreadablePathsAreReadErrors) {
  vellumdex::testing_support::TempDir dir;
  // A directory exists but cannot be read as a file, so it must give the same error prefix as a
  // missing path.
  for (const std::string& path : {(dir / "missing.pdf").string(), dir.path().string()}) {
    auto r = au::build_pdf_structure_trace(path);
    ASSERT_EQ(r.index(), 1u) << path;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(std::get<std::string>(r).rfind("failed to read pdf: ", 0), 0u) << std::get<std::string>(r);
  }
  const auto file = dir / "t.pdf";
  // The temporary stream is closed at the end of this statement, so the bytes are written out
  // before the trace is built. Binary mode keeps each newline one byte long, as the computed
  // offsets require.
  std::ofstream(file, std::ios::binary) << catalog_pdf("/Lang (en)");
  auto r = au::build_pdf_structure_trace(file.string());
  ASSERT_EQ(r.index(), 0u);
  const Value& t = std::get<Value>(r);
  EXPECT_EQ(t.find("pdf_path")->as_text(), file.string());
  EXPECT_TRUE(t.find("summary")->find("lang_token_present")->as_bool());
  EXPECT_GT(t.find("generated_at_unix_ms")->as_int(), 0);
}
