// Drawing tables and painting rows: the structure tag sequence with table ids and column indices, row
// metadata, spacing and placement, shading, empty and hidden cells, inset shadows, collapsed columns, shared
// collapsed edges and vertical placement.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout/text/paragraph.h"
#include "table_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ttest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace cmd = canvas::cmd;

// Tags, metadata and text in a compact form: "TH#7@1[2]" is a TH tag of table 7 at column 1 with mcid 2, "/" an
// end tag, "-" a group-only tag without table id.
std::vector<std::string> structure(const std::vector<Command>& commands) {
  // One string per tag, metadata or text command, in drawing order; other commands, such as fills
  // and rectangles, are dropped, so a change in painting alone does not alter the result.
  std::vector<std::string> out;
  for (const Command& c : commands) {
    if (const auto* t = c.get_if<cmd::BeginTag>()) {
      std::string s = t->role;
      // Optional fields are appended only when set, so a missing one shows as a missing part of
      // the string. The row index follows an "r" and the scope comes after the mcid: "TH#2@0r0[0]
      // scope=Column".
      if (t->table_id) s += "#" + std::to_string(*t->table_id);
      if (t->col_index) s += "@" + std::to_string(*t->col_index);
      if (t->row_index) s += "r" + std::to_string(*t->row_index);
      if (t->mcid) s += "[" + std::to_string(*t->mcid) + "]";
      if (t->scope) s += " scope=" + *t->scope;
      if (t->group_only) s += " group";
      out.push_back(s);
    } else if (c.get_if<cmd::EndTag>()) {
      out.push_back("/");
    } else if (const auto* m = c.get_if<cmd::Meta>()) {
      out.push_back("meta " + m->key + "=" + m->value);
    } else if (const auto* d = c.get_if<cmd::DrawString>()) {
      out.push_back("'" + d->text + "'");
    }
  }
  return out;
}

// A cell with one 10 pt line and a tag role. Only TH cells get a scope, so a scope on a TD in the
// output would come from the drawing code.
TableCell tagged(std::string text, const char* role, size_t colspan = 1) {
  TableCell c = text_cell(std::move(text), 10, colspan);
  c.tag_role = make_shared_string(role);
  if (std::string_view(role) == "TH") c.scope = "Column";
  return c;
}

// One header row over two body rows, the second a single cell across both columns. Metadata is
// given for the first body row only; the table fills the list up to the row count with empty
// entries, so the second body row must record none.
TableFlowable tagged_table(TableIdCounter& ids) {
  TableFlowable t = TableFlowable({{tagged("a", "TD"), tagged("b", "TD")}, {tagged("c", "TD", 2)}}, ids)
                        .with_header({{tagged("H1", "TH"), tagged("H2", "TH")}})
                        .with_body_row_meta({{{"row", "0"}, {"owner", "x"}}})
                        .with_tag_role("Table");
  t.border_spacing_h = len(2);
  t.border_spacing_v = len(3);
  return t;
}

TEST(TableDraw, TaggedSequenceWithTableIdsAndColumns) {
  TableIdCounter ids;
  // Uses up id 1, so the table must get 2; an id that did not come from this counter would show.
  ids.next();
  const TableFlowable t = tagged_table(ids);
  // The expected tags below spell out the id, so there is no point in going on with another one.
  ASSERT_EQ(t.table_id, 2u);
  auto canvas = new_canvas();
  t.draw(canvas, pt(10), pt(20), pt(100), pt(500));
  // Row indices run on from the header into the body (r0, then r1 and r2), and mcids count through
  // all five cells from 0 to 4. Group tags carry no mcid. Metadata stands before its row's TR tag,
  // inside TBody. The spanning cell reports only its first column.
  EXPECT_THAT(structure(canvas.current_commands()),
              ElementsAre("Table#2 group", "THead#2 group", "TR#2r0 group", "TH#2@0r0[0] scope=Column", "'H1'",
                          "/", "TH#2@1r0[1] scope=Column", "'H2'", "/", "/", "/", "TBody#2 group", "meta row=0",
                          "meta owner=x", "TR#2r1 group", "TD#2@0r1[2]", "'a'", "/", "TD#2@1r1[3]", "'b'", "/", "/",
                          "TR#2r2 group", "TD#2@0r2[4]", "'c'", "/", "/", "/", "/"));
  // Columns of 47 pt between gaps of 2 pt; rows of 10 pt with 3 pt above, between and below.
  std::vector<std::string> at;
  for (const Command& c : canvas.current_commands()) {
    if (const auto* d = c.get_if<cmd::DrawString>()) {
      at.push_back(d->text + "@" + d->x.to_text() + "," + d->y.to_text());
    }
  }
  // Across: 10 + 2 = 12 for the first column, then 12 + 47 + 2 = 61. Down: 20 + 3 = 23 for the
  // header, then 13 pt more for each row, giving 36 and 49.
  EXPECT_THAT(at, ElementsAre("H1@Pt(12),Pt(23)", "H2@Pt(61),Pt(23)", "a@Pt(12),Pt(36)", "b@Pt(61),Pt(36)",
                              "c@Pt(12),Pt(49)"));
  // Measuring must agree with drawing: three rows and four gaps make 42 pt.
  EXPECT_EQ(t.wrap(pt(100), pt(500)).height, pt(3 + 10 + 3 + 10 + 3 + 10 + 3));
}

