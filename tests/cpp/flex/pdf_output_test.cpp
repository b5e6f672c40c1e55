// A flex container of text cards and a row of inline-block labels, paginated over several pages and written to
// PDF with an embedded font: qpdf accepts the file and every card and label is on the pages exactly once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/font.h"
#include "layout/boxes/container_flowable.h"
#include "layout/pagination/doc_template.h"
#include "layout/text/paragraph.h"
#include "pdf/pdf_stream_writer.h"
#include "flex_test_support.h"
#include "../common/temp_dir.h"

namespace vellumdex::flowable {
namespace {

using namespace ftest;

using TempDir = ::vellumdex::testing_support::TempDir;

// Lays out a story of cards and labels with DocTemplate, writes its pages to PDF in memory, saves
// them and reads the file back with command-line tools. A shell helper returns a command's
// standard output, in which numbered tags are counted. The same font registry serves the
// paragraphs and the writer. The test needs the DejaVu font at its fixed path, and qpdf and
// pdftotext on the command path.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buf;
  while (size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  ::pclose(pipe);
  return out;
}

// The search resumes one character after each match's start, so overlapping matches count too:
// "aa" in "aaa" gives 2.
size_t occurrences(const std::string& text, const std::string& word) {
  size_t count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

// Padding to three digits keeps one tag from being part of another: unpadded, "Card1" would also
// be found in "Card10". The buffer holds 15 characters, and snprintf cuts anything longer.
std::string tag(const char* prefix, int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%03d", prefix, i);
  return buf;
}

TEST(FlexPdf, CardsAndLabelsAcrossPages) {
  auto registry = std::make_shared<font::FontRegistry>();
  registry->register_file_with_source("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font::FontSourceKind::File);
  ASSERT_TRUE(registry->resolve("DejaVu Sans"));
  TextStyle style;
  style.font_name = make_shared_string("DejaVu Sans");
  style.font_size = pt(9);
  style.line_height_normal = false;
  style.line_height = pt(11);
  auto text = [&](std::string s) {
    return std::make_shared<Paragraph>(Paragraph(std::move(s)).with_style(style).with_font_registry(registry));
  };

  std::vector<FlexItem> cards;
  for (int i = 0; i < 90; ++i) {
    std::string words = tag("Card", i) + " lorem ipsum dolor sit amet";
    // Card lengths vary in a cycle of four: card 4 gets no extra words, card 7 gets three runs of
    // them.
    for (int k = 0; k < i % 4; ++k) words += " consectetur adipiscing elit";
    cards.push_back(item(text(std::move(words)), 1, LengthSpec::Points(pt(110))));
  }
  FlexFlowable flex = flex_row(std::move(cards), 8, true);
  flex.align_items = AlignItems::Center;
  std::vector<FlowableBox> kids;
  kids.push_back(std::make_unique<FlexFlowable>(std::move(flex)));

  std::vector<InlineChild> labels;
  for (int i = 0; i < 200; ++i) labels.push_back(InlineChild{text(tag("Label", i)), VerticalAlign::Middle});

  DocTemplate t;
  const Size page{pt(300), pt(400)};
  // The frame leaves 20 pt on each side of the page: 20 + 260 + 20 = 300 and 20 + 360 + 20 = 400.
  t.page_templates = {PageTemplate{"Page1", {types::Rect{pt(20), pt(20), pt(260), pt(360)}}, page, nullptr}};
  t.story.push_back(std::make_unique<ContainerFlowable>(ContainerFlowable::new_pt(std::move(kids), pt(9), pt(9))));
  t.story.push_back(
      std::make_unique<InlineBlockLayoutFlowable>(InlineBlockLayoutFlowable::new_pt(std::move(labels), pt(6), pt(14))));
  auto doc = std::move(t).build();
  ASSERT_TRUE(doc.ok());
  ASSERT_GE(doc->pages.size(), 4u);

  std::string bytes;
  // The sink keeps a pointer to the buffer, so the buffer is declared before the writer and read
  // only after finish.
  auto writer = pdf::PdfStreamWriter::create(pdf::PdfSink::to_buffer(&bytes), page.width, page.height, registry, {});
  ASSERT_TRUE(writer.ok());
  ASSERT_TRUE(writer->add_document(0, *doc).ok());
  ASSERT_TRUE(writer->finish().ok());

  TempDir dir;
  const auto pdf_path = dir.path() / "cards.pdf";
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // qpdf opens it.
  std::ofstream(pdf_path, std::ios::binary) << bytes;
  EXPECT_EQ(std::system(("qpdf --check '" + pdf_path.string() + "' >/dev/null 2>&1").c_str()), 0);
  const std::string all = run("pdftotext -layout '" + pdf_path.string() + "' -");
  // A lost card counts 0 and one drawn on two pages counts 2, so both fail. The loop bounds must
  // match the numbers of cards and labels built above.
  for (int i = 0; i < 90; ++i) EXPECT_EQ(occurrences(all, tag("Card", i)), 1u) << i;
  for (int i = 0; i < 200; ++i) EXPECT_EQ(occurrences(all, tag("Label", i)), 1u) << i;
  // The cards start on the first page; the labels run over more than one page and end on the last.
  EXPECT_EQ(occurrences(run("pdftotext -f 1 -l 1 '" + pdf_path.string() + "' -"), "Card000"), 1u);
  // pdftotext numbers pages from 1, so the page count itself names the last page.
  auto page_text = [&](size_t page) {
    const std::string n = std::to_string(page);
    return run("pdftotext -f " + n + " -l " + n + " '" + pdf_path.string() + "' -");
  };
  // The labels must begin exactly one page before the last; changing the card texts, the counts or
  // the page size can move them.
  EXPECT_EQ(occurrences(page_text(doc->pages.size() - 1), "Label000"), 1u);
  EXPECT_EQ(occurrences(page_text(doc->pages.size()), "Label199"), 1u);
}

}  // namespace
}  // namespace vellumdex::flowable
