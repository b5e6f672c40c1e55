// Paragraphs paginated into a document and written to PDF: qpdf accepts the file, and the decoration lines of
// justified text land where the layout put them when pdftoppm renders the page.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "layout/pagination/doc_template.h"
#include "paragraph_test_support.h"
#include "pdf/pdf_stream_writer.h"
#include "../common/temp_dir.h"

namespace vellumdex::flowable {
namespace {

using namespace ptest;

using TempDir = ::vellumdex::testing_support::TempDir;

// An 8-bit grey image read from a binary PGM.
struct Grey {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Grey read_pgm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  Grey g;
  in >> magic >> g.width >> g.height >> maxval;
  in.get();
  g.pixels.resize(static_cast<size_t>(g.width) * g.height);
  in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  EXPECT_EQ(magic, "P5");
  return g;
}

TEST(ParagraphPdf, JustifiedUnderlinesAcrossPagesRenderInPlace) {
  DocTemplate t;
  const Size page{pt(300), pt(200)};
  t.page_templates = {PageTemplate{"Page1", {types::Rect{pt(20), pt(20), pt(260), pt(160)}}, page, nullptr}};
  for (int i = 0; i < 6; ++i) {
    auto p = std::make_unique<Paragraph>("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod "
                                         "tempor incididunt ut labore et dolore magna aliqua");
    p->text_align = kAlignJustify;
    p->style.underline = true;
    p->style.line_height_normal = false;
    p->style.line_height = pt(20);
    t.story.push_back(std::move(p));
  }
  auto doc = std::move(t).build();
  ASSERT_TRUE(doc.ok());
  ASSERT_GE(doc->pages.size(), 3u);

  std::string bytes;
  auto writer = pdf::PdfStreamWriter::create(pdf::PdfSink::to_buffer(&bytes), page.width, page.height, nullptr, {});
  ASSERT_TRUE(writer.ok());
  ASSERT_TRUE(writer->add_document(0, *doc).ok());
  ASSERT_TRUE(writer->finish().ok());

  TempDir dir;
  const auto pdf_path = dir.path() / "book.pdf";
  std::ofstream(pdf_path, std::ios::binary) << bytes;
  EXPECT_EQ(std::system(("qpdf --check '" + pdf_path.string() + "' >/dev/null 2>&1").c_str()), 0);
  const auto stem = dir.path() / "page";
  ASSERT_EQ(std::system(("pdftoppm -gray -r 72 -f 1 -l 1 '" + pdf_path.string() + "' '" + stem.string() + "'").c_str()),
            0);
  std::filesystem::path pgm;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    if (e.path().extension() == ".pgm") pgm = e.path();
  }
  const Grey g = read_pgm(pgm);
  ASSERT_EQ(g.width, 300);
  // The first line is justified: its underline (at 20 + 13.2 pt) spans the whole 260 pt of the frame.
  for (int x : {25, 150, 275}) EXPECT_LT(g.at(x, 33), 200) << x;
  // The text sits on its baseline one font size below the line top (20 + 12 pt), just above the underline: ink in
  // the rows above the underline, none above the line box or between the underline and the next line's glyphs.
  int ink_above_underline = 0;
  for (int y = 22; y <= 31; ++y) {
    for (int x = 20; x < 280; ++x) ink_above_underline += g.at(x, y) < 128;
  }
  EXPECT_GT(ink_above_underline, 100);
  for (int x = 20; x < 280; ++x) EXPECT_EQ(g.at(x, 17), 255) << x;
  EXPECT_EQ(g.at(150, 38), 255);
  // Nothing left of the frame.
  EXPECT_EQ(g.at(15, 33), 255);
}

}  // namespace
}  // namespace vellumdex::flowable