TEST(TableDraw, WithoutATableRoleOnlyCellsAreTagged) {
  TableFlowable t({{tagged("a", "TD"), text_cell("b")}});
  auto canvas = new_canvas();
  t.draw(canvas, Pt{}, Pt{}, pt(100), pt(100));
  // This table takes its id from the process-wide counter, which depends on the tables built
  // before it, so the expected tag reads the id from the table. The cell without a role draws its
  // text with no tag around it.
  EXPECT_THAT(structure(canvas.current_commands()), ElementsAre("TD#" + std::to_string(t.table_id) + "@0r0[0]", "'a'",
                                                                "/", "'b'"));
}

// Keeps fill colours and rectangles in drawing order. Text colours are set with the same fill
// command, so they appear in the list too.
std::vector<std::string> fills_and_rects(const std::vector<Command>& commands) {
  std::vector<std::string> out;
  for (const Command& c : commands) {
    if (c.get_if<cmd::SetFillColor>() || c.get_if<cmd::DrawRect>()) out.push_back(c.to_text());
  }
  return out;
}

// Even draw indices are shaded, counting from the header at 0: the header gets the darker grey,
// index 2 is the collapsed row, and index 4 is the last body row.
TEST(TableDraw, ShadingCountsEveryDrawIndex) {
  TableFlowable t = TableFlowable(rows_of_heights({10, 10, 10, 10})).with_header(rows_of_heights({10}));
  t.shade_rows = true;
  // The row loses its 10 pt but keeps its index. The last row therefore starts at 10 + 10 + 10 =
  // 30 and is still index 4; if collapsed rows were not counted, it would be index 3 and unshaded.
  // The flag is written straight into the data, before anything has been laid out.
  t.data->body_rows[1].front().row_collapsed = true;  // draw index 2: not drawn, not shaded
  auto canvas = new_canvas();
  t.draw(canvas, Pt{}, Pt{}, pt(50), pt(100));
  EXPECT_THAT(fills_and_rects(canvas.current_commands()),
              ElementsAre("SetFillColor(Color { r: 0.9, g: 0.9, b: 0.9 })",
                          "DrawRect { x: Pt(0), y: Pt(0), width: Pt(50), height: Pt(10) }",
                          "SetFillColor(Color { r: 0.0, g: 0.0, b: 0.0 })",  // the header row's text
                          "SetFillColor(Color { r: 0.95, g: 0.95, b: 0.95 })",
                          "DrawRect { x: Pt(0), y: Pt(30), width: Pt(50), height: Pt(10) }",
                          "SetFillColor(Color { r: 0.0, g: 0.0, b: 0.0 })"));
}

TEST(TableDraw, EmptyHiddenAndSkippedCells) {
  // Text made only of blanks counts as empty. The red background is there to show whether the cell
  // gets painted.
  TableCell empty = text_cell(" \t ");
  empty.tag_role = make_shared_string("TD");
  empty.empty_cells_hide = true;
  empty.background = Color{1, 0, 0};
  TableCell hidden = text_cell("hidden");
  hidden.visible = false;
  hidden.background = Color{0, 1, 0};
  TableCell holder = text_cell("");
  holder.visible = false;
  // The child is a flowable of its own, so hiding the cell that holds it does not hide it.
  holder.content = std::make_unique<Paragraph>("child");
  TableFlowable t({{empty, hidden, holder, text_cell("last")}});
  auto canvas = new_canvas();
  t.draw(canvas, Pt{}, Pt{}, pt(400), pt(100));
  // The empty cell's tag holds nothing; the hidden cell paints nothing but its child is drawn.
  EXPECT_THAT(structure(canvas.current_commands()), ElementsAre("TD#" + std::to_string(t.table_id) + "@0r0[0]", "/",
                                                                "'child'", "'last'"));
  // The two strings drawn may each set a text colour; a third entry would mean that something else
  // was painted.
  EXPECT_TRUE(fills_and_rects(canvas.current_commands()).size() <= 2u);
  for (const std::string& s : fills_and_rects(canvas.current_commands())) EXPECT_EQ(s.find("DrawRect"), std::string::npos);
  // With collapsed borders the empty cell is painted.
  t.border_collapse = BorderCollapseMode::Collapse;
  auto collapsed = new_canvas();
  t.draw(collapsed, Pt{}, Pt{}, pt(400), pt(100));
  EXPECT_THAT(fills_and_rects(collapsed.current_commands()), ::testing::Contains("SetFillColor(Color { r: 1.0, g: 0.0, b: 0.0 })"));

  // A cell whose only column is collapsed records nothing, and x does not move past it.
  TableCell gone = tagged("gone", "TD");
  // The list covers only column 0; the column beyond its end stays shown.
  TableFlowable skip = TableFlowable({{gone, text_cell("next")}}).with_collapsed_columns({true});
  auto c2 = new_canvas();
  skip.draw(c2, Pt{}, Pt{}, pt(100), pt(100));
  EXPECT_THAT(structure(c2.current_commands()), ElementsAre("'next'"));
  // Relies on the text being the last command recorded.
  EXPECT_EQ(c2.current_commands().back().get<cmd::DrawString>().x, Pt{});
}

