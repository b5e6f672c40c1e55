// Pages translated side by side on the pool give the bytes and debug records of translating them one after
// another: the same at one thread, at a few and at every core.
#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "core/debug.h"
#include "pdf_fonts_test_support.h"

namespace vellumdex::pdf::test {
namespace {

using namespace canvas::cmd;

// Shaped words share glyphs with different texts ("e" alone, and decomposed from "\u00E9" where it stands for the
// whole character), so which text a glyph keeps depends on the order pages are folded in; Helvetica draws characters outside WinAnsi, which log per draw.
const char* const kWords[] = {"fi", "off", "if", "foo", "Hi", "e\xCC\x81", "AVA", "Tee", "\xE3\x90\x80\xE3\x90\x81",
                              "of", "ffi", "Vote", "\xC3\xA9", "H\xC3\xA9"};

Document many_pages(size_t count) {
  std::vector<std::vector<Command>> pages;
  uint64_t state = 7;
  auto next = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<size_t>(state >> 33);
  };
  for (size_t p = 0; p < count; ++p) {
    std::vector<Command> page;
    // A font first met on a later page takes its numbers between that page's.
    page.push_back(SetFontName{p < 5 ? "Helvetica" : "Shaped Test"});
    for (int line = 0; line < 40; ++line) {
      const double y = 20 + line * 18;
      page.push_back(SetFillColor{Color{(line % 5) / 5.0f, 0.2f, 0.4f}});
      page.push_back(DrawRect{Pt::from_f64(10), Pt::from_f64(y), Pt::from_f64(500), Pt::from_f64(1)});
      if (line % 9 == 4) {
        page.push_back(SaveState{});
        page.push_back(SetFontName{"Win Test"});
        page.push_back(DrawString{Pt::from_f64(20), Pt::from_f64(y), "A\xE2\x82\xAC - \xE2\x84\xA2 \xE2\x86\x92"});
        page.push_back(SetFontName{"Helvetica"});
        page.push_back(DrawString{Pt::from_f64(300), Pt::from_f64(y), "caf\xC3\xA9 \xE2\x86\x92 " + std::to_string(p)});
        page.push_back(RestoreState{});
      }
      page.push_back(SetFontSize{Pt::from_f64(8 + static_cast<double>(next() % 3))});
      for (int w = 0; w < 3; ++w) {
        page.push_back(DrawString{Pt::from_f64(20 + w * 120), Pt::from_f64(y), kWords[next() % std::size(kWords)]});
      }
    }
    // Pages that set an opacity make a graphics state object at first use: they are translated in turn, between
    // runs of the others.
    if (p % 17 == 3) page.push_back(SetOpacity{0.5f + static_cast<float>(p % 3) / 10.0f, 1.0f});
    pages.push_back(std::move(page));
  }
  return make_document(Size{Pt::from_f64(600), Pt::from_f64(800)}, pages);
}

struct Written {
  std::string bytes;
  std::string debug_log;
};

Written write_in_arena(int threads, const std::vector<Document>& docs, const PdfOptions& options) {
  Written out;
  TempDir dir;
  tbb::task_arena arena(threads);
  arena.execute([&] {
    auto debug = debug::DebugLogger::create(dir.path() / "debug.log");
    ASSERT_TRUE(debug);
    auto w = PdfStreamWriter::create(PdfSink::to_buffer(&out.bytes), docs[0].page_size.width,
                                     docs[0].page_size.height, registry_of({"shaped.ttf", "winansi.ttf"}), options,
                                     *debug);
    ASSERT_TRUE(w);
    for (size_t i = 0; i < docs.size(); ++i) ASSERT_TRUE(w->add_document(i, docs[i]));
    ASSERT_TRUE(w->finish());
    debug->emit_summary("test");
    debug->flush();
  });
  std::ifstream in(dir.path() / "debug.log", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Timings aside, the records are the same on every run.
  out.debug_log = std::regex_replace(text.str(), std::regex(R"("ms":[0-9.e+-]+)"), "\"ms\":0");
  return out;
}

TEST(PagesSideBySide, SameBytesAndRecordsAtAnyThreadCount) {
  const std::vector<Document> docs = {many_pages(90), many_pages(7)};
  PdfOptions compressed;
  PdfOptions shaping_off = uncompressed();
  shaping_off.shape_text = false;
  for (const PdfOptions& options : {compressed, uncompressed(), shaping_off}) {
    const Written one = write_in_arena(1, docs, options);
    ASSERT_FALSE(one.bytes.empty());
    EXPECT_NE(one.debug_log.find("pdf.winansi.lossy"), std::string::npos);
    parse_pdf(one.bytes);
    for (const int threads : {3, static_cast<int>(tbb::info::default_concurrency())}) {
      const Written many = write_in_arena(threads, docs, options);
      EXPECT_TRUE(many.bytes == one.bytes) << threads << " threads";
      EXPECT_TRUE(many.debug_log == one.debug_log) << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace vellumdex::pdf::test
