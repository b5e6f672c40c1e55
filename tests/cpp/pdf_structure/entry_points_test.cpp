// The document-to-PDF entry points: both roads give the same bytes, page metrics, and the writer's link records.
#include <gtest/gtest.h>

#include <regex>

#include "pdf/pdf_entry_points.h"
#include "structure_test_support.h"

namespace vellumdex::pdf::test {
namespace {

// Runs the entry point that returns the PDF as a string and the one that writes it to a FILE, and
// checks that bytes, metrics and log records agree. both_roads calls each with its own pair of log
// files, compares the logs with the timings masked, and hands the results to the tests. The tests
// for missing loggers, preset metrics and errors call the entry points directly. The expected
// numbers rest on sample: page 1 is long enough to be compressed, page 2 is a single rectangle.
Document sample() {
  std::vector<Command> page = {SetOpacity{0.5f, 1}, SetFillColor{Color{1, 0, 0}}};
  for (int i = 0; i < 20; ++i) page.push_back(DrawRect{pt(10 + i), pt(10 + 5 * i), pt(50), pt(4)});
  return make_document(a4(), {page, {DrawRect{pt(0), pt(0), pt(1), pt(1)}}});
}

// memory and metrics come from road 0, file and file_result from road 1. The two logs are road
// 0's, kept after the comparison with road 1, and have T in place of each "ms" number. file_result
// stays 0 when the writing call fails.
struct Roads {
  std::string memory;
  std::string file;
  uint64_t file_result = 0;
  PdfDocumentMetrics metrics;
  std::string debug_log;
  std::string perf_log;
};

// Both roads with loggers; each road's logs go to its own files, which must come out alike.
Roads both_roads(const Document& doc, const PdfOptions& options) {
  TempDir dir;
  Roads r;
  std::string logs[2][2];
  for (int road = 0; road < 2; ++road) {
    {
      // The loggers live in this inner block and are flushed at its end, so the log files are
      // complete before the slurp calls below read them.
      const auto dpath = dir.path() / ("debug" + std::to_string(road) + ".log");
      const auto ppath = dir.path() / ("perf" + std::to_string(road) + ".log");
      auto debug = debug::DebugLogger::create(dpath);
      auto perf = perf::PerfLogger::create(ppath);
      EXPECT_TRUE(debug && perf);
      if (road == 0) {
        Result<std::string> bytes =
            document_to_pdf_with_metrics_and_registry_with_logs(doc, &r.metrics, nullptr, options, *debug, *perf);
        EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error().display());
        if (bytes) r.memory = *bytes;
      } else {
        const auto path = dir.path() / "out.pdf";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        Result<uint64_t> n = document_to_pdf_with_metrics_and_registry_to_writer_with_logs(
            doc, nullptr, nullptr, options, *debug, *perf, f);
        // Closing comes before slurp because stdio may still hold the last bytes in its buffer;
        // read earlier, the file could look cut short.
        std::fclose(f);
        EXPECT_TRUE(n);
        if (n) r.file_result = *n;
        r.file = slurp(path);
      }
      debug->flush();
      perf->flush();
    }
    logs[road][0] = slurp(dir.path() / ("debug" + std::to_string(road) + ".log"));
    logs[road][1] = slurp(dir.path() / ("perf" + std::to_string(road) + ".log"));
  }
  // The roads' records agree apart from their timings.
  static const std::regex timing("\"ms\":[0-9.]+");
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(std::regex_replace(logs[0][k], timing, "\"ms\":T"), std::regex_replace(logs[1][k], timing, "\"ms\":T"));
  }
  r.debug_log = std::regex_replace(logs[0][0], timing, "\"ms\":T");
  r.perf_log = std::regex_replace(logs[0][1], timing, "\"ms\":T");
  return r;
}

TEST(EntryPoints, MemoryAndFileRoadsAgree) {
  for (PdfProfile pr : {PdfProfile::None, PdfProfile::Tagged, PdfProfile::Pdfvt1, PdfProfile::Pdfa4f}) {
    const Roads r = both_roads(sample(), profile_options(pr));
    EXPECT_FALSE(r.memory.empty());
    EXPECT_EQ(r.memory, r.file) << as_str(pr);
    // The writing entry point returns the number of bytes it wrote, which must match the file's
    // size, as total_bytes must match the string's.
    EXPECT_EQ(r.file_result, r.file.size());
    EXPECT_EQ(r.metrics.total_bytes, r.memory.size());
  }
}