TEST(TableDraw, InsetShadowsOnlyWhenInsetAndVisible) {
  auto clips_with = [](std::optional<BoxShadowSpec> shadow) {
    TableCell c = text_cell("x");
    // The cell gets its own copy of the spec, so changing s between calls below cannot affect a
    // table already built.
    if (shadow) c.inset_shadow = std::make_shared<const BoxShadowSpec>(*shadow);
    TableFlowable t({{c}});
    auto canvas = new_canvas();
    t.draw(canvas, Pt{}, Pt{}, pt(100), pt(100));
    // The shadow is drawn through a form of the cell's size (the cell stands at the origin): its commands count.
    std::vector<std::string> out;
    // The loop variable has the same name as the namespace alias, but a name before :: is looked
    // up only among namespaces and types, so cmd::DefineForm still means the alias.
    for (const Command& cmd : canvas.current_commands()) {
      const auto* form = cmd.get_if<cmd::DefineForm>();
      // A form is opened one level deep; any other command is treated as a list of one, so both go
      // through the same check.
      for (const Command& c : form ? form->commands : std::vector<Command>{cmd}) {
        if (c.get_if<cmd::ClipRect>() || c.get_if<cmd::SetOpacity>()) out.push_back(c.to_text());
      }
    }
    return out;
  };
  BoxShadowSpec s;
  s.inset = true;
  s.spread = len(2);
  s.alpha = 0.5f;
  const auto drawn = clips_with(s);
  ASSERT_FALSE(drawn.empty());
  // The clip comes first and is the full cell box, one 14.4 pt line tall; the 2 pt spread does not
  // shrink it.
  EXPECT_EQ(drawn.front(), "ClipRect { x: Pt(0), y: Pt(0), width: Pt(100), height: Pt(14.4) }");
  s.alpha = 3;  // drawn with alpha 1
  const auto full = clips_with(s);
  EXPECT_THAT(full, ::testing::Contains("SetOpacity { fill: 1.0, stroke: 1.0 }"));
  s.alpha = 0;
  EXPECT_TRUE(clips_with(s).empty());
  // Alpha goes back to 1 so that the inset flag alone can be the reason nothing is drawn.
  s.alpha = 1;
  s.inset = false;
  EXPECT_TRUE(clips_with(s).empty());
}

