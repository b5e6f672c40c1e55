// Tables paginated by the pagination driver: header rows repeated on every page with one table id, a row
// taller than the page that no longer takes the rows after it past the page edge, a table that moves whole to
// the next page when it follows other content, and the result written to PDF and rendered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>

#include "layout/boxes/container_flowable.h"
#include "layout/pagination/doc_template.h"
#include "pdf/pdf_stream_writer.h"
#include "table_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ttest;
using ::testing::ElementsAre;
namespace cmd = canvas::cmd;

DocTemplate one_frame_pages(double frame_height) {
  DocTemplate t;
  t.page_templates = {PageTemplate{"Page1", {types::Rect{pt(20), pt(20), pt(200), pt(frame_height)}},
                                   Size{pt(240), pt(frame_height + 40)}, nullptr}};
  return t;
}

// Per page, the row texts drawn and the table ids of the section tags.
struct PageSummary {
  std::vector<std::string> texts;
  std::vector<uint32_t> head_ids;
  size_t artifacts = 0;
  Pt lowest_text_y;
};

std::vector<PageSummary> summarize(const canvas::Document& doc) {
  std::vector<PageSummary> out;
  for (const Page& p : doc.pages) {
    PageSummary s;
    for (const Command& c : p.commands) {
      if (const auto* d = c.get_if<cmd::DrawString>()) {
        s.texts.push_back(d->text);
        s.lowest_text_y = pt_max(s.lowest_text_y, d->y);
      }
      if (const auto* b = c.get_if<cmd::BeginTag>(); b && b->role == "THead") s.head_ids.push_back(*b->table_id);
      if (c.get_if<cmd::BeginArtifact>()) ++s.artifacts;
    }
    out.push_back(std::move(s));
  }
  return out;
}

// Twelve body rows of 20 pt under `header` (repeated) on pages of one 100 pt frame.
std::vector<PageSummary> twelve_rows_on_100pt_pages(std::vector<TableRow> header) {
  TableIdCounter ids;
  std::vector<TableRow> body;
  for (int i = 0; i < 12; ++i) body.push_back({text_cell("row" + std::to_string(i), 20)});
  auto table = std::make_unique<TableFlowable>(
      TableFlowable(std::move(body), ids).with_header(std::move(header)).with_tag_role("Table"));
  table->repeat_header = true;
  DocTemplate t = one_frame_pages(100);
  t.story.push_back(std::move(table));
  auto doc = std::move(t).build();
  EXPECT_TRUE(doc.ok());
  return doc.ok() ? summarize(*doc) : std::vector<PageSummary>{};
}

TEST(TablePagination, HeaderRepeatsWithOneTableIdOnEveryPage) {
  const auto pages = twelve_rows_on_100pt_pages({{text_cell("Name", 20)}});
  ASSERT_EQ(pages.size(), 3u);
  std::vector<std::string> rows;
  for (const PageSummary& p : pages) {
    EXPECT_EQ(p.texts.front(), "Name");
    // The header is tagged where the table opens; repeated on later pages it is an artifact, its cells untagged.
    if (&p == &pages.front()) {
      EXPECT_THAT(p.head_ids, ElementsAre(1u));
    } else {
      EXPECT_THAT(p.head_ids, ElementsAre());
      EXPECT_EQ(p.artifacts, 1u);
    }
    rows.insert(rows.end(), p.texts.begin() + 1, p.texts.end());
    EXPECT_LE(p.lowest_text_y, pt(20 + 100 - 20));
  }
  std::vector<std::string> expected;
  for (int i = 0; i < 12; ++i) expected.push_back("row" + std::to_string(i));
  EXPECT_EQ(rows, expected);
}

