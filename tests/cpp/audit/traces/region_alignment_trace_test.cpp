/*
 * Checks the trace that gathers text drawn under table tags into rows and flags crowded rows,
 * fragmented cells and text-heavy pages without a table. Most tests lay out cells with add_cell,
 * wrap them with one_page and read the result through trace_of and rows_of, so positions and sizes
 * are known exactly. They pin the limits from both sides: the distance at which cells stop sharing
 * a row, the cell count of a dense row and the block count of a dense page. The last test runs a
 * rendered HTML table through the same grouping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audit/traces/region_alignment_trace.h"
#include "engine/engine_builder.h"
#include "engine/render_pipeline.h"

namespace au = vellumdex::audit;
namespace cmd = vellumdex::canvas::cmd;
using vellumdex::canvas::Command;
using vellumdex::canvas::Document;
using vellumdex::canvas::Page;
using vellumdex::types::Pt;

namespace {

// With this width rule a character at the default cell size of 10 pt is 5 pt wide, which is where
// the box widths expected below come from.
au::Value trace_of(const Document& doc) {
  return au::build_render_time_region_text_alignment_trace_with_width(
      doc, [](std::string_view, Pt size, std::string_view t) { return Pt::from_f64(size.to_f64() * 0.5 * t.size()); });
}

Command tag(const char* role) {
  cmd::BeginTag t;
  t.role = role;
  return t;
}

// Text drawn inside a cell tag of `role`, with its own font size.
void add_cell(std::vector<Command>& out, double x, double y, const char* text, double size = 10,
              const char* role = "TD") {
  // The size is set before the tag opens and is not put back afterwards, so plain strings that a
  // test adds after a cell do not set a size of their own.
  out.push_back(cmd::SetFontSize{Pt::from_f64(size)});
  out.push_back(tag(role));
  out.push_back(cmd::DrawString{Pt::from_f64(x), Pt::from_f64(y), text});
  out.push_back(cmd::EndTag{});
}

Document one_page(std::vector<Command> commands) {
  Document doc;
  doc.page_size = {Pt::new_pt(600), Pt::new_pt(800)};
  doc.pages.push_back(Page{std::move(commands)});
  return doc;
}

// The texts of each row of the first page, rows top to bottom and cells left to right.
std::vector<std::vector<std::string>> rows_of(const au::Value& trace) {
  // Reads the first page only, which must exist. The order is taken from the trace as it stands;
  // nothing is sorted here, so the tests see the builder's own ordering.
  std::vector<std::vector<std::string>> rows;
  for (const au::Value& row : trace.find("pages")->as_array()[0].find("table_rows")->as_array()) {
    rows.emplace_back();
    for (const au::Value& cell : row.find("cells")->as_array()) rows.back().push_back(cell.find("text")->as_text());
  }
  return rows;
}

}  // namespace

TEST(RegionAlignmentTrace, RowsGroupByCentreWithinTheFontTolerance) {
  using Rows = std::vector<std::vector<std::string>>;
  // dy is how far the second cell lies below the first. Both cells use the same font size, so it
  // is also the distance between their centres.
  struct Case {
    const char* name;
    double size, dy;
    Rows expected;
  };
  // At 10 pt the limit lies between 7.9 and 8.1, in line with 0.8 times the font size. At 5 pt the
  // same factor would give 4 and split cells 5.9 apart, so that case shows the lower bound of 6 pt
  // at work.
  const std::vector<Case> cases = {
      {"10 pt, 7.9 apart", 10, 7.9, {{"a", "b"}}},
      {"10 pt, 8.1 apart", 10, 8.1, {{"a"}, {"b"}}},
      {"5 pt uses 6 pt, 5.9 apart", 5, 5.9, {{"a", "b"}}},
      {"5 pt uses 6 pt, 6.1 apart", 5, 6.1, {{"a"}, {"b"}}},
  };
  for (const Case& c : cases) {
    std::vector<Command> commands;
    add_cell(commands, 10, 100, "a", c.size);
    add_cell(commands, 50, 100 + c.dy, "b", c.size);
    EXPECT_EQ(rows_of(trace_of(one_page(commands))), c.expected) << c.name;
  }
}

TEST(RegionAlignmentTrace, RowsTopToBottomCellsLeftToRight) {
  std::vector<Command> commands;
  // Drawn right cell first and with tops 1 pt apart, so the pair shares a row only through the
  // tolerance, and its cells come out by x and not by drawing order or by y.
  add_cell(commands, 200, 300, "lower right");
  add_cell(commands, 10, 301, "lower left");
  add_cell(commands, 200, 100, "upper right", 10, "TH");
  commands.push_back(tag("TR"));
  commands.push_back(tag("Span"));  // a table role anywhere on the tag path selects the block
  commands.push_back(cmd::DrawString{Pt::new_pt(10), Pt::new_pt(100), "upper left"});
  commands.push_back(cmd::EndTag{});
  commands.push_back(cmd::EndTag{});
  // Role names are matched by exact case: this block is counted as text but forms no row.
  add_cell(commands, 10, 500, "lower case role", 10, "td");
  commands.push_back(cmd::DrawString{Pt::new_pt(10), Pt::new_pt(600), "untagged"});

  const au::Value trace = trace_of(one_page(commands));
  EXPECT_EQ(rows_of(trace), (std::vector<std::vector<std::string>>{{"upper left", "upper right"},
                                                                   {"lower left", "lower right"}}));
  const au::Value& page = trace.find("pages")->as_array()[0];
  // Counts all text on the page: the four table cells, the lower-case role and the untagged
  // string.
  EXPECT_EQ(page.find("text_block_count")->as_uint(), 6u);
  EXPECT_EQ(page.find("table_row_count")->as_uint(), 2u);
  EXPECT_TRUE(page.find("dense_region_candidates")->as_array().empty());
  const au::Value& row = page.find("table_rows")->as_array()[1];
  // The union of both cells. "lower left" spans x 10 to 60 and "lower right" 200 to 255, giving a
  // width of 245; the tops at 300 and 301 with a height of 10 give 300 to 311.
  EXPECT_EQ(au::to_json_text(*row.find("bbox")), R"({"x": 10.0, "y": 300.0, "w": 245.0, "h": 11.0})");
  EXPECT_EQ(au::to_json_text(row.find("cells")->as_array()[0]),
            R"({"text": "lower left", "kind": "draw_string", "top_role": "TD", "owner": null, )"
            R"("bbox": {"x": 10.0, "y": 301.0, "w": 50.0, "h": 10.0}, "token_count": 2, "char_count": 10, )"
            R"("fragmentation_risk": false})");
}

TEST(RegionAlignmentTrace, DenseRowsFragmentedCellsAndWarning) {
  const auto row_of = [](std::vector<const char*> texts) {
    std::vector<Command> commands;
    double x = 10;
    // x grows before it is used, so cells start at 70, 130 and so on. The longest text is 9 * 5 =
    // 45 pt wide, less than the step of 60, so no two cells overlap.
    for (const char* t : texts) add_cell(commands, x += 60, 100, t);
    return trace_of(one_page(commands));
  };
  const au::Value six = row_of({"one", "two", "three", "four", "five", "six"});
  const au::Value& six_row = six.find("pages")->as_array()[0].find("table_rows")->as_array()[0];
  EXPECT_TRUE(six_row.find("dense_row_risk")->as_bool());
  EXPECT_EQ(au::to_json_text(*six.find("warnings")), R"([{"code": "SEMANTIC_TABLE_ALIGNMENT_DRIFT", "count": 1}])");

  // Five cells stay under the dense limit that six reach. Five one-letter tokens mark a cell as
  // fragmented while three do not, and a fragmented cell alone raises no warning.
  const au::Value five = row_of({"a b c d e", "a b c", "x", "y", "z"});
  const au::Value& five_row = five.find("pages")->as_array()[0].find("table_rows")->as_array()[0];
  EXPECT_FALSE(five_row.find("dense_row_risk")->as_bool());
  EXPECT_TRUE(five.find("warnings")->as_array().empty());
  const auto& cells = five_row.find("cells")->as_array();
  EXPECT_TRUE(cells[0].find("fragmentation_risk")->as_bool());
  EXPECT_FALSE(cells[1].find("fragmentation_risk")->as_bool());
  EXPECT_EQ(five_row.find("fragmented_cell_count")->as_uint(), 1u);
  EXPECT_EQ(five.find("summary")->find("fragmented_cell_count")->as_uint(), 1u);
}

TEST(RegionAlignmentTrace, DenseRegionCandidatesArePagesWithoutTableText) {
  const auto page_of = [](int plain_blocks, bool with_cell) {
    std::vector<Command> commands;
    if (with_cell) add_cell(commands, 10, 10, "cell");
    for (int i = 0; i < plain_blocks; ++i)
      commands.push_back(cmd::DrawString{Pt::new_pt(10), Pt::from_f64(30 + i), "plain"});
    return trace_of(one_page(commands));
  };
  // 24 blocks make the page a candidate and 23 do not. A single table cell rules the page out,
  // even with 100 plain blocks beside it.
  const au::Value dense = page_of(24, false);
  EXPECT_EQ(au::to_json_text(*dense.find("pages")->as_array()[0].find("dense_region_candidates")),
            R"([{"page": 1, "text_block_count": 24, "kind": "dense_text_page"}])");
  EXPECT_EQ(au::to_json_text(*dense.find("summary")),
            R"({"page_count": 1, "table_like_page_count": 0, "row_count": 0, "dense_row_risk_count": 0, )"
            R"("fragmented_cell_count": 0, "dense_region_candidate_page_count": 1})");
  EXPECT_EQ(page_of(23, false).find("summary")->find("dense_region_candidate_page_count")->as_uint(), 0u);
  const au::Value with_table = page_of(100, true);
  EXPECT_EQ(with_table.find("summary")->find("dense_region_candidate_page_count")->as_uint(), 0u);
  EXPECT_EQ(with_table.find("summary")->find("table_like_page_count")->as_uint(), 1u);
}

TEST(RegionAlignmentTrace, NanBoxesNeitherCrashNorJoinRows) {
  std::vector<Command> commands;
  add_cell(commands, 10, 100, "finite");
  commands.push_back(cmd::SaveState{});
  // Every coordinate under this matrix becomes NaN, and NaN compares false with everything, so
  // ordering or grouping by plain comparison could go wrong. Restoring the state afterwards keeps
  // the third cell finite.
  commands.push_back(cmd::ConcatMatrix{NAN, 0, 0, NAN, Pt::new_pt(0), Pt::new_pt(0)});  // a degenerate transform
  add_cell(commands, 30, 100, "not a number");
  commands.push_back(cmd::RestoreState{});
  add_cell(commands, 50, 100, "finite too");
  const au::Value trace = trace_of(one_page(commands));
  // One row per cell. The two finite cells have the same centre, yet they are expected in separate
  // rows when the NaN cell is present.
  EXPECT_EQ(trace.find("summary")->find("row_count")->as_uint(), 3u);
}

TEST(RegionAlignmentTrace, RenderedTableCellsFormRows) {
  auto engine = vellumdex::engine::VellumDexBuilder{}.build();
  ASSERT_TRUE(engine.ok()) << engine.error().display();
  const auto doc = vellumdex::engine::render_to_document(
      engine.value(),
      "<p>Before the table</p><table><tr><th>Name</th><th>Amount</th></tr>"
      "<tr><td>Apples</td><td>12</td></tr></table>",
      "");
  ASSERT_TRUE(doc.ok()) << doc.error().display();
  const au::Value trace =
      au::build_render_time_region_text_alignment_trace(doc.value(), *engine.value().font_registry);
  EXPECT_EQ(rows_of(trace), (std::vector<std::vector<std::string>>{{"Name", "Amount"}, {"Apples", "12"}}));
  EXPECT_EQ(trace.find("summary")->find("table_like_page_count")->as_uint(), 1u);
  // The paragraph and the four cells give one block each; the paragraph is counted here but is
  // absent from the rows above.
  EXPECT_EQ(trace.find("pages")->as_array()[0].find("text_block_count")->as_uint(), 5u);
}
