// Column widths: the automatic algorithm (measured minimum and maximum widths, spanning cells, hints, the four
// distribution cases), the fixed algorithm, collapsed columns, and results that do not depend on the number of
// threads measuring the cells.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include "layout/text/paragraph.h"
#include "table_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ttest;
using ::testing::ElementsAre;

std::vector<Pt> widths_of(const TableFlowable& t, double avail, TableLayoutMode mode = TableLayoutMode::Auto,
                          size_t columns = 0) {
  return t.data->compute_column_widths(pt(avail), columns ? columns : t.data->column_count(), mode);
}

TableRow row(std::vector<TableCell> cells) { return TableRow(std::move(cells)); }

TEST(ColumnWidths, EmptyTableSharesTheWidthEvenly) {
  const TableFlowable t(std::vector<TableRow>{});
  EXPECT_THAT(widths_of(t, 100, TableLayoutMode::Auto, 3), ElementsAre(mpt(33'334), mpt(33'333), mpt(33'333)));
  EXPECT_THAT(widths_of(t, 100, TableLayoutMode::Fixed, 3), ElementsAre(mpt(33'334), mpt(33'333), mpt(33'333)));
  // An available width of 0 or less counts as one milli-point.
  EXPECT_THAT(widths_of(t, 0, TableLayoutMode::Auto, 3), ElementsAre(mpt(1), Pt{}, Pt{}));
  EXPECT_THAT(widths_of(t, -20, TableLayoutMode::Auto, 2), ElementsAre(mpt(1), Pt{}));
  EXPECT_THAT(widths_of(t, 10, TableLayoutMode::Auto, 0), ElementsAre(pt(10)));
}

TEST(ColumnWidths, AutoDistributionCases) {
  // Everything fits: columns grow in proportion to their maximum, the truncated milli-point goes left.
  const TableFlowable fits({row({text_cell("ab"), text_cell("abcd")})});
  EXPECT_THAT(widths_of(fits, 100), ElementsAre(mpt(33'334), mpt(66'666)));

  // Between the totals: columns grow from their minimum in proportion to (max - min).
  const TableFlowable between({row({text_cell("aa bb"), text_cell("ccc dddd")})});
  EXPECT_THAT(widths_of(between, 61), ElementsAre(mpt(22'029), mpt(38'971)));

  // Narrower than the minimum: the minimum widths stand.
  EXPECT_THAT(widths_of(between, 20), ElementsAre(pt(14.4), pt(28.8)));

  // A word-less text falls back to its whole width; preserved spaces take the widest piece between breaks (here
  // "a " with its space); no-wrap the widest line.
  TableCell pre = text_cell("a  b");
  pre.preserve_spaces = true;
  TableCell nowrap = text_cell("ab cd");
  nowrap.no_wrap = true;
  const TableFlowable modes({row({text_cell("   "), std::move(pre), std::move(nowrap)})});
  EXPECT_THAT(widths_of(modes, 1), ElementsAre(pt(21.6), pt(14.4), pt(36)));
}

TEST(ColumnWidths, SpanningCellsAddTheirExcess) {
  TableCell wide = text_cell("abcd", 14.4, 2);
  wide.padding[3] = len(0.001);  // 28.801 pt over two columns of 14.4 pt: 14.401 excess
  const TableFlowable odd({row({text_cell("ab"), text_cell("cd")}), row({std::move(wide)})});
  EXPECT_THAT(widths_of(odd, 1), ElementsAre(mpt(14'401), mpt(14'400)));

  const TableFlowable narrower({row({text_cell("ab"), text_cell("cd")}), row({text_cell("abc", 14.4, 2)})});
  EXPECT_THAT(widths_of(narrower, 1), ElementsAre(pt(14.4), pt(14.4)));
}

TEST(ColumnWidths, WrappingContentIsNoWiderThanItsShareAtMinimum) {
  // A paragraph of 40 five-letter words is 1437.6 pt on one line: as the column's minimum it made the table far
  // wider than the 300 pt available. It wraps, so its minimum is its width at the fair share (150 pt).
  std::string words;
  for (int i = 0; i < 40; ++i) words += i ? " abcde" : "abcde";
  TableCell long_text = text_cell("");
  long_text.content = std::make_unique<Paragraph>(words);
  const TableFlowable t({row({text_cell("label"), std::move(long_text)})});
  const std::vector<Pt> widths = widths_of(t, 300);
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_EQ(widths[0] + widths[1], pt(300));
  EXPECT_EQ(widths[0], pt(36));  // "label", its minimum and maximum
}

TEST(ColumnWidths, HintsAndCellWidthsRaiseTheirColumns) {
  TableFlowable t({row({text_cell("a"), text_cell("abc")})});
  t = std::move(t).with_column_width_hints({ColumnWidthHint{len(50)}});
  // Too little room for the hint: the hinted column gives way first, down to its longest word (7.2 pt), and takes
  // what the other column's word leaves.
  EXPECT_THAT(widths_of(t, 30), ElementsAre(pt(8.4), pt(21.6)));
  EXPECT_THAT(widths_of(t, 20), ElementsAre(pt(7.2), pt(21.6)));
  // With room to spare the hinted column keeps its 50 pt and the other column takes the rest.
  EXPECT_THAT(widths_of(t, 200), ElementsAre(pt(50), pt(150)));

  // A cell width raises the preferred width, which raises min and max; percentages are of the available width.
  TableCell half = text_cell("a");
  half.width = LengthSpec::Percent(0.5f);
  const TableFlowable pct({row({std::move(half), text_cell("b")})});
  EXPECT_THAT(widths_of(pct, 20), ElementsAre(pt(10), pt(10)));  // floors 10 and 7.2; the rest to b

  // When every column has a width of its own, all of them grow in proportion.
  TableFlowable all({row({text_cell("a"), text_cell("b")})});
  all = std::move(all).with_column_width_hints({ColumnWidthHint{len(30)}, ColumnWidthHint{len(10)}});
  EXPECT_THAT(widths_of(all, 80), ElementsAre(pt(60), pt(20)));
}

TEST(ColumnWidths, PercentagesHoldTheirShareAndTakeSpareRoomLast) {
  // Two columns of 30%: the long text does not widen its column past its share, and the room left is shared in
  // proportion to the percentages, however long the lines.
  TableCell a = text_cell("ab");
  a.width = LengthSpec::Percent(0.3f);
  TableCell b = text_cell("abcdefgh ijklmnop qrstuvwx");
  b.width = LengthSpec::Percent(0.3f);
  const TableFlowable even({row({std::move(a), std::move(b)})});
  EXPECT_THAT(widths_of(even, 200), ElementsAre(pt(100), pt(100)));

  // 70% then 50%: the second is cut to the 30% the first leaves. A column given a length takes the room before a
  // percentage; one given both is held at its percentage.
  TableCell seventy = text_cell("a");
  seventy.width = LengthSpec::Percent(0.7f);
  TableCell fifty = text_cell("b");
  fifty.width = LengthSpec::Percent(0.5f);
  const TableFlowable past({row({std::move(seventy), std::move(fifty)})});
  EXPECT_THAT(widths_of(past, 100), ElementsAre(pt(70), pt(30)));
  TableCell both = text_cell("a");
  both.width = LengthSpec::Percent(0.2f);
  TableCell length = text_cell("b");
  length.width = LengthSpec::Points(pt(10));
  TableCell same_column = text_cell("c");
  same_column.width = LengthSpec::Points(pt(60));
  const TableFlowable mixed({row({std::move(both), std::move(length)}), row({std::move(same_column)})});
  EXPECT_THAT(widths_of(mixed, 100), ElementsAre(pt(20), pt(80)));
}

TEST(ColumnWidths, FixedLayoutReadsHintsAndTheFirstRowOnly) {
  TableCell first = text_cell("a", 14.4, 2);
  first.width = LengthSpec::Points(pt(61.001));  // shared over the two columns without a hint
  TableCell second = text_cell("b");
  second.width = LengthSpec::Points(pt(500));  // second row: no effect
  TableFlowable t({row({text_cell("x"), std::move(first)}), row({std::move(second)})});
  t = std::move(t).with_column_width_hints({ColumnWidthHint{len(40)}, std::nullopt, std::nullopt, std::nullopt});
  // Hinted: 40, then 30.501 and 30.5; the fourth column takes the rest.
  EXPECT_THAT(widths_of(t, 200, TableLayoutMode::Fixed, 4),
              ElementsAre(pt(40), mpt(30'501), pt(30.5), mpt(98'999)));
  // Hinted widths beyond the available width stand; the others get 0.
  EXPECT_THAT(widths_of(t, 100, TableLayoutMode::Fixed, 4), ElementsAre(pt(40), mpt(30'501), pt(30.5), Pt{}));
  // Every column hinted: the rest goes to them in proportion to their widths (0.999 over 40|30.501|30.5 gives
  // 395|301|301 milli-points, the two left over to the first two).
  EXPECT_THAT(widths_of(t, 102, TableLayoutMode::Fixed, 3), ElementsAre(mpt(40'396), mpt(30'803), mpt(30'801)));
  // A hint of 0 still marks its column.
  TableFlowable zero({row({text_cell("x"), text_cell("y")})});
  zero = std::move(zero).with_column_width_hints({ColumnWidthHint{len(0)}});
  EXPECT_THAT(widths_of(zero, 100, TableLayoutMode::Fixed), ElementsAre(Pt{}, pt(100)));
}

TEST(ColumnWidths, CollapsedColumnsGetNothing) {
  TableFlowable t({row({text_cell("ab"), text_cell("ab"), text_cell("ab")})});
  t = std::move(t).with_collapsed_columns({false, true});
  EXPECT_THAT(widths_of(t, 90), ElementsAre(pt(30), Pt{}, pt(30)));
  EXPECT_THAT(widths_of(t, 90, TableLayoutMode::Fixed), ElementsAre(pt(30), Pt{}, pt(30)));
}

TEST(ColumnWidths, IntrinsicWidthsSumTheColumnsAndTheSpacing) {
  // Columns of min-content 14.4 | 43.2 | 14.4 pt and max-content 36 | 43.2 | 14.4 pt; the middle one collapsed.
  // A nested flowable counts with its own widths. Spacing of 2 pt before, between and after the visible columns.
  TableFlowable t({row({text_cell("ab cd"), text_cell("abcdef"), text_cell("x")}),
                   row({text_cell(""), text_cell(""), text_cell("")})});
  t.data->body_rows[1][2].content = std::make_unique<Paragraph>("ab\nab");
  t.border_spacing_h = LengthSpec::Points(pt(2));
  EXPECT_EQ(t.intrinsic_widths(), (IntrinsicWidths{pt(14.4 + 43.2 + 14.4 + 8), pt(36 + 43.2 + 14.4 + 8)}));
  t = std::move(t).with_collapsed_columns({false, true});
  EXPECT_EQ(t.intrinsic_widths(), (IntrinsicWidths{pt(14.4 + 14.4 + 6), pt(36 + 14.4 + 6)}));
  // With collapsed borders there is no spacing.
  t.border_collapse = BorderCollapseMode::Collapse;
  EXPECT_EQ(t.intrinsic_width(), pt(36 + 14.4));

  // A cell given a length raises the table's widest width only: its least is what the column gives way to, the
  // longest word, so a box sized by the table or an outer table's cell is no wider than that when it must not be.
  TableCell given = text_cell("ab cd");
  given.width = LengthSpec::Points(pt(300));
  const TableFlowable sized({row({std::move(given), text_cell("abc")})});
  EXPECT_EQ(sized.intrinsic_widths(), (IntrinsicWidths{pt(14.4 + 21.6), pt(300 + 21.6)}));
}

// The widths a box sized by its content measures (shrink_to_fit_width opens the scope).
IntrinsicWidths preferred_widths(const TableFlowable& t) {
  const PreferredWidthScope preferred(true);
  return *t.intrinsic_widths();
}

TEST(ColumnWidths, APreferredWidthHoldsPercentagesAtTheirShares) {
  // 72pt at 50% beside 28.8pt: 144pt, where the 50% holds its line. The table's cells, or a flex line, measure
  // without: the columns' widest, side by side.
  TableCell half = text_cell("abcdefghij");
  half.width = LengthSpec::Percent(0.5f);
  const TableFlowable t({row({std::move(half), text_cell("abcd")})});
  EXPECT_EQ(preferred_widths(t).max_content, pt(144));
  EXPECT_EQ(t.intrinsic_widths()->max_content, pt(100.8));
  // 14.4pt at 30% beside 72pt: the 72pt need the 70% the percentage leaves.
  TableCell thirty = text_cell("ab");
  thirty.width = LengthSpec::Percent(0.3f);
  const TableFlowable beside({row({std::move(thirty), text_cell("abcdefghij")})});
  EXPECT_EQ(preferred_widths(beside).max_content, Pt::from_f64(72.0 / (1 - 0.3f)));
  // Percentages taking the whole beside content: all the width there is, which the box cuts to its room.
  TableCell whole = text_cell("ab");
  whole.width = LengthSpec::Percent(1.0f);
  const TableFlowable all({row({std::move(whole), text_cell("abcd")})});
  EXPECT_EQ(shrink_to_fit_width(all, pt(500)), pt(500));
  EXPECT_EQ(all.intrinsic_widths()->max_content, pt(43.2));
  // Without percentages the preferred width is the widest.
  const TableFlowable plain({row({text_cell("ab"), text_cell("abcd")})});
  EXPECT_EQ(preferred_widths(plain), *plain.intrinsic_widths());
}

TEST(ColumnWidths, AFixedTableNeedsNoMoreThanItsGivenWidths) {
  // Its content widens no column: it needs a column element of 40pt and a first-row cell of 20pt, not the long
  // word; at its widest it takes its words on one line, as a box sized by its content gives it.
  TableCell first = text_cell("abcdefghijklmnop");
  first.width = LengthSpec::Points(pt(20));
  TableFlowable t({row({text_cell("abcdefghijklmnop"), std::move(first), text_cell("x")})});
  t = std::move(t).with_column_width_hints({ColumnWidthHint{len(40)}});
  t.layout_mode = TableLayoutMode::Fixed;
  const IntrinsicWidths w = *t.intrinsic_widths();
  EXPECT_EQ(w.min_content, pt(60));
  EXPECT_GT(w.max_content, pt(100));
}

// A wide first cell, then a spanning cell: the span adds the 7.2 pt it needs past the two columns' sum once every
// row's own cells are in, in proportion to their widths (6.4 and 0.8), however the rows were divided.
std::vector<TableRow> spanning_rows(size_t n) {
  std::vector<TableRow> rows;
  for (size_t i = 0; i < n; ++i) {
    if (i % 2 == 0) {
      rows.push_back(row({text_cell("aaaaaaaa"), text_cell("b")}));
    } else {
      rows.push_back(row({text_cell("cccccccccc", 14.4, 2)}));
    }
  }
  return rows;
}

TEST(ColumnWidths, SameWidthsAtAnyRowCountAndThreadCount) {
  for (size_t rows : {2u, 63u, 64u, 301u}) {
    const TableFlowable t(spanning_rows(rows));
    for (int threads : {1, 2, 8}) {
      SCOPED_TRACE(testing::Message() << rows << " rows, " << threads << " threads");
      tbb::task_arena arena(threads);
      std::vector<Pt> w;
      arena.execute([&] { w = widths_of(t, 1); });
      EXPECT_THAT(w, ElementsAre(pt(64), pt(8)));
    }
  }
}

}  // namespace
}  // namespace vellumdex::flowable
