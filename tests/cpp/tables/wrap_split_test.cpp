// Table wrap and split: heights with spacing and collapsed rows and columns, the row-layout cache and the
// measured-heights memo (checked against measuring every row at its draw index), and the split rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include "layout/pagination/frame.h"
#include "layout/tables/table_layout_cache.h"
#include "table_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ttest;

const TableFlowable& as_table(const FlowableBox& f) { return static_cast<const TableFlowable&>(*f); }

// The 62 pt table: spacing 2 pt across and 3 pt down, three columns, a 10 pt header row, two 20 pt body rows.
TableFlowable spaced_table() {
  std::vector<TableRow> body = rows_of_heights({20, 20}, 3);
  TableFlowable t = TableFlowable(std::move(body)).with_header(rows_of_heights({10}, 3));
  t.border_spacing_h = len(2);
  t.border_spacing_v = len(3);
  return t;
}

TEST(TableWrap, SpacingHeaderAndBodyRows) {
  const TableFlowable t = spaced_table();
  EXPECT_EQ(t.wrap(pt(300), pt(1000)), (Size{pt(300), pt(62)}));
  // The cache was built for the column space: 300 - 4 x 2 pt.
  ASSERT_TRUE(t.data->layout_cache.peek());
  EXPECT_EQ(t.data->layout_cache.peek()->avail_width_milli, 292'000);

  TableFlowable no_header = t;
  no_header.include_header = false;
  EXPECT_EQ(no_header.wrap(pt(300), pt(1000)).height, pt(6 + 20 + 3 + 20));

  TableFlowable all_collapsed = spaced_table();
  for (auto* rows : {&all_collapsed.data->header_rows, &all_collapsed.data->body_rows}) {
    for (TableRow& r : *rows) r.front().row_collapsed = true;
  }
  EXPECT_EQ(all_collapsed.wrap(pt(300), pt(1000)).height, Pt{});

  // A collapsed column takes no spacing; with every column collapsed there is none.
  TableFlowable one_hidden = spaced_table().with_collapsed_columns({false, true, false});
  one_hidden.wrap(pt(300), pt(1000));
  EXPECT_EQ(one_hidden.data->layout_cache.peek()->avail_width_milli, 294'000);
  TableFlowable all_hidden = spaced_table().with_collapsed_columns({true, true, true});
  EXPECT_EQ(all_hidden.geometry(pt(300)).content_width, pt(300));

  // Collapsed borders: no spacing at all.
  TableFlowable collapse = spaced_table();
  collapse.border_collapse = BorderCollapseMode::Collapse;
  EXPECT_EQ(collapse.wrap(pt(300), pt(1000)).height, pt(50));
}

TEST(TableWrap, TheCacheHoldsTheFirstWidthOnly) {
  const TableFlowable t = spaced_table();
  t.wrap(pt(300), pt(1000));
  const auto cache = t.data->layout_cache.peek();
  ASSERT_TRUE(cache);
  t.wrap(pt(300), pt(1000));
  EXPECT_EQ(t.data->layout_cache.peek(), cache);
  // Another width is measured apart and leaves the cache as it was.
  TableFlowable narrow = spaced_table();
  narrow.data->body_rows[0][0] = text_cell("word word word word word", 10);
  narrow.wrap(pt(300), pt(1000));
  const Pt at_narrow = narrow.wrap(pt(60), pt(1000)).height;
  EXPECT_EQ(narrow.data->layout_cache.peek()->avail_width_milli, 292'000);
  TableFlowable fresh = spaced_table();
  fresh.data->body_rows[0][0] = text_cell("word word word word word", 10);
  EXPECT_EQ(fresh.wrap(pt(60), pt(1000)).height, at_narrow);

  // Collapsed borders never fill it.
  TableFlowable collapse = spaced_table();
  collapse.border_collapse = BorderCollapseMode::Collapse;
  collapse.wrap(pt(300), pt(1000));
  EXPECT_FALSE(collapse.data->layout_cache.peek());
}

// The height of a fragment as wrap defines it, measuring every row at its draw index.
Pt direct_wrap(const TableFlowable& t, Pt avail) {
  const TableGeometry g = t.geometry(avail);
  // Under the collapsing model the columns hold the borders the table gives its cells.
  const std::vector<Pt> w = t.data->compute_column_widths(
      g.content_width, g.columns, t.layout_mode, t.border_collapse == BorderCollapseMode::Collapse ? &t : nullptr);
  const Pt sv = g.spacing_v;
  uint32_t vh = 0, vb = 0;
  if (t.include_header) {
    for (const TableRow& r : t.data->header_rows) vh += table_row_visible(r);
  }
  for (size_t r = t.row_start; r < t.body_end(); ++r) vb += table_row_visible(t.data->body_rows[r]);
  Pt h = (vh || vb) ? sv + sv : Pt{};
  size_t di = 0;
  if (t.include_header) {
    for (const TableRow& r : t.data->header_rows) h = h + t.row_height_for_draw_index(di++, r, w);
    if (vh && vb) h = h + sv;
    for (uint32_t k = 1; k < vh; ++k) h = h + sv;
  }
  for (size_t r = t.row_start; r < t.body_end(); ++r) h = h + t.row_height_for_draw_index(di++, t.data->body_rows[r], w);
  for (uint32_t k = 1; k < vb; ++k) h = h + sv;
  return h;
}

// A table whose row heights depend on their collapsed borders: rows, row groups, cells and the table all carry
// borders of different widths, some rows are collapsed, and the header has two rows.
TableFlowable bordered_table(BorderCollapseMode mode) {
  std::vector<TableRow> body;
  for (int i = 0; i < 40; ++i) {
    TableRow row;
    for (int c = 0; c < 3; ++c) {
      TableCell cell = text_cell(std::string(static_cast<size_t>(1 + (i * 7 + c * 3) % 11), 'w') + " x", 10,
                                 (i % 5 == 0 && c == 0) ? 2 : 1);
      cell.border_widths = {len((i + c) % 4), len(1), len((i * 3 + c) % 5), len(0.5)};
      cell.own_row_borders().row.widths = {len(i % 3), len(0), len((i + 1) % 3), len(0)};
      cell.own_row_borders().group.widths = {len(6), len(1), len(7), len(1)};
      cell.first_in_row_group = i % 8 == 0;
      cell.last_in_row_group = i % 8 == 7;
      cell.row_collapsed = i % 13 == 6;
      cell.padding = {len(1), len(2), len(1), len(2)};
      row.push_back(std::move(cell));
      if (i % 5 == 0 && c == 0) ++c;
    }
    body.push_back(std::move(row));
  }
  TableFlowable t = TableFlowable(std::move(body)).with_header({{text_cell("head", 12)}, {text_cell("sub", 9)}});
  t.data->header_rows[1][0].border_widths = {len(2), len(2), len(9), len(2)};
  t.border_collapse = mode;
  t.border_widths = {len(5), len(5), len(8), len(5)};
  t.border_spacing_h = len(1.5);
  t.border_spacing_v = len(2.5);
  return t;
}

// Every fragment, with and without the header, wraps to the height that measuring each row gives, whether it
// comes from the row-layout cache or from the measured heights; fragments at a second width too.
TEST(TableWrap, FragmentsMatchRowByRowMeasuring) {
  for (const BorderCollapseMode mode : {BorderCollapseMode::Collapse, BorderCollapseMode::Separate}) {
    const TableFlowable t = bordered_table(mode);
    const size_t n = t.data->body_rows.size();
    for (double avail : {240.0, 170.0}) {
      for (size_t rs = 0; rs <= n; rs += 3) {
        for (size_t re = rs; re <= n; re += (re < rs + 4 ? 1 : 7)) {
          for (bool header : {true, false}) {
            TableFlowable f = t;
            f.row_start = rs;
            f.row_end = re;
            f.include_header = header;
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " avail " << avail << " rows " << rs << ".."
                                            << re << " header " << header);
            ASSERT_EQ(f.wrap(pt(avail), pt(1e6)).height, direct_wrap(f, pt(avail)));
          }
        }
      }
    }
  }
}

TEST(TableWrap, ParallelRowLayoutKeepsRowOrder) {
  // Around the threshold, and well past it.
  for (size_t rows : {kParallelRowLayoutThreshold - 1, kParallelRowLayoutThreshold, 4 * kParallelRowLayoutThreshold}) {
    std::vector<double> heights;
    for (size_t i = 0; i < rows; ++i) heights.push_back(5 + static_cast<double>(i % 17));
    for (int threads : {1, 8}) {
      const TableFlowable t(rows_of_heights(heights, 2));
      tbb::task_arena arena(threads);
      arena.execute([&] { t.wrap(pt(100), pt(1e6)); });
      const auto cache = t.data->layout_cache.peek();
      ASSERT_TRUE(cache);
      ASSERT_EQ(cache->body_row_heights.size(), rows);
      for (size_t i = 0; i < rows; ++i) EXPECT_EQ(cache->body_row_heights[i], pt(heights[i]));
      EXPECT_EQ(cache->body_row_offsets.back(), direct_wrap(t, pt(100)));
    }
  }
}

std::optional<SplitParts> split_at(const TableFlowable& t, double h) { return t.split(pt(100), pt(h)); }

TEST(TableSplit, SplitRules) {
  const TableFlowable t(rows_of_heights({30, 10, 10}));
  EXPECT_FALSE(split_at(t, 25)) << "a first row taller than the height left";
  EXPECT_FALSE(split_at(t, 50)) << "every row fits";
  auto parts = split_at(t, 40);
  ASSERT_TRUE(parts);
  EXPECT_EQ(as_table(parts->first).row_end, 2u);
  EXPECT_EQ(as_table(parts->rest).row_start, 2u);

  // A collapsed row after the last row that fits goes with it.
  TableFlowable with_collapsed(rows_of_heights({30, 10, 10}));
  with_collapsed.data->body_rows[1].front().row_collapsed = true;
  parts = split_at(with_collapsed, 35);
  ASSERT_TRUE(parts);
  EXPECT_EQ(as_table(parts->first).row_end, 2u);

  // The header: repeated only when asked; one that does not fit leaves no room to split.
  TableFlowable headed = TableFlowable(rows_of_heights({10, 10, 10})).with_header(rows_of_heights({15}));
  headed.pagination_record.break_before = BreakAfter::Page;
  headed.pagination_record.break_after = BreakAfter::Page;
  parts = split_at(headed, 30);
  ASSERT_TRUE(parts);
  const TableFlowable& first = as_table(parts->first);
  const TableFlowable& rest = as_table(parts->rest);
  EXPECT_EQ(first.row_end, 1u);
  EXPECT_TRUE(first.include_header);
  EXPECT_FALSE(rest.include_header);
  EXPECT_EQ(rest.wrap(pt(100), pt(1e6)).height, pt(20));
  EXPECT_EQ(first.pagination().break_before, BreakAfter::Auto);
  EXPECT_EQ(first.pagination().break_after, BreakAfter::Auto);
  EXPECT_EQ(rest.pagination().break_before, BreakAfter::Auto);
  EXPECT_EQ(rest.pagination().break_after, BreakAfter::Page);
  EXPECT_EQ(rest.data, headed.data);
  headed.repeat_header = true;
  parts = split_at(headed, 30);
  ASSERT_TRUE(parts);
  EXPECT_TRUE(as_table(parts->rest).include_header);
  EXPECT_FALSE(split_at(headed, 15)) << "the header alone fills the height";
}

// With collapsed borders the last row of the first piece takes the table's bottom border; the piece is kept
// within the height even when that border is wider than the edge the row shared with the next one.
TEST(TableSplit, CollapsedFirstPieceFitsWithTheTableBottom) {
  std::vector<TableRow> rows;
  for (int i = 0; i < 4; ++i) rows.push_back({text_cell("r", 20)});
  TableFlowable t(std::move(rows));
  t.border_collapse = BorderCollapseMode::Collapse;
  t.border_widths = {len(0), len(0), len(15), len(0)};
  // Heights inside the table: 20 each, the last 35. At 65 pt three rows add up to 60, but as a piece they
  // measure 75.
  auto parts = split_at(t, 65);
  ASSERT_TRUE(parts);
  EXPECT_EQ(as_table(parts->first).row_end, 2u);
  EXPECT_EQ(parts->first->wrap(pt(100), pt(65)).height, pt(55));
}

// A first row that does not fit is cut across its cells only when it could not fit the asking frame whole; a
// row whose height alone is too tall shares it out over the pages.
TEST(TableSplit, FirstRowTallerThanTheFrameIsCut) {
  const TableFlowable t = TableFlowable(rows_of_heights({300, 10, 10})).with_header(rows_of_heights({15}));
  frame::Frame f{pt(0), pt(0), pt(100), pt(200), Pt{}};
  auto canvas = new_canvas();
  auto outcome = f.add(t.clone_box(), canvas);
  ASSERT_TRUE(outcome.split());
  EXPECT_EQ(outcome.trace.reason, frame::kReasonSplitToFit);
  EXPECT_EQ(f.cursor_y, pt(200));
  const TableFlowable& rest = as_table(outcome.flowable);
  EXPECT_EQ(rest.row_start, 0u);
  ASSERT_TRUE(rest.first_row_part);
  EXPECT_FALSE(rest.include_header);
  EXPECT_EQ(rest.wrap(pt(100), pt(1e6)).height, pt(115 + 10 + 10));
  EXPECT_FALSE(frame::oversized_first_part_allowed());
  // Offered to a frame that holds something, it is cut below what the frame holds: it could not fit the frame
  // at its top either.
  frame::Frame used{pt(0), pt(0), pt(100), pt(200), pt(50)};
  used.holds_content = true;
  outcome = used.add(t.clone_box(), canvas);
  ASSERT_TRUE(outcome.split());
  ASSERT_TRUE(outcome.trace.placed);
  EXPECT_EQ(outcome.trace.placed->height, pt(150));
  // A row that fits the frame moves on whole.
  const TableFlowable fits = TableFlowable(rows_of_heights({180, 10})).with_header(rows_of_heights({15}));
  frame::Frame used_again{pt(0), pt(0), pt(100), pt(200), pt(50)};
  used_again.holds_content = true;
  EXPECT_TRUE(used_again.add(fits.clone_box(), canvas).not_placed());
  // Below nothing that shows content, moving on would leave the frame blank: the row is cut there.
  frame::Frame under_a_rule{pt(0), pt(0), pt(100), pt(200), pt(50)};
  outcome = under_a_rule.add(fits.clone_box(), canvas);
  ASSERT_TRUE(outcome.split());
  EXPECT_EQ(outcome.trace.placed->height, pt(150));
  // And split alone never cuts it.
  EXPECT_FALSE(split_at(t, 200));
}

// Lays the flowable out on frames of the given height until nothing is left; the texts drawn on each frame.
std::vector<std::vector<std::string>> texts_per_frame(FlowableBox f, double height) {
  std::vector<std::vector<std::string>> pages;
  while (f && pages.size() < 20) {
    frame::Frame frame{pt(0), pt(0), pt(200), pt(height), Pt{}};
    auto canvas = new_canvas();
    f = frame.add(std::move(f), canvas).flowable;
    pages.push_back(drawn_texts(canvas.current_commands()));
  }
  return pages;
}

std::string numbered_lines(const std::string& prefix, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? "\n" : "") + prefix + std::to_string(100 + i);
  return out;
}

// Every cell of a row taller than the page is cut at the same height: each text continues on the next page
// under the repeated header, in both border models, and nothing is lost or drawn twice.
TEST(TableSplit, TallRowContinuesInEveryCell) {
  for (const BorderCollapseMode mode : {BorderCollapseMode::Separate, BorderCollapseMode::Collapse}) {
    std::vector<TableRow> rows;
    rows.push_back({text_cell("top", 10), text_cell("top", 10)});
    rows.push_back({text_cell(numbered_lines("a", 45), 10), text_cell(numbered_lines("b", 20), 10)});
    rows.push_back({text_cell("end", 10), text_cell("end", 10)});
    TableFlowable t = TableFlowable(std::move(rows)).with_header({{text_cell("H", 10), text_cell("H", 10)}});
    t.repeat_header = true;
    t.border_collapse = mode;
    t.border_widths = {len(1), len(1), len(1), len(1)};
    const auto pages = texts_per_frame(t.clone_box(), 200);
    ASSERT_GE(pages.size(), 3u);
    std::vector<std::string> a, b;
    for (const auto& page : pages) {
      EXPECT_EQ(page.front(), "H");
      for (const std::string& s : page) {
        if (s[0] == 'a') a.push_back(s);
        if (s[0] == 'b') b.push_back(s);
      }
    }
    std::vector<std::string> want_a, want_b;
    for (int i = 0; i < 45; ++i) want_a.push_back("a" + std::to_string(100 + i));
    for (int i = 0; i < 20; ++i) want_b.push_back("b" + std::to_string(100 + i));
    EXPECT_EQ(a, want_a);
    EXPECT_EQ(b, want_b);
    EXPECT_EQ(pages.back().back(), "end");
  }
}

// A row whose cells all fit above every cut, only its height running on, is cut into parts that share its cells:
// every later part reads the table's own row, the text is drawn once on the first page, and the parts' heights
// add up to the row's.
TEST(TableSplit, PartsOfARowWhoseContentFitsShareItsCells) {
  for (const BorderCollapseMode mode : {BorderCollapseMode::Separate, BorderCollapseMode::Collapse}) {
    TableRow row = {text_cell("a", 10), text_cell("b", 10), text_cell("c", 10)};
    row[0].min_height = pt(500);
    std::vector<TableRow> rows;
    rows.push_back(std::move(row));
    TableFlowable t(std::move(rows));
    t.border_collapse = mode;
    const TableRow* own = &t.data->body_rows[0];
    FlowableBox f = t.clone_box();
    std::vector<std::vector<std::string>> pages;
    Pt drawn;
    while (f && pages.size() < 10) {
      frame::Frame frame{pt(0), pt(0), pt(200), pt(200), Pt{}};
      auto canvas = new_canvas();
      auto outcome = frame.add(std::move(f), canvas);
      drawn = drawn + frame.cursor_y;
      f = std::move(outcome.flowable);
      if (f) {
        const TableFlowable& rest = as_table(f);
        ASSERT_EQ(rest.first_row_part.get(), own);
        EXPECT_TRUE(rest.first_part_reading.shells);
      }
      pages.push_back(drawn_texts(canvas.current_commands()));
    }
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_THAT(pages[0], testing::ElementsAre("a", "b", "c"));
    // Below the cuts the cells are boxes with an empty line each.
    EXPECT_THAT(pages[1], testing::ElementsAre("", "", ""));
    EXPECT_THAT(pages[2], testing::ElementsAre("", "", ""));
    EXPECT_EQ(drawn, t.wrap(pt(200), pt(1e6)).height);
  }
}

}  // namespace
}  // namespace vellumdex::flowable
