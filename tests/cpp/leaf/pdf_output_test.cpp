// End to end: a paginated story of leaf flowables written to PDF and read back with the PDF tools. A long list
// item continues over the pages, an image is fitted into its box, fixed boxes repeat, and every page's header
// shows its number and page-data values.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "core/canvas.h"
#include "layout/pagination/doc_template.h"
#include "layout/boxes/image_flowable.h"
#include "layout/boxes/list_item_flowable.h"
#include "layout/boxes/meta_flowable.h"
#include "layout/pagination/page_data.h"
#include "layout/text/paragraph.h"
#include "layout/boxes/positioned_flowables.h"
#include "layout/boxes/spacer_flowable.h"
#include "leaf_fakes.h"
#include "pdf/pdf_stream_writer.h"
#include "../common/temp_dir.h"
#include "../common/test_paths.h"

namespace vellumdex::leaf_test {
namespace {

using flowable::Paragraph;

// Lays out one story, fills the page headers after pagination, writes the result to a PDF file and
// lets qpdf, pdftotext and pdfimages judge it. The tools must be on the path: they run through the
// shell, their error output is folded into the returned text and their exit status is dropped, so
// a missing tool shows up as expected text that isn't found. Headers can be filled only once the
// document is built, since they print the page count and totals.
std::string run(const std::string& command) {
  std::string out;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  ::pclose(p);
  return out;
}

using TempDir = ::vellumdex::testing_support::TempDir;

std::string write_pdf(const Document& doc) {
  // The writer fills this buffer through the pointer, so it is declared first and outlives the
  // writer; the bytes are complete once finish has run.
  std::string bytes;
  auto w = pdf::PdfStreamWriter::create(pdf::PdfSink::to_buffer(&bytes), doc.page_size.width, doc.page_size.height,
                                        nullptr, pdf::PdfOptions{});
  EXPECT_TRUE(w);
  // EXPECT_TRUE records a failure and carries on, so this return is what keeps the calls below
  // from using a writer that was not created.
  if (!w) return {};
  EXPECT_TRUE(w->add_document(0, doc));
  EXPECT_TRUE(w->finish());
  return bytes;
}

TEST(LeafPdfOutput, ThreePagesWithListItemImageFixedBoxAndHeaders) {
  const Size page{pt(300), pt(200)};
  DocTemplate doc;
  // The frame starts 40 pt down the page, which keeps the header line at y = 10 clear of the
  // story.
  doc.page_templates.push_back(PageTemplate{"Page1", {Rect{pt(20), pt(40), pt(260), pt(140)}}, page, {}});

  auto footer = std::make_unique<flowable::AbsolutePositionedFlowable>(std::make_unique<Paragraph>("FIXEDMARK"));
  footer->fixed = true;
  footer->left = flowable::LengthSpec::Points(pt(20));
  footer->bottom = flowable::LengthSpec::Points(pt(2));
  doc.story.push_back(std::move(footer));

  flowable::ImageFlowable img(std::string(VD_TEST_DATA) + "/images/rgb_4x3.png", pt(60), pt(30));
  // The image is 4:3 and its box 2:1, so to cover 60 x 30 it has to be scaled to 60 x 45 and lose
  // 15 pt of height.
  img.intrinsic_size = Size{pt(3), pt(2.25)};
  img.object_fit = flowable::ObjectFitMode::Cover;
  doc.story.push_back(std::make_unique<flowable::MetaFlowable>(
      std::make_unique<flowable::ImageFlowable>(std::move(img)), flowable::DiagnosticMetadata{{"amount", "1.50"}}));
  doc.story.push_back(std::make_unique<flowable::Spacer>(pt(10)));

  std::string body;
  for (int i = 1; i <= 80; ++i) body += "word" + std::to_string(i) + " ";
  auto item = std::make_unique<flowable::ListItemFlowable>(Paragraph("1."), std::make_unique<Paragraph>(body), pt(6));
  doc.story.push_back(std::make_unique<flowable::MetaFlowable>(
      std::move(item), flowable::DiagnosticMetadata{{"amount", "2.25"}}));

  auto built = std::move(doc).build();
  ASSERT_TRUE(built.ok()) << built.error().display();
  Document d = std::move(built).value();
  ASSERT_EQ(d.pages.size(), 3u);

  page_data::PaginatedContextSpec spec;
  spec.ops = {{"amount", page_data::Sum{2}}};
  const page_data::PageDataContext ctx = page_data::compute_page_data_context(spec, d.pages);
  const std::vector<Command> header = {
      canvas::cmd::DrawString{pt(20), pt(10), "Page {page} of {pages}"},
      canvas::cmd::DrawString{pt(150), pt(10), "sum {sum:amount} total {total:amount}"}};
  for (uint64_t p = 1; p <= d.pages.size(); ++p) {
    auto filled = page_data::substitute_placeholders_in_commands(header, p, ctx.page_count, &ctx);
    auto& cmds = d.pages[p - 1].commands;
    cmds.insert(cmds.end(), filled.begin(), filled.end());
  }

  TempDir dir;
  const std::string path = (dir / "leaf.pdf").string();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before qpdf opens it.
  std::ofstream(path, std::ios::binary) << write_pdf(d);
  EXPECT_NE(run("qpdf --check " + path).find("No syntax or stream encoding errors"), std::string::npos);

  std::string all_text;
  for (int p = 1; p <= 3; ++p) {
    const std::string text = run("pdftotext -layout -f " + std::to_string(p) + " -l " + std::to_string(p) + " " +
                                 path + " -");
    SCOPED_TRACE(text);
    EXPECT_NE(text.find("Page " + std::to_string(p) + " of 3"), std::string::npos);
    EXPECT_NE(text.find("FIXEDMARK"), std::string::npos);
    // Each part of the split item carries its pairs, so it counts on every page it reaches.
    EXPECT_NE(text.find("total 8.25"), std::string::npos);
    // The headers of pages 2 and 3 hold no "1." of their own; other amounts in the story could
    // break this check without a stray marker.
    EXPECT_EQ(text.find("1.") != std::string::npos, p == 1);  // the marker only on page 1
    all_text += text;
  }
  // Page 1 has the image and the item's first part, 1.50 + 2.25 = 3.75; the item's parts on the
  // other two pages bring the total to 8.25.
  EXPECT_NE(run("pdftotext -f 1 -l 1 " + path + " -").find("sum 3.75"), std::string::npos);
  // The list item's body continues over the pages with every word kept.
  std::istringstream words(all_text);
  std::set<std::string> seen;
  // Whole words are collected, so word1 isn't taken as present because word10 is.
  for (std::string w; words >> w;) seen.insert(w);
  for (int i = 1; i <= 80; ++i) EXPECT_TRUE(seen.contains("word" + std::to_string(i))) << i;
  EXPECT_NE(run("pdfimages -list " + path).find("rgb"), std::string::npos);
}

}  // namespace
}  // namespace vellumdex::leaf_test