TEST(TableDraw, PlacementAlignmentAndTallText) {
  // Takes the cell by value, so the caller can change and reuse its own. Returns the position of
  // the first string drawn, or an empty string if there is none.
  auto first_string = [](TableCell cell, double row_height) {
    cell.min_height = pt(row_height);
    TableFlowable t({{std::move(cell)}});
    auto canvas = new_canvas();
    t.draw(canvas, Pt{}, Pt{}, pt(100), pt(1000));
    for (const Command& c : canvas.current_commands()) {
      if (const auto* d = c.get_if<cmd::DrawString>()) return d->x.to_text() + "," + d->y.to_text();
    }
    return std::string();
  };
  TableCell c = text_cell("ab", 10);
  c.padding = {len(4), len(4), len(4), len(4)};
  c.vertical_align = kCellVAlignMiddle;
  c.text_align = kCellAlignCenter;
  EXPECT_EQ(first_string(c, 40), "Pt(42.8),Pt(15)");  // (92 - 14.4) / 2 across, (32 - 10) / 2 down
  c.vertical_align = kCellVAlignBottom;
  c.text_align = kCellAlignRight;
  // Across: 100 - 4 - 14.4 = 81.6. Down: 40 - 4 - 10 = 26.
  EXPECT_EQ(first_string(c, 40), "Pt(81.6),Pt(26)");
  // A block taller than the row's content box starts at its top, whatever the alignment.
  TableCell tall = text_cell("a\nb\nc", 10);
  tall.vertical_align = kCellVAlignBottom;
  tall.padding[0] = len(4);
  TableFlowable t({{tall}});
  auto canvas = new_canvas();
  // The row is drawn directly with a height of 12 pt, less than its text needs. The content box is
  // 12 - 4 = 8 pt against 30 pt of text, so plain bottom alignment would start at 4 + 8 - 30 =
  // -18.
  t.draw_row_at(canvas, Pt{}, Pt{}, {pt(100)}, Pt{}, t.data->body_rows[0], pt(12), 0, nullptr, true);
  // Lines that run past the row are still drawn.
  EXPECT_EQ(drawn_texts(canvas.current_commands()).size(), 3u);
  for (const Command& cmd : canvas.current_commands()) {
    if (const auto* d = cmd.get_if<cmd::DrawString>()) {
      EXPECT_EQ(d->y, pt(4));
      break;
    }
  }
}

TEST(TableDraw, CollapsedBordersShareEdgesWithoutSpacing) {
  TableCell a = text_cell("a", 10), b = text_cell("b", 10);
  a.border_widths = b.border_widths = {len(1), len(1), len(1), len(1)};
  TableFlowable t({{a, b}, {a, b}});
  t.border_collapse = BorderCollapseMode::Collapse;
  // Must have no effect here: if it were used, the second row would move down and the total height
  // would grow.
  t.border_spacing_v = len(5);
  auto canvas = new_canvas();
  t.draw(canvas, Pt{}, Pt{}, pt(100), pt(100));
  std::vector<std::string> ys;
  for (const Command& c : canvas.current_commands()) {
    if (const auto* d = c.get_if<cmd::DrawString>()) ys.push_back(d->text + "," + d->y.to_text());
  }
  // Row 0 is 1 + 10 + 1 tall; row 1 has no top border of its own: 10 + 1.
  EXPECT_THAT(ys, ElementsAre("a,Pt(1)", "b,Pt(1)", "a,Pt(12)", "b,Pt(12)"));
  // 12 pt for the first row and 11 pt for the second.
  EXPECT_EQ(t.wrap(pt(100), pt(100)).height, pt(23));
}

TEST(TableDraw, TransparentSidesKeepTheirWidthAndPaintNothing) {
  auto draw = [](EdgeFlags transparent, BorderCollapseMode collapse = BorderCollapseMode::Separate) {
    TableCell a = text_cell("a", 10);
    a.border_widths = {len(2), len(2), len(2), len(2)};
    a.border_colors = {Color{1, 0, 0}, Color{1, 0, 0}, Color{1, 0, 0}, Color{1, 0, 0}};
    a.border_transparent = transparent;
    TableFlowable t({{a}});
    t.border_collapse = collapse;
    auto canvas = new_canvas();
    t.draw(canvas, Pt{}, Pt{}, pt(100), pt(100));
    std::pair<size_t, std::string> out{0, ""};  // border bands drawn, text position
    for (const Command& c : canvas.current_commands()) {
      // The cell has no background and the table no shading, so each rectangle is one border side.
      if (c.get_if<cmd::DrawRect>()) ++out.first;
      if (const auto* d = c.get_if<cmd::DrawString>()) out.second = d->x.to_text() + "," + d->y.to_text();
    }
    return out;
  };
  const auto painted = draw({});
  const auto top_only = draw({true, false, false, false});
  const auto none = draw({true, true, true, true});
  // The text stays inside the full border width; each transparent side drops its own painting.
  EXPECT_EQ(painted.second, "Pt(2),Pt(2)");
  // Were a transparent side treated as having no width, the text would move from 2 to 0.
  EXPECT_EQ(top_only.second, painted.second);
  EXPECT_EQ(none.second, painted.second);
  EXPECT_EQ(painted.first, 4u);
  EXPECT_EQ(top_only.first, 3u);
  EXPECT_EQ(none.first, 0u);
  // Collapsed borders: a winning transparent cell side paints nothing either.
  EXPECT_EQ(draw({}, BorderCollapseMode::Collapse).first, 4u);
  // The only cell has no neighbours to compete with, so its own sides decide all four edges, and
  // the transparent one is left out.
  EXPECT_EQ(draw({false, true, false, false}, BorderCollapseMode::Collapse).first, 3u);
}

}  // namespace
}  // namespace vellumdex::flowable