// A header taller than the page is drawn once: repeated, it would fill every page and let one row through each.
TEST(TablePagination, HeaderTallerThanThePageIsNotRepeated) {
  std::vector<TableRow> header;
  for (int i = 0; i < 8; ++i) header.push_back({text_cell("Head" + std::to_string(i), 20)});
  const auto pages = twelve_rows_on_100pt_pages(std::move(header));
  std::vector<std::string> rows;
  size_t heads = 0;
  for (const PageSummary& p : pages) {
    for (const std::string& text : p.texts) {
      if (text.rfind("Head", 0) == 0) ++heads;
      else rows.push_back(text);
    }
  }
  EXPECT_EQ(heads, 8u);
  EXPECT_LE(pages.size(), 5u);
  std::vector<std::string> expected;
  for (int i = 0; i < 12; ++i) expected.push_back("row" + std::to_string(i));
  EXPECT_EQ(rows, expected);
}

// The row's height is shared out: it fills its page below the row before it, and what does not fit opens the
// next page (an empty part of the cell), followed by the rows after it.
TEST(TablePagination, ARowTallerThanThePageKeepsTheRowsAfterIt) {
  std::vector<TableRow> body;
  body.push_back({text_cell("first", 20)});
  body.push_back({tall_cell(300, "giant")});
  body.push_back({text_cell("after1", 20)});
  body.push_back({text_cell("after2", 20)});
  DocTemplate t = one_frame_pages(200);
  t.story.push_back(std::make_unique<TableFlowable>(std::move(body)));
  auto doc = std::move(t).build();
  ASSERT_TRUE(doc.ok());
  const auto pages = summarize(*doc);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_THAT(pages[0].texts, ElementsAre("first", "giant"));
  EXPECT_THAT(pages[1].texts, ElementsAre("", "after1", "after2"));
  EXPECT_EQ(pages[1].lowest_text_y, pt(160));
}

TEST(TablePagination, ATableAfterOtherContentMovesOnWhole) {
  std::vector<FlowableBox> children;
  children.push_back(std::make_unique<TableFlowable>(std::vector<TableRow>{{text_cell("before", 50)}}));
  children.push_back(std::make_unique<TableFlowable>(
      std::vector<TableRow>{{text_cell("tall", 150)}, {text_cell("short", 20)}}));
  DocTemplate t = one_frame_pages(180);
  t.story.push_back(std::make_unique<ContainerFlowable>(ContainerFlowable::new_pt(std::move(children), pt(12), pt(12))));
  auto doc = std::move(t).build();
  ASSERT_TRUE(doc.ok());
  const auto pages = summarize(*doc);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_THAT(pages[0].texts, ElementsAre("before"));
  EXPECT_THAT(pages[1].texts, ElementsAre("tall", "short"));
}

// Forced breaks between rows open a new page even where the rows would fit; the break after the header leaves it
// alone on its page, repeated above the body on the next. Inside a box the break reaches the page too.
TEST(TablePagination, ForcedBreaksBetweenRowsOpenNewPages) {
  struct Case {
    const char* name;
    std::vector<RowBreak> breaks;
    bool header;
    bool nested;
    std::vector<std::vector<std::string>> pages;
  };
  const std::vector<Case> cases = {
      {"before rows 1 and 3", {{1, BreakAfter::Page}, {3, BreakAfter::Always}}, false, false,
       {{"r0"}, {"r1", "r2"}, {"r3"}}},
      {"after the header", {{0, BreakAfter::Page}}, true, false, {{"H"}, {"H", "r0", "r1", "r2", "r3"}}},
      {"after the header and before row 2", {{0, BreakAfter::Page}, {2, BreakAfter::Page}}, true, false,
       {{"H"}, {"H", "r0", "r1"}, {"H", "r2", "r3"}}},
      {"before row 2, nested in a box", {{2, BreakAfter::Page}}, false, true, {{"before", "r0", "r1"}, {"r2", "r3"}}},
  };
  for (const Case& c : cases) {
    std::vector<TableRow> body;
    for (int i = 0; i < 4; ++i) body.push_back({text_cell("r" + std::to_string(i), 20)});
    TableFlowable table = TableFlowable(std::move(body)).with_row_breaks(c.breaks);
    if (c.header) table = std::move(table).with_header({{text_cell("H", 20)}});
    table.repeat_header = true;
    DocTemplate t = one_frame_pages(500);
    if (c.nested) {
      std::vector<FlowableBox> children;
      children.push_back(std::make_unique<TableFlowable>(std::vector<TableRow>{{text_cell("before", 20)}}));
      children.push_back(std::make_unique<TableFlowable>(std::move(table)));
      t.story.push_back(
          std::make_unique<ContainerFlowable>(ContainerFlowable::new_pt(std::move(children), pt(12), pt(12))));
    } else {
      t.story.push_back(std::make_unique<TableFlowable>(std::move(table)));
    }
    auto doc = std::move(t).build();
    ASSERT_TRUE(doc.ok()) << c.name;
    std::vector<std::vector<std::string>> pages;
    for (const PageSummary& p : summarize(*doc)) pages.push_back(p.texts);
    EXPECT_EQ(pages, c.pages) << c.name;
  }
}

