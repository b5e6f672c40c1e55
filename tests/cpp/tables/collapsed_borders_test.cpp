// Collapsed borders: which competitor wins each edge of a cell, hidden borders, direction ties, spanning
// neighbours, fragment edges and the style mapping.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "table_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ttest;

// Where two borders are equally wide, the widths alone cannot say which one won, so the tests give
// the competitors different colours and read the winner from the colour of the edge.
constexpr Color kRed{1, 0, 0};
constexpr Color kBlue{0, 0, 1};
constexpr Color kGreen{0, 1, 0};

// Gives all four sides the same width, colour and style. Side arrays run top, right, bottom, left
// here and in the results, so index 1 is the right side and index 3 the left; a test that needs
// one odd side overwrites that entry afterwards.
TableCell bordered(double w, Color color = Color::black(), OutlineLineStyle style = OutlineLineStyle::Solid) {
  TableCell c = text_cell("x");
  c.border_widths = {len(w), len(w), len(w), len(w)};
  c.border_colors = {color, color, color, color};
  c.border_styles = {style, style, style, style};
  return c;
}

TableFlowable collapsed(std::vector<TableRow> rows) {
  TableFlowable t(std::move(rows));
  t.border_collapse = BorderCollapseMode::Collapse;
  return t;
}

// The column widths that at() passes for its tables, so it suits tables of at most two columns.
// The one-column tables below are asked with them too, but those tests read top and bottom edges
// only.
const std::vector<Pt> kTwo{pt(50), pt(50)};

// Resolves the borders of the cell that starts at column col. The walk adds up the spans, because
// a cell's place in its row is not its column once an earlier cell spans several. Draw indexes
// count the header rows that are drawn first, then the body rows of the piece. The row must exist,
// since the pointer is used unchecked.
CollapsedBorders at(const TableFlowable& t, size_t draw_index, size_t col) {
  const TableRow* row = t.row_at_draw_index(draw_index);
  size_t k = 0;
  for (const TableCell& c : *row) {
    const size_t span = table_cell_span(c.colspan, k, kTwo.size());
    if (k == col) return t.collapsed_border_for_cell(draw_index, k, span, kTwo, c);
    k += span;
  }
  // Reached when the row is too short or when col lies inside a span instead of at its start. The
  // failure is recorded without stopping the test, so the empty result only lets the caller go on.
  ADD_FAILURE() << "no cell at column " << col;
  return {};
}

// An edge shared by two cells is reported once, by the cell above it or to the left of it; the
// other cell gets 0 there. The cell in the second row and second column therefore keeps only its
// right and bottom, giving 0, 1, 1, 0.
TEST(CollapsedBorders, OnlyTheFirstRowHasATopAndTheFirstColumnALeft) {
  const TableFlowable t = collapsed({{bordered(1), bordered(1)}, {bordered(1), bordered(1)}});
  EXPECT_EQ(at(t, 0, 0).widths, (std::array<Pt, 4>{pt(1), pt(1), pt(1), pt(1)}));
  EXPECT_EQ(at(t, 0, 1).widths, (std::array<Pt, 4>{pt(1), pt(1), pt(1), Pt{}}));
  EXPECT_EQ(at(t, 1, 0).widths, (std::array<Pt, 4>{Pt{}, pt(1), pt(1), pt(1)}));
  EXPECT_EQ(at(t, 1, 1).widths, (std::array<Pt, 4>{Pt{}, pt(1), pt(1), Pt{}}));
}