TEST(EntryPoints, LinkAndProfileRecords) {
  const Roads r = both_roads(sample(), profile_options(PdfProfile::Pdfa2b));
  const ParsedPdf p = parse_pdf(r.memory);
  // Page 1 is compressed, page 2 (one rectangle) written raw.
  const std::string raw2 = std::to_string(r.metrics.pages[1].content_stream_bytes);
  EXPECT_EQ(raw2, "18");  // "0 840.89 1 1 re\nf\n"
  const std::string lengths = p.object(5).substr(0, p.object(5).find(" >>\nstream"));
  // The text was cut just before the dictionary's closing brackets, so what follows its last space
  // is the stream length. This holds while /Length is the dictionary's last entry.
  const uint64_t encoded1 = std::stoull(lengths.substr(lengths.rfind(' ') + 1));
  const uint64_t raw = r.metrics.pages[0].content_stream_bytes + 18;
  // Page 2 is stored raw, so it adds the same 18 bytes to the encoded total as to the raw one.
  const uint64_t encoded = encoded1 + 18;
  // The ratio is encoded over raw in millionths, rounded down by integer division: 150 of 600
  // bytes would give 250000. The one extgstate comes from the 0.5 opacity on page 1, and the one
  // compressed stream is that page's.
  const std::string counts = "\"bytes\":" + std::to_string(r.memory.size()) +
                             ",\"pages\":2,\"fonts\":0,\"images\":0,\"forms\":0,\"shadings\":0,\"extgstates\":1,"
                             "\"image_bytes\":0,\"content_stream_raw_bytes\":" + std::to_string(raw) +
                             ",\"content_stream_encoded_bytes\":" + std::to_string(encoded) +
                             ",\"content_stream_compressed\":1,\"content_stream_ratio_ppm\":" +
                             std::to_string(encoded * 1000000 / raw);
  // The whole log is compared, so an extra record or another order fails as well. T stands where
  // both_roads masked the time.
  EXPECT_EQ(lines_of(r.debug_log),
            (std::vector<std::string>{
                "{\"type\":\"jit.fonts\",\"docs\":[]}",
                "{\"type\":\"jit.link\",\"ms\":T," + counts + "}",
                "{\"type\":\"jit.pdf_profile\",\"pdf_version\":\"1.7\",\"pdf_profile\":\"pdfa2b\",\"metadata\":true,"
                "\"output_intent\":true,\"tagged_structure\":false,\"struct_tree_root\":false,\"page_boxes\":false,"
                "\"pdfvt_dpart_root\":false,\"embedded_files\":false,\"pdf_declaration\":false,"
                "\"requires_output_intent\":true,\"requires_embedded_fonts\":true}"}));
  // The perf log carries the same counts text inside a nested object and adds profile flags as 0
  // or 1 instead of false and true.
  EXPECT_EQ(lines_of(r.perf_log),
            (std::vector<std::string>{
                "{\"type\":\"perf.span\",\"name\":\"pdf.link\",\"doc_id\":null,\"unit\":\"ms\",\"ms\":T}",
                "{\"type\":\"perf.counts\",\"name\":\"pdf.link\",\"doc_id\":null,\"counts\":{" + counts +
                    ",\"profile_metadata\":1,\"profile_output_intent\":1,\"profile_tagged_structure\":0,"
                    "\"profile_pdfvt_dpart_root\":0,\"profile_embedded_files\":0}}"}));
  EXPECT_EQ(r.metrics.pages[0].page_number, 1u);
  EXPECT_EQ(r.metrics.pages[1].page_number, 2u);
}

TEST(EntryPoints, ProfileRecordFlags) {
  struct Case {
    PdfProfile profile;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{
           {PdfProfile::Pdfa4, "\"pdf_version\":\"2.0\",\"pdf_profile\":\"pdfa4\",\"metadata\":true,"
                               "\"output_intent\":true,\"tagged_structure\":false"},
           {PdfProfile::Tagged, "\"tagged_structure\":true,\"struct_tree_root\":true,\"page_boxes\":false,"
                                "\"pdfvt_dpart_root\":false,\"embedded_files\":false,\"pdf_declaration\":false,"
                                "\"requires_output_intent\":false,\"requires_embedded_fonts\":false}"},
           {PdfProfile::Pdfvt1, "\"page_boxes\":true,\"pdfvt_dpart_root\":true,\"embedded_files\":false"},
           {PdfProfile::Pdfa4f, "\"embedded_files\":true"},
           {PdfProfile::Wtpdf1a, "\"pdf_version\":\"2.0\",\"pdf_profile\":\"wtpdf1a\",\"metadata\":true,"
                                 "\"output_intent\":false,\"tagged_structure\":true,\"struct_tree_root\":true,"
                                 "\"page_boxes\":false,\"pdfvt_dpart_root\":false,\"embedded_files\":false,"
                                 "\"pdf_declaration\":true"},
           {PdfProfile::None, "\"pdf_profile\":\"none\",\"metadata\":false,\"output_intent\":false"},
       }) {
    PdfOptions o = profile_options(c.profile);
    // Set after profile_options so that all cases ask for 1.7. pdfa4 and wtpdf1a still expect 2.0
    // in the record: there the profile overrides the option.
    o.pdf_version = PdfVersion::Pdf17;
    const Roads r = both_roads(sample(), o);
    EXPECT_TRUE(contains(r.debug_log, c.expected)) << as_str(c.profile) << "\n" << r.debug_log;
  }
  // The perf record's tagged flag is whether a tree was written.
  const Roads tagged = both_roads(sample(), profile_options(PdfProfile::Pdfua1));
  EXPECT_TRUE(contains(tagged.perf_log, "\"profile_tagged_structure\":1,"));
}