TEST(TablePagination, TaggedTableWritesAValidPdf) {
  std::vector<TableRow> body;
  for (int i = 0; i < 30; ++i) {
    TableCell name = text_cell("item" + std::to_string(i), 14);
    name.tag_role = make_shared_string("TD");
    TableCell value = text_cell(std::to_string(i * 7), 14);
    value.tag_role = make_shared_string("TD");
    value.border_widths = {len(0.5), len(0.5), len(0.5), len(0.5)};
    body.push_back({std::move(name), std::move(value)});
  }
  TableCell head = text_cell("Heading", 14);
  head.tag_role = make_shared_string("TH");
  head.colspan = 2;
  head.background = Color{0.8f, 0.8f, 1.0f};
  auto table = std::make_unique<TableFlowable>(
      TableFlowable(std::move(body)).with_header({{std::move(head)}}).with_tag_role("Table"));
  table->repeat_header = true;
  table->border_spacing_h = len(2);
  table->border_spacing_v = len(2);
  DocTemplate t = one_frame_pages(200);
  t.story.push_back(std::move(table));
  auto doc = std::move(t).build();
  ASSERT_TRUE(doc.ok());
  ASSERT_GE(doc->pages.size(), 3u);

  std::string bytes;
  auto writer = pdf::PdfStreamWriter::create(pdf::PdfSink::to_buffer(&bytes), pt(240), pt(240), nullptr, {});
  ASSERT_TRUE(writer.ok());
  ASSERT_TRUE(writer->add_document(0, *doc).ok());
  ASSERT_TRUE(writer->finish().ok());

  std::string dir_tmpl = (std::filesystem::temp_directory_path() / "vd_table_pdf_XXXXXX").string();
  ASSERT_TRUE(::mkdtemp(dir_tmpl.data()));
  const std::filesystem::path dir = dir_tmpl;
  const auto pdf_path = dir / "table.pdf";
  std::ofstream(pdf_path, std::ios::binary) << bytes;
  EXPECT_EQ(std::system(("qpdf --check '" + pdf_path.string() + "' >/dev/null 2>&1").c_str()), 0);
  // Every page starts with the repeated heading's band and keeps the bordered rows inside the frame.
  const auto stem = dir / "page";
  ASSERT_EQ(std::system(("pdftoppm -gray -r 72 '" + pdf_path.string() + "' '" + stem.string() + "'").c_str()), 0);
  std::vector<std::filesystem::path> pgms;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() == ".pgm") pgms.push_back(e.path());
  }
  std::sort(pgms.begin(), pgms.end());
  ASSERT_EQ(pgms.size(), doc->pages.size());
  for (const auto& path : pgms) {
    SCOPED_TRACE(path.filename().string());
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    in.get();
    std::vector<uint8_t> px(static_cast<size_t>(w) * h);
    in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
    ASSERT_EQ(w, 240);
    auto at = [&](int x, int y) { return int{px[static_cast<size_t>(y) * w + x]}; };
    EXPECT_LT(at(120, 29), 250);   // the heading's background
    EXPECT_GT(at(120, 29), 150);   // light, not a border
    EXPECT_EQ(at(120, 19), 255);   // above the frame
    for (int y = 221; y < 240; ++y) EXPECT_EQ(at(200, y), 255) << y;  // below the frame
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vellumdex::flowable