// Every competitor of the right edge of the first cell and of the bottom edge of the top row is 2 pt wide;
// hiding any one of them leaves the edge at 0.
TEST(CollapsedBorders, AHiddenCompetitorHidesTheEdge) {
  struct Case {
    const char* name;
    size_t side;  // of cell (draw 0, column 0), or of the last column's cell for the table's right
    size_t col;
    std::function<void(TableFlowable&)> hide;
  };
  // Gives every source the same 2 pt border: cells, rows, row groups, columns, column groups and
  // the table. With equal widths everywhere, an edge can drop to 0 only because something hides
  // it, not because a narrower border won.
  auto base = [] {
    TableCell a = bordered(2), b = bordered(2), c = bordered(2), d = bordered(2);
    for (TableCell* x : {&a, &b, &c, &d}) {
      x->own_row_borders().row.widths = {len(2), len(2), len(2), len(2)};
      x->own_row_borders().group.widths = {len(2), len(2), len(2), len(2)};
    }
    // The row group boundary lies between the two rows, so the bottom of the upper group and the
    // top of the lower group both compete for the edge between them.
    a.last_in_row_group = b.last_in_row_group = true;
    c.first_in_row_group = d.first_in_row_group = true;
    TableFlowable t = collapsed({{a, b}, {c, d}});
    ColumnBorderSpec col;
    col.border_widths = {len(2), len(2), len(2), len(2)};
    ColumnGroupBorderSpec group;
    group.border_widths = col.border_widths;
    // Each column is a group of its own, which makes the line between the two columns a group edge
    // on both sides.
    group.starts_group = group.ends_group = true;
    t = std::move(t).with_column_borders({col, col}).with_column_group_borders({group, group});
    t.border_widths = {len(2), len(2), len(2), len(2)};
    return t;
  };
  auto cell = [](TableFlowable& t, size_t r, size_t c) -> TableCell& { return t.data->body_rows[r][c]; };
  // The table's and the row group's right are checked on column 1, because they reach only the
  // outer edge of the row, not the line between the columns. Each entry changes a single hidden
  // flag.
  const std::vector<Case> cases = {
      {"the cell's own right", 1, 0, [&](TableFlowable& t) { cell(t, 0, 0).border_hidden[1] = true; }},
      {"the neighbour's left", 1, 0, [&](TableFlowable& t) { cell(t, 0, 1).border_hidden[3] = true; }},
      {"the column's right", 1, 0, [&](TableFlowable& t) { t.data->column_borders[0]->border_hidden[1] = true; }},
      {"the next column's left", 1, 0,
       [&](TableFlowable& t) { t.data->column_borders[1]->border_hidden[3] = true; }},
      {"the column group's right", 1, 0,
       [&](TableFlowable& t) { t.data->column_group_borders[0]->border_hidden[1] = true; }},
      {"the next column group's left", 1, 0,
       [&](TableFlowable& t) { t.data->column_group_borders[1]->border_hidden[3] = true; }},
      {"the table's right", 1, 1, [&](TableFlowable& t) { t.border_hidden[1] = true; }},
      {"the row group's right", 1, 1, [&](TableFlowable& t) { cell(t, 0, 1).own_row_borders().group.hidden[1] = true; }},
      {"the row's bottom", 2, 0, [&](TableFlowable& t) { cell(t, 0, 0).own_row_borders().row.hidden[2] = true; }},
      {"the row group's bottom", 2, 0,
       [&](TableFlowable& t) { cell(t, 0, 0).own_row_borders().group.hidden[2] = true; }},
      {"the cell below's top", 2, 0, [&](TableFlowable& t) { cell(t, 1, 0).border_hidden[0] = true; }},
      {"the row below's top", 2, 0, [&](TableFlowable& t) { cell(t, 1, 0).own_row_borders().row.hidden[0] = true; }},
      {"the row group below's top", 2, 0,
       [&](TableFlowable& t) { cell(t, 1, 0).own_row_borders().group.hidden[0] = true; }},
      {"the table's top", 0, 0, [&](TableFlowable& t) { t.border_hidden[0] = true; }},
      {"the column's top", 0, 0, [&](TableFlowable& t) { t.data->column_borders[0]->border_hidden[0] = true; }},
      {"the column group's top", 0, 1,
       [&](TableFlowable& t) { t.data->column_group_borders[1]->border_hidden[0] = true; }},
      {"the table's left", 3, 0, [&](TableFlowable& t) { t.border_hidden[3] = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new table, because hiding a border changes the table it is given. Checking
    // for 2 pt first proves that the edge was there before the flag was set.
    TableFlowable t = base();
    EXPECT_EQ(at(t, 0, c.col).widths[c.side], pt(2));
    c.hide(t);
    EXPECT_EQ(at(t, 0, c.col).widths[c.side], Pt{});
  }
  // The table's bottom, and a column's or column group's, reach the last row only.
  const std::vector<std::pair<const char*, std::function<void(TableFlowable&)>>> bottoms = {
      {"the table's bottom", [](TableFlowable& t) { t.border_hidden[2] = true; }},
      {"the column's bottom", [](TableFlowable& t) { t.data->column_borders[0]->border_hidden[2] = true; }},
      {"the column group's bottom",
       [](TableFlowable& t) { t.data->column_group_borders[0]->border_hidden[2] = true; }},
  };
  // Row 0 must keep its 2 pt bottom while row 1 loses its own, so a hidden bottom that leaked to
  // an inner row edge would show.
  for (const auto& [name, hide] : bottoms) {
    SCOPED_TRACE(name);
    TableFlowable t = base();
    hide(t);
    EXPECT_EQ(at(t, 0, 0).widths[2], pt(2));
    EXPECT_EQ(at(t, 1, 0).widths[2], Pt{});
  }
}

TEST(CollapsedBorders, AColumnsTopAndBottomCompeteAtTheTablesEdges) {
  TableFlowable t = collapsed({{bordered(1), bordered(1)}, {bordered(1), bordered(1)}});
  ColumnBorderSpec wide;
  // The column has no side borders, only 3 pt at top and bottom, in two colours so that a mix-up
  // of the two ends is noticed. Column 1 has no border of its own and stays at the cells' 1 pt.
  wide.border_widths = {len(3), len(0), len(3), len(0)};
  wide.border_colors = {kRed, kRed, kGreen, kRed};
  t = std::move(t).with_column_borders({wide, std::nullopt});
  EXPECT_EQ(at(t, 0, 0).widths[0], pt(3));
  EXPECT_EQ(at(t, 0, 0).colors[0], kRed);
  EXPECT_EQ(at(t, 0, 1).widths[0], pt(1));
  EXPECT_EQ(at(t, 0, 0).widths[2], pt(1));  // inside the table the rows meet
  EXPECT_EQ(at(t, 1, 0).widths[2], pt(3));
  EXPECT_EQ(at(t, 1, 0).colors[2], kGreen);
}

TEST(CollapsedBorders, TiesGoToTheCellBeforeInReadingDirectionAndToTheUpperCell) {
  TableFlowable t = collapsed({{bordered(1, kRed), bordered(1, kBlue)}, {bordered(1, kBlue), bordered(1, kBlue)}});
  EXPECT_EQ(at(t, 0, 0).colors[1], kRed);
  EXPECT_EQ(at(t, 0, 0).colors[2], kRed);
  // Only the tie between neighbours in a row turns with the direction: the edge between the
  // columns goes from red to blue, while the edge between the rows stays with the upper cell.
  t.rtl = true;
  EXPECT_EQ(at(t, 0, 0).colors[1], kBlue);
  EXPECT_EQ(at(t, 0, 0).colors[2], kRed);
  // Wider wins over style; at equal width the higher style rank wins, then the higher source.
  TableFlowable styles = collapsed({{bordered(1, kRed, OutlineLineStyle::Dotted),
                                     bordered(1, kBlue, OutlineLineStyle::Double)}});
  EXPECT_EQ(at(styles, 0, 0).colors[1], kBlue);
  EXPECT_EQ(at(styles, 0, 0).styles[1], OutlineLineStyle::Double);
  // The dotted side lost to the double one at 1 pt each; at 1.5 pt it wins, since width is
  // compared before style.
  styles.data->body_rows[0][0].border_widths[1] = len(1.5);
  EXPECT_EQ(at(styles, 0, 0).colors[1], kRed);
  TableFlowable source = collapsed({{bordered(1, kRed)}});
  source.border_widths = {len(1), len(1), len(1), len(1)};
  source.border_colors = {kGreen, kGreen, kGreen, kGreen};
  EXPECT_EQ(at(source, 0, 0).colors[0], kRed);  // the cell outranks the table
}

// A spanning cell has one border for its whole bottom side, not one for each column. Its own 1 pt
// meets 2 pt and 3 pt below, and the 3 pt border wins with its green colour along the full width.
TEST(CollapsedBorders, ASpanningCellTakesTheStrongestBorderBelowIt) {
  TableCell wide = bordered(1);
  wide.colspan = 2;
  TableCell left = bordered(1), right = bordered(1);
  left.border_widths[0] = len(2);
  right.border_widths[0] = len(3);
  right.border_colors = {kGreen, kGreen, kGreen, kGreen};
  const TableFlowable t = collapsed({{wide}, {left, right}});
  const CollapsedBorders b = at(t, 0, 0);
  EXPECT_EQ(b.widths[2], pt(3));
  EXPECT_EQ(b.colors[2], kGreen);
}

// Widths against the spanned columns and the whole table, and the neighbours below a wide span, in a table of
// many columns.
TEST(CollapsedBorders, WideSpansInATableOfManyColumns) {
  const std::vector<Pt> widths(40, pt(10));
  auto percent = [](TableCell c) {
    c.border_widths = {LengthSpec::Percent(0.01f), LengthSpec::Percent(0.01f), LengthSpec::Percent(0.01f),
                       LengthSpec::Percent(0.01f)};
    return c;
  };
  TableCell a = percent(text_cell("a", 14.4, 30));  // 300 pt wide: 3 pt sides
  TableCell b = percent(text_cell("b", 14.4, 10));  // 100 pt wide: 1 pt sides
  TableRow below;
  // Column 29 is the last one under the first cell, and column 35 lies under the second. A search
  // that stopped one column short would miss the 5 pt border and report the first cell's own 3 pt.
  for (int j = 0; j < 40; ++j) below.push_back(bordered(j == 29 ? 5 : j == 35 ? 7 : 0.5));
  TableFlowable t = collapsed({{a, b}, below});
  t.border_widths = {LengthSpec::Percent(0.01f), LengthSpec::Percent(0.01f), LengthSpec::Percent(0.01f),
                     LengthSpec::Percent(0.01f)};  // 400 pt wide: 4 pt
  // Called directly because at() always passes two column widths and this table has 40.
  const TableRow& row = *t.row_at_draw_index(0);
  const CollapsedBorders ba = t.collapsed_border_for_cell(0, 0, 30, widths, row[0]);
  const CollapsedBorders bb = t.collapsed_border_for_cell(0, 30, 10, widths, row[1]);
  // The top and left are the table's 4 pt against the cell's 3 pt, the right is the cell's 3 pt
  // against its neighbour's 1 pt, and the bottom is the 5 pt from column 29. The second cell's
  // left is 0 because the first cell already holds that edge.
  EXPECT_EQ(ba.widths, (std::array<Pt, 4>{pt(4), pt(3), pt(5), pt(4)}));
  EXPECT_EQ(bb.widths, (std::array<Pt, 4>{pt(4), pt(4), pt(7), Pt{}}));
}

TEST(CollapsedBorders, FragmentEdgesTakeTheTableBorder) {
  TableFlowable t = collapsed({{bordered(1)}, {bordered(1)}, {bordered(1)}});
  t = std::move(t).with_header({{bordered(1)}});
  t.repeat_header = true;
  t.border_widths = {len(4), len(4), len(4), len(4)};
  TableFlowable first = t;
  // The end is exclusive: the piece holds body rows 0 and 1. With the header at draw index 0, body
  // row 1 is at draw index 2.
  first.row_end = 2;  // ends with body row 1
  TableFlowable rest = t;
  rest.row_start = 2;
  EXPECT_EQ(at(t, 2, 0).widths[2], pt(1));      // body row 1 inside the whole table
  EXPECT_EQ(at(first, 2, 0).widths[2], pt(4));  // the same row ending the first piece
  EXPECT_EQ(at(rest, 0, 0).widths[0], pt(4));   // the repeated header opens the rest
  // Body row 2 follows the repeated header here, so the edge between them belongs to the header's
  // bottom.
  EXPECT_EQ(at(rest, 1, 0).widths[0], Pt{});
  rest.include_header = false;
  EXPECT_EQ(at(rest, 0, 0).widths[0], pt(4));  // without it, the body row does
}

// The top edges are read because there each cell's border meets no neighbour's; on the line
// between the two cells the styles would compete.
TEST(CollapsedBorders, InsetAndOutsetMapToRidgeAndGroove) {
  const TableFlowable t = collapsed({{bordered(1, kRed, OutlineLineStyle::Inset),
                                      bordered(1, kRed, OutlineLineStyle::Outset)}});
  EXPECT_EQ(at(t, 0, 0).styles[0], OutlineLineStyle::Ridge);
  EXPECT_EQ(at(t, 0, 1).styles[0], OutlineLineStyle::Groove);
}

}  // namespace
}  // namespace vellumdex::flowable