TEST(EntryPoints, EmptyDocument) {
  const Roads r = both_roads(make_document(a4(), {}), PdfOptions{});
  EXPECT_TRUE(contains(parse_pdf(r.memory).object(2), "/Count 0 /Kids []"));
  EXPECT_TRUE(contains(r.debug_log, "\"pages\":0,"));
  // Without pages both stream totals are 0 and cannot be divided; the record then gives 1000000,
  // the value for encoded equal to raw.
  EXPECT_TRUE(contains(r.debug_log, "\"content_stream_ratio_ppm\":1000000}"));
  EXPECT_TRUE(r.metrics.pages.empty());
}

TEST(EntryPoints, WithoutLoggersTheOutputIsTheSame) {
  const PdfOptions o = profile_options(PdfProfile::Pdfua2);
  // Metrics and both loggers are left out here, while both_roads passes them, so neither measuring
  // nor logging may change a byte.
  Result<std::string> quiet =
      document_to_pdf_with_metrics_and_registry_with_logs(sample(), nullptr, nullptr, o, {}, {});
  ASSERT_TRUE(quiet);
  EXPECT_EQ(*quiet, both_roads(sample(), o).memory);
}

TEST(EntryPoints, MetricsKeepTheCallersWords) {
  PdfDocumentMetrics m;
  // The vector starts one entry short. The entry already there keeps its page_number 7 and its
  // caller_words and gets its byte count filled in; the one added for page 2 is numbered by its
  // position.
  m.pages.resize(1);
  m.pages[0].page_number = 7;
  m.pages[0].caller_words = {1, 2, 3};
  ASSERT_TRUE(document_to_pdf_with_metrics_and_registry_with_logs(sample(), &m, nullptr, {}, {}, {}));
  ASSERT_EQ(m.pages.size(), 2u);
  EXPECT_EQ(m.pages[0].page_number, 7u);
  EXPECT_EQ(m.pages[0].caller_words, (std::array<uint64_t, 3>{1, 2, 3}));
  // The 20 rectangles alone pass this bound: a line such as "10 827.89 50 4 re" is 18 bytes with
  // its line end, 360 in all. The count is of raw bytes, so compression does not lower it.
  EXPECT_GT(m.pages[0].content_stream_bytes, 300u);
  EXPECT_EQ(m.pages[1].page_number, 2u);
  EXPECT_EQ(m.pages[1].content_stream_bytes, 18u);
}

TEST(EntryPoints, ErrorsWriteNothingToMemory) {
  PdfOptions o;
  // The profile is set directly, without profile_options, so no output intent is configured and
  // the write must fail.
  o.pdf_profile = PdfProfile::Pdfa2b;
  Result<std::string> r = document_to_pdf_with_metrics_and_registry_with_logs(sample(), nullptr, nullptr, o, {}, {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(), "io error: pdfa2b requires an output intent");
  // Text under an embedding profile without a registry.
  const Document text = make_document(a4(), {{DrawString{pt(10), pt(10), "x"}}});
  // The other tests write pdfua1 without a registry too, but their document has no text; here the
  // DrawString is what needs an embedded font.
  r = document_to_pdf_with_metrics_and_registry_with_logs(text, nullptr, nullptr, profile_options(PdfProfile::Pdfua1),
                                                          {}, {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(), "pdf_profile=pdfua1 requires a font registry for embedded font resolution");
  // The last argument is a null FILE, which must come back as a failed Result.
  EXPECT_FALSE(document_to_pdf_with_metrics_and_registry_to_writer_with_logs(sample(), nullptr, nullptr, {}, {}, {},
                                                                             nullptr));
}

}  // namespace
}  // namespace vellumdex::pdf::test
