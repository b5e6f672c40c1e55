// The two sinks, their failures, and the output checked by the PDF tools.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

#include "pdf_test_support.h"

namespace vellumdex::pdf::test {
namespace {

Document sample_document() {
  std::vector<std::vector<Command>> pages;
  for (int i = 0; i < 3; ++i) {
    std::vector<Command> cmds = {SetOpacity{0.5f, 1}, SetBlendMode{MixBlendMode::Multiply}};
    for (int k = 0; k < 40; ++k) {
      cmds.push_back(SetFillColor{Color{k / 40.0f, 0.2f, 0.4f}});
      cmds.push_back(DrawRect{pt(10 + k), pt(20 + 10 * k), pt(100), pt(8)});
    }
    cmds.push_back(SetStrokeColor{Color{0, 0, 1}});
    cmds.push_back(SetDash{{pt(3), pt(2)}, pt(0)});
    cmds.push_back(MoveTo{pt(10), pt(10)});
    cmds.push_back(CurveTo{pt(50), pt(10), pt(50), pt(60), pt(90), pt(60)});
    cmds.push_back(Stroke{});
    cmds.push_back(BeginArtifact{"Footer"});
    cmds.push_back(EndMarkedContent{});
    pages.push_back(std::move(cmds));
  }
  return make_document(a4(), pages);
}

Result<uint64_t> write_with_sink(PdfSink sink, const Document& doc, PdfOptions options = {}) {
  auto w = PdfStreamWriter::create(std::move(sink), doc.page_size.width, doc.page_size.height, nullptr,
                                   std::move(options));
  if (!w) return std::move(w).error();
  if (Result<void> r = w->add_document(0, doc); !r) return std::move(r).error();
  return w->finish();
}

TEST(PdfOutputRoads, TheEndOfLineBeforeEndstreamNeverMergesWithTheData) {
  // Data ending in a carriage return gets a whole CR LF: a lone line feed would pair with the data's CR, and
  // readers would take that pair as the end of line, one byte short of /Length. Other data keeps its line feed.
  for (const auto& [data, tail] : std::vector<std::pair<std::string, std::string>>{
           {"ab\r", "ab\r\r\nendstream"}, {"ab\n", "ab\n\nendstream"}, {"ab", "ab\nendstream"}, {"", "\nendstream"}}) {
    std::string bytes;
    PdfOutput out(PdfSink::to_buffer(&bytes), 0);
    ASSERT_TRUE(out.write_pdf_stream_object(out.allocate_object_id(), {}, data));
    EXPECT_EQ(bytes, "1 0 obj\n<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + tail + "\nendobj\n");
  }
}

TEST(PdfOutputRoads, FileAndMemoryGiveTheSameBytes) {
  const Document doc = sample_document();
  const std::string memory = write_pdf(doc);
  TempDir dir;
  const auto path = dir.path() / "out.pdf";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  Result<uint64_t> n = write_with_sink(PdfSink::to_file(f), doc);
  std::fclose(f);
  ASSERT_TRUE(n);
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(*n, file.size());
  EXPECT_EQ(file, memory);
}

TEST(PdfOutputRoads, QpdfAcceptsTheOutput) {
  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back("compressed", write_pdf(sample_document()));
  files.emplace_back("raw", write_pdf(sample_document(), uncompressed()));
  files.emplace_back("many", write_pdf(make_document(a4(), std::vector<std::vector<Command>>(300))));
  files.emplace_back("empty", write_pdf(make_document(a4(), {})));
  PdfOptions vt;
  vt.pdf_profile = PdfProfile::Pdfvt1;
  vt.output_intent = test_output_intent();
  files.emplace_back("free-entries", write_pdf(make_document(a4(), {}), vt));
  PdfOptions tagged;
  tagged.pdf_profile = PdfProfile::Tagged;
  tagged.document_lang = "fr-\xC3\x87";
  files.emplace_back("tagged", write_pdf(sample_document(), tagged));
  TempDir dir;
  for (const auto& [name, bytes] : files) {
    const auto path = dir.path() / (name + ".pdf");
    write_file(path, bytes);
    EXPECT_EQ(run_quiet("qpdf --check '" + path.string() + "'"), 0) << name;
  }
}

TEST(PdfOutputRoads, RenderedRectangleLandsWhereTheLayoutPutIt) {
  // A red 100 x 50 box at (10, 20) from the top-left corner of an A4 page.
  const std::string bytes =
      write_pdf(make_document(a4(), {{SetFillColor{Color{1, 0, 0}}, DrawRect{pt(10), pt(20), pt(100), pt(50)}}}));
  const Image img = render_first_page(bytes, 72);
  ASSERT_NEAR(img.width, 595, 1);
  auto red = [&](int x, int y) { const uint8_t* p = img.at(x, y); return p[0] > 200 && p[1] < 60 && p[2] < 60; };
  EXPECT_TRUE(red(12, 22));
  EXPECT_TRUE(red(107, 67));
  EXPECT_FALSE(red(8, 22));
  EXPECT_FALSE(red(12, 18));
  EXPECT_FALSE(red(112, 67));
  EXPECT_FALSE(red(107, 72));
}

TEST(PdfOutputRoads, TranslatedAndRotatedBoxLandsAtTheBrowsersCorners) {
  // transform: translate(30pt, 0) rotate(30deg) about the centre of a box at (50, 60), 80 x 40, recorded as a
  // box painter records it: Translate(+origin), the functions in CSS order, Translate(-origin).
  const float angle = static_cast<float>(M_PI / 6);
  const Document doc = make_document(
      Size{pt(200), pt(200)},
      {{SetFillColor{Color{1, 0, 0}}, SaveState{}, Translate{pt(90), pt(80)}, Translate{pt(30), pt(0)},
        Rotate{angle}, Translate{pt(-90), pt(-80)}, DrawRect{pt(50), pt(60), pt(80), pt(40)}, RestoreState{}}});
  const int scale = 4;  // 288 dpi: four pixels per point
  const Image img = render_first_page(write_pdf(doc), 72 * scale);
  // Where a browser puts the corners: centre + (30, 0) + R(30deg) (corner - centre), y down.
  struct P { double x, y; };
  std::vector<P> corners;
  for (auto [dx, dy] : {std::pair{-40.0, -20.0}, {40.0, -20.0}, {40.0, 20.0}, {-40.0, 20.0}}) {
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    corners.push_back({120 + dx * c - dy * s, 80 + dx * s + dy * c});
  }
  // The extreme red pixels in each direction are the rotated box's corners.
  double min_y = 1e9, max_y = -1, min_x = 1e9, max_x = -1;
  P top{}, bottom{}, left{}, right{};
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = img.at(x, y);
      if (!(p[0] > 200 && p[1] < 80 && p[2] < 80)) continue;
      const P q{(x + 0.5) / scale, (y + 0.5) / scale};
      if (q.y < min_y) { min_y = q.y; top = q; }
      if (q.y > max_y) { max_y = q.y; bottom = q; }
      if (q.x < min_x) { min_x = q.x; left = q; }
      if (q.x > max_x) { max_x = q.x; right = q; }
    }
  }
  auto near = [](P a, P b) { return std::hypot(a.x - b.x, a.y - b.y) < 1.0; };
  EXPECT_TRUE(near(top, corners[0])) << top.x << "," << top.y << " vs " << corners[0].x << "," << corners[0].y;
  EXPECT_TRUE(near(right, corners[1])) << right.x << "," << right.y;
  EXPECT_TRUE(near(bottom, corners[2])) << bottom.x << "," << bottom.y;
  EXPECT_TRUE(near(left, corners[3])) << left.x << "," << left.y;
}

TEST(PdfSinkFailures, AFullDiskIsReportedNeverSuccess) {
  std::FILE* f = std::fopen("/dev/full", "wb");
  if (!f) GTEST_SKIP() << "no /dev/full";
  Result<uint64_t> n = write_with_sink(PdfSink::to_file(f), sample_document());
  std::fclose(f);
  ASSERT_FALSE(n);
  EXPECT_EQ(n.error().io_code(), std::make_error_code(std::errc::no_space_on_device));
}

// A sink that fails every write whose bytes contain the marker, and takes every other write.
PdfSink failing_on(std::string marker, std::string* taken) {
  return PdfSink::to_function([marker = std::move(marker), taken](std::string_view bytes) -> Result<void> {
    if (bytes.find(marker) != std::string_view::npos) return VellumDexError::io_error_from_errno(EIO);
    taken->append(bytes);
    return {};
  });
}

TEST(PdfSinkFailures, AFailedGraphicsStateStopsThePageAndEveryLaterWrite) {
  std::string taken;
  auto w = PdfStreamWriter::create(failing_on("/ExtGState /BM", &taken), a4().width, a4().height, nullptr, {});
  ASSERT_TRUE(w);
  const Document ok = make_document(a4(), {{DrawRect{pt(1), pt(1), pt(1), pt(1)}}});
  ASSERT_TRUE(w->add_document(0, ok));
  const size_t before = taken.size();
  const Document blend = make_document(a4(), {{SetBlendMode{MixBlendMode::Screen}}, {}});
  Result<void> r = w->add_document(1, blend);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().io_code(), std::make_error_code(std::errc::io_error));
  EXPECT_EQ(taken.size(), before);  // nothing of the failing page, and no later page
  // The failure sticks: the sink would take the trailer, but the writer must not report a finished file.
  Result<uint64_t> done = w->finish();
  ASSERT_FALSE(done);
  EXPECT_EQ(taken.size(), before);
}

TEST(PdfSinkFailures, HeaderWriteFailureFailsCreation) {
  std::string taken;
  auto w = PdfStreamWriter::create(failing_on("%PDF", &taken), a4().width, a4().height, nullptr, {});
  ASSERT_FALSE(w);
  EXPECT_TRUE(taken.empty());
}

}  // namespace
}  // namespace vellumdex::pdf::test
