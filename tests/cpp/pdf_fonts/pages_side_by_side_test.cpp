// Pages translated side by side on the pool give the bytes and debug records of translating them one after
// another: the same at one thread, at a few and at every core.
#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <filesystem>
#include <fstream>
#include <optional>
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

// With `growing_words`, page p draws only from the first 2 + p / 3 words, so later pages meet new glyphs.
Document many_pages(size_t count, bool growing_words = false) {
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
        const size_t words = growing_words ? std::min(std::size(kWords), 2 + p / 3) : std::size(kWords);
        page.push_back(DrawString{Pt::from_f64(20 + w * 120), Pt::from_f64(y), kWords[next() % words]});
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

// Timings aside, the records are the same on every run.
std::string debug_log_without_timings(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return std::regex_replace(text.str(), std::regex(R"("ms":[0-9.e+-]+)"), "\"ms\":0");
}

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
  out.debug_log = debug_log_without_timings(dir.path() / "debug.log");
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

// The parts of a merged batch written into one document (as the parallel batch does) or each as a document of its
// own, each either translated by the writer or, when `lag` is set, prepared by a translator whose fonts are those
// the writer had `lag` parts earlier (threads see the writer's fonts late). Counts the parts that were prepared.
Written write_parts(const std::vector<Document>& parts, const PdfOptions& options, bool documents,
                    std::optional<size_t> lag, size_t& prepared) {
  Written out;
  TempDir dir;
  prepared = 0;
  {
    auto debug = debug::DebugLogger::create(dir.path() / "debug.log");
    EXPECT_TRUE(debug);
    auto registry = registry_of({"shaped.ttf", "winansi.ttf"});
    const Size size = parts[0].page_size;
    auto w =
        PdfStreamWriter::create(PdfSink::to_buffer(&out.bytes), size.width, size.height, registry, options, *debug);
    auto translator = PdfStreamWriter::create_translator(size.width, size.height, registry, options, *debug);
    EXPECT_TRUE(w && translator);
    std::vector<std::vector<MadeFont>> tables;  // the writer's fonts after each part
    if (!documents) {
      EXPECT_TRUE(w->begin_document(0, parts[0]));
    }
    for (size_t i = 0; i < parts.size(); ++i) {
      if (documents) {
        EXPECT_TRUE(w->begin_document(i, parts[i]));
      }
      std::optional<PreparedDocument> ready;
      if (lag && i >= *lag) {
        translator->adopt_fonts(tables[i - *lag]);
        ready = translator->prepare_document(parts[i]);
      }
      prepared += ready.has_value();
      EXPECT_TRUE(ready ? w->add_prepared_pages(*ready) : w->add_document_pages(parts[i])) << i;
      if (documents) {
        EXPECT_TRUE(w->end_document());
      }
      auto& table = tables.emplace_back();
      for (const auto& [key, font] : w->font_state().fonts) table.push_back({key, &font});
    }
    if (!documents) {
      EXPECT_TRUE(w->end_document());
    }
    EXPECT_TRUE(w->finish());
    debug->emit_summary("test");
    debug->flush();
  }
  out.debug_log = debug_log_without_timings(dir.path() / "debug.log");
  return out;
}

TEST(PreparedDocuments, SameBytesAndRecordsAsTranslatingInTheWriter) {
  // Parts of one and two pages: the shaped font is first met in part 3, and pages that set an opacity need the
  // writer; both are translated by the writer, and the parts after them prepared again.
  const Document all = many_pages(40, true);
  std::vector<Document> parts;
  for (size_t p = 0; p < all.pages.size(); p += 1 + parts.size() % 2) {
    Document part{all.page_size, {all.pages[p]}};
    if (parts.size() % 2 == 1 && p + 1 < all.pages.size()) part.pages.push_back(all.pages[p + 1]);
    parts.push_back(std::move(part));
  }
  PdfOptions shaping_off = uncompressed();
  shaping_off.shape_text = false;
  for (const auto& [options, documents] : {std::pair{PdfOptions{}, false}, std::pair{uncompressed(), true},
                                            std::pair{shaping_off, false}}) {
    size_t prepared = 0;
    const Written expected = write_parts(parts, options, documents, std::nullopt, prepared);
    EXPECT_NE(expected.debug_log.find("pdf.winansi.lossy"), std::string::npos);
    parse_pdf(expected.bytes);
    for (const size_t lag : {1, 3}) {
      const Written written = write_parts(parts, options, documents, lag, prepared);
      EXPECT_TRUE(written.bytes == expected.bytes) << "lag " << lag;
      EXPECT_TRUE(written.debug_log == expected.debug_log) << "lag " << lag;
      // Every part but the first `lag`, those with an opacity and those that meet the shaped font too early.
      EXPECT_GT(prepared, parts.size() - lag - 6) << "lag " << lag;
      EXPECT_LT(prepared, parts.size() - lag - 1) << "lag " << lag;
    }
  }
}

// Lines with a zero-width space or a byte order mark on some pages only: shaping draws those with the space glyph,
// which the writer gives codes of their own in order of first use.
Document pages_with_invisible_characters(size_t count) {
  const char* const lines[] = {"Hi foo of", "Vote if off", "of\u200Bfi Hi", "\uFEFFTee fi"};
  std::vector<std::vector<Command>> pages;
  for (size_t p = 0; p < count; ++p) {
    std::vector<Command> page{SetFontName{"Shaped Test"}};
    for (int line = 0; line < 40; ++line) {
      size_t pick = (p + static_cast<size_t>(line)) % 2;
      if (line == 7 && p % 4 == 2) pick = 2;
      if (line == 9 && p % 7 == 5) pick = 3;
      // Enough commands for the pages to go to the pool.
      page.push_back(DrawRect{Pt::from_f64(10), Pt::from_f64(20 + line * 18), Pt::from_f64(500), Pt::from_f64(1)});
      page.push_back(DrawString{Pt::from_f64(20), Pt::from_f64(20 + line * 18), lines[pick]});
    }
    pages.push_back(std::move(page));
  }
  return make_document(Size{Pt::from_f64(600), Pt::from_f64(800)}, pages);
}

TEST(PagesSideBySide, CodesOfTheirOwnComeInPageOrder) {
  const std::vector<Document> docs = {pages_with_invisible_characters(30)};
  for (const PdfOptions& options : {PdfOptions{}, uncompressed()}) {
    const Written one = write_in_arena(1, docs, options);
    parse_pdf(one.bytes);
    // The space glyph stands for a space; the invisible characters have codes past the font's glyphs, which a
    // map from codes to glyphs sends to it. A byte order mark is no text a reader takes: its code stands for the
    // word joiner.
    EXPECT_NE(one.bytes.find("<0020>\n"), std::string::npos);
    EXPECT_NE(one.bytes.find("<200B>\n"), std::string::npos);
    EXPECT_NE(one.bytes.find("<2060>\n"), std::string::npos);
    EXPECT_EQ(one.bytes.find("<FEFF>\n"), std::string::npos);
    EXPECT_EQ(one.bytes.find("/CIDToGIDMap /Identity"), std::string::npos);
    for (const int threads : {3, static_cast<int>(tbb::info::default_concurrency())}) {
      const Written many = write_in_arena(threads, docs, options);
      EXPECT_TRUE(many.bytes == one.bytes) << threads << " threads";
    }
  }
  // As parts of a merged batch: the parts with such lines are not prepared, and the bytes stay the writer's.
  std::vector<Document> parts;
  for (const Page& page : docs[0].pages) parts.push_back(Document{docs[0].page_size, {page}});
  size_t prepared = 0;
  const Written expected = write_parts(parts, uncompressed(), false, std::nullopt, prepared);
  const Written written = write_parts(parts, uncompressed(), false, 1, prepared);
  EXPECT_TRUE(written.bytes == expected.bytes);
  EXPECT_GT(prepared, 0u);
  EXPECT_LT(prepared, parts.size() - 1);
}

TEST(PreparedDocuments, NoneWhereThePagesNeedTheWriter) {
  auto registry = registry_of({"shaped.ttf"});
  const Size size{Pt::from_f64(200), Pt::from_f64(100)};
  const Document text =
      make_document(size, {{SetFontName{"Shaped Test"}, DrawString{Pt::from_f64(1), Pt::from_f64(1), "fi"}}});
  std::string bytes;
  auto w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), size.width, size.height, registry, PdfOptions{});
  ASSERT_TRUE(w && w->add_document(0, text));
  std::vector<MadeFont> fonts;
  for (const auto& [key, font] : w->font_state().fonts) fonts.push_back({key, &font});

  PdfOptions tagged;
  tagged.pdf_profile = PdfProfile::Tagged;
  ASSERT_FALSE(PdfStreamWriter::prepares_documents(tagged));
  auto translator = PdfStreamWriter::create_translator(size.width, size.height, registry, PdfOptions{}, std::nullopt);
  ASSERT_TRUE(translator);
  EXPECT_FALSE(translator->prepare_document(text)) << "no fonts adopted yet";
  translator->adopt_fonts(fonts);
  EXPECT_TRUE(translator->prepare_document(text));
  const std::vector<std::pair<const char*, Document>> cases = {
      {"another page size", make_document({Pt::from_f64(200), Pt::from_f64(101)}, {{DrawRect{}}})},
      {"the initial font, not made yet", make_document(size, {{DrawString{Pt::from_f64(1), Pt::from_f64(1), "a"}}})},
      {"an opacity", make_document(size, {{SetOpacity{0.5f, 1.0f}, DrawRect{}}})},
      {"a second page with a new font",
       make_document(size,
                     {{DrawRect{}}, {SetFontName{"Courier"}, DrawString{Pt::from_f64(1), Pt::from_f64(1), "b"}}})},
  };
  for (const auto& [what, document] : cases) EXPECT_FALSE(translator->prepare_document(document)) << what;
}
}  // namespace
}  // namespace vellumdex::pdf::test
