#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/temp_dir.h"
#include "core/debug.h"
#include "core/font_names.h"
#include "core/perf.h"
#include "html/flex_containers.h"
#include "html/story_builder.h"
#include "html/table_columns.h"
#include "layout/boxes/container_flowable.h"
#include "layout/flex/flex_flowable.h"
#include "layout/inline/inline_block_flowable.h"
#include "layout/boxes/meta_flowable.h"
#include "layout/text/paragraph.h"
#include "layout/boxes/spacer_flowable.h"
#include "layout/boxes/tagged_group_flowable.h"
#include "layout/tables/table_flowable.h"

using namespace vellumdex;
using namespace vellumdex::html;
using flowable::ContainerFlowable;
using flowable::FlexFlowable;
using flowable::Flowable;
using flowable::FlowableBox;
using flowable::LengthSpec;
using flowable::TableFlowable;

namespace {

struct Built {
  std::vector<FlowableBox> story;
  std::string debug;  // the debug log's lines
  std::string perf;   // the perf log's lines
};

Built build(std::string_view html, std::string_view css = "", bool with_debug_log = true) {
  testing_support::TempDir dir;
  auto debug_log = debug::DebugLogger::create(dir / "debug.log");
  auto perf_log = perf::PerfLogger::create(dir / "perf.log");
  EXPECT_TRUE(debug_log.ok() && perf_log.ok());
  const style::StyleResolver resolver = style::StyleResolver::new_with_debug_and_viewport(
      css, with_debug_log ? std::optional<debug::DebugLogger>(*debug_log) : std::nullopt, std::nullopt);
  flowable::TableIdCounter ids;
  Built out;
  out.story = html_to_story_with_resolver_and_fonts_and_report(html, resolver, nullptr, nullptr, nullptr, false, false,
                                                               &*perf_log, 0, ids);
  debug_log->flush();
  perf_log->flush();
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  out.debug = read(dir / "debug.log");
  out.perf = read(dir / "perf.log");
  return out;
}

// Every flowable of type T below f (f included), depth first in child order.
template <typename T>
void find_all(const Flowable& f, std::vector<const T*>& out) {
  if (auto* t = dynamic_cast<const T*>(&f)) out.push_back(t);
  if (auto* meta = dynamic_cast<const flowable::MetaFlowable*>(&f)) {
    find_all<T>(*meta->inner, out);
  } else if (auto* group = dynamic_cast<const flowable::TaggedGroupFlowable*>(&f)) {
    find_all<T>(group->child(), out);
  } else if (auto* box = dynamic_cast<const ContainerFlowable*>(&f)) {
    for (const auto& child : box->children) find_all<T>(child, out);
  } else if (auto* row = dynamic_cast<const flowable::InlineBlockLayoutFlowable*>(&f)) {
    for (const auto& child : row->children) find_all<T>(*child.flowable, out);
  } else if (auto* flex = dynamic_cast<const FlexFlowable*>(&f)) {
    for (const auto& item : flex->items) find_all<T>(*item.flowable, out);
  }
}
template <typename T>
std::vector<const T*> all_of(const std::vector<FlowableBox>& story) {
  std::vector<const T*> out;
  for (const auto& f : story) find_all<T>(*f, out);
  return out;
}

std::string role_of(const ContainerFlowable& box) { return box.tag_role ? *box.tag_role : ""; }
std::string role_of(const flowable::Paragraph& p) { return p.tag_role ? *p.tag_role : ""; }

const ContainerFlowable& unwrap_box(const Flowable& f) {
  if (auto* meta = dynamic_cast<const flowable::MetaFlowable*>(&f)) return unwrap_box(*meta->inner);
  return dynamic_cast<const ContainerFlowable&>(f);
}

// A tag-only group's role and content.
const flowable::TaggedGroupFlowable& group_of(const Flowable& f, std::string_view role) {
  const auto& group = dynamic_cast<const flowable::TaggedGroupFlowable&>(f);
  EXPECT_EQ(*group.tag_role(), role);
  return group;
}

// A CSS-display row or cell: a box, or the group that stands for a box adding nothing but its tag.
struct TablePart {
  std::string role;
  std::shared_ptr<const flowable::TablePartTag> part;
  const Flowable* first_child = nullptr;
};
TablePart part_of(const Flowable& f) {
  if (auto* group = dynamic_cast<const flowable::TaggedGroupFlowable*>(&f)) {
    return {group->tag_role() ? *group->tag_role() : "", group->table_part(), &group->child()};
  }
  const auto& box = dynamic_cast<const ContainerFlowable&>(f);
  return {role_of(box), box.table_part, box.children.empty() ? nullptr : &box.children[0]};
}

// The flex row of a CSS-display row ("TR" box or group holding one flex flowable).
const FlexFlowable& flex_of_row(const Flowable& row) {
  return dynamic_cast<const FlexFlowable&>(*part_of(row).first_child);
}

}  // namespace

TEST(HtmlTable, StructureCaptionsGroupsAndColumns) {
  const Built b = build(
      "<table>"
      "<caption style='caption-side:bottom'>Below</caption>"
      "<colgroup><col span='2'><col style='width:40pt'></colgroup><col span='+2'>"
      "<caption>Above</caption><caption>   </caption>"
      "<tfoot><tr><td>f1</td><td colspan='3'>f2</td></tr></tfoot>"
      "<tbody><tr data-vd='k=v'><td>b1</td><td colspan=' +2 '>b2</td></tr><tr></tr></tbody>"
      "<thead><tr><th scope='ROW'>h1</th><th scope='weird'>h2</th><th>h3</th></tr></thead>"
      "</table>");
  const auto tables = all_of<TableFlowable>(b.story);
  ASSERT_EQ(tables.size(), 1u);
  const TableFlowable& t = *tables[0];
  EXPECT_EQ(*t.tag_role, "Table");
  // The outer box: the top caption, the table box holding the table, the bottom caption; it has no role, each
  // caption box "Caption". The captions are tagged into the table's element and are one caption of it: both
  // tags name the table by its id.
  ASSERT_EQ(b.story.size(), 1u);
  const ContainerFlowable& outer = unwrap_box(*b.story[0]);
  EXPECT_EQ(role_of(outer), "");
  ASSERT_EQ(outer.children.size(), 3u);
  for (size_t i : {0u, 2u}) {
    const flowable::TaggedGroupFlowable& in_table = group_of(outer.children[i], "Table");
    EXPECT_EQ(in_table.table_id(), t.table_id);
    const auto& caption = dynamic_cast<const ContainerFlowable&>(in_table.child());
    EXPECT_EQ(role_of(caption), "Caption");
    ASSERT_TRUE(caption.table_part);
    EXPECT_EQ(caption.table_part->table_id, t.table_id);
    EXPECT_FALSE(caption.table_part->col_index);
  }
  const ContainerFlowable& table_box = dynamic_cast<const ContainerFlowable&>(outer.children[1]);
  ASSERT_EQ(table_box.children.size(), 1u);
  EXPECT_NE(dynamic_cast<const TableFlowable*>(&table_box.children[0]), nullptr);
  const auto captions = all_of<flowable::Paragraph>(b.story);
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_EQ(captions[0]->text, "Above");
  EXPECT_EQ(captions[1]->text, "Below");
  EXPECT_EQ(role_of(*captions[0]), "Caption");

  // The thead rows are the header wherever it stands; tfoot rows stay body rows at their place; the empty
  // row gives nothing (it still counts in the rows record).
  ASSERT_EQ(t.data->header_rows.size(), 1u);
  EXPECT_TRUE(t.repeat_header);
  ASSERT_EQ(t.data->body_rows.size(), 2u);
  EXPECT_EQ(t.data->body_rows[0][0].text, "f1");
  EXPECT_EQ(t.data->body_rows[0][1].colspan, 3u);
  EXPECT_EQ(t.data->body_rows[1][1].colspan, 2u);
  EXPECT_EQ(t.data->body_row_meta[1], (flowable::RowMeta{{"k", "v"}}));
  const auto& header = t.data->header_rows[0];
  EXPECT_EQ(*header[0].tag_role, "TH");
  EXPECT_EQ(header[0].scope, "Row");
  EXPECT_EQ(header[1].scope, "weird");
  EXPECT_EQ(header[2].scope, "Column");
  EXPECT_FALSE(t.data->body_rows[0][0].scope.has_value());

  // Columns: the colgroup's cols (2 + 1) then the lone col's span of 2; the group border is absent here.
  ASSERT_EQ(t.data->column_width_hints.size(), 5u);
  EXPECT_EQ(t.data->column_borders.size(), 5u);
  EXPECT_EQ(t.data->collapsed_columns.size(), 5u);
  EXPECT_FALSE(t.data->column_width_hints[0]);
  ASSERT_TRUE(t.data->column_width_hints[2]);
  EXPECT_EQ(t.data->column_width_hints[2]->width, LengthSpec::Points(Pt::new_pt(40)));
  EXPECT_NE(b.debug.find("{\"type\":\"table.rows\",\"total\":4,\"header\":1,\"body\":3}"), std::string::npos);
  EXPECT_NE(b.debug.find("{\"type\":\"table.row\",\"kind\":\"header\",\"row_index\":1"), std::string::npos);
}

TEST(HtmlTable, ColumnGroupsBordersAndCollapse) {
  const Built b = build(
      "<table><colgroup span='2' style='border:1pt solid red'></colgroup>"
      "<colgroup style='visibility:collapse;border-left:2pt solid'><col span='2'><col></colgroup>"
      "<col style='border-style:hidden'><tr><td>x</td></tr></table>");
  const TableFlowable& t = *all_of<TableFlowable>(b.story).at(0);
  const auto& groups = t.data->column_group_borders;
  ASSERT_EQ(groups.size(), 6u);
  // A colgroup without cols: its span, first and last flags on its own columns.
  ASSERT_TRUE(groups[0] && groups[1]);
  EXPECT_TRUE(groups[0]->starts_group && !groups[0]->ends_group);
  EXPECT_TRUE(!groups[1]->starts_group && groups[1]->ends_group);
  EXPECT_EQ(groups[0]->border_colors[0], (Color{1, 0, 0}));
  // A colgroup with cols: first on its first column, last on its third; every column collapsed.
  EXPECT_TRUE(groups[2]->starts_group && !groups[3]->starts_group && groups[4]->ends_group);
  EXPECT_EQ(t.data->collapsed_columns, (std::vector<bool>{false, false, true, true, true, false}));
  // A hidden border style alone still makes a column border, hidden on every side.
  ASSERT_TRUE(t.data->column_borders[5]);
  EXPECT_TRUE(t.data->column_borders[5]->border_hidden[0]);
  EXPECT_FALSE(t.data->column_borders[0]);
}

TEST(HtmlTable, SpanValues) {
  const std::pair<std::string_view, uint64_t> cases[] = {
      {"3", 3}, {" +2 ", 2}, {"+4", 4}, {"0", 1}, {"-1", 1}, {"-2", 1}, {"2x", 1}, {"1.5", 1}, {"", 1}, {"+", 1},
      {"-", 1}, {"99999999999999999999", 1}, {"\u00a07\u00a0", 7}, {"18446744073709551615", UINT64_MAX}};
  for (const auto& [text, want] : cases) EXPECT_EQ(parse_span_value(text), want) << text;

  // Spans past the cap are taken as the cap, and the debug log says so.
  const Built b = build("<table><col span='100000000'><tr><td colspan='5000'>x</td></tr></table>");
  const TableFlowable& t = *all_of<TableFlowable>(b.story).at(0);
  EXPECT_EQ(t.data->column_width_hints.size(), kMaxTableSpan);
  EXPECT_EQ(t.data->body_rows[0][0].colspan, kMaxTableSpan);
  EXPECT_NE(b.debug.find("{\"type\":\"table.span_capped\",\"attribute\":\"colspan\",\"value\":5000,\"cap\":1000}"),
            std::string::npos);
  EXPECT_NE(b.debug.find("\"attribute\":\"span\",\"value\":100000000"), std::string::npos);
}

TEST(HtmlTable, StyleCachesCountAndKeepRowGroupsApart) {
  const std::string table =
      "<table><thead><tr><th>a</th><th class='num'>b</th></tr></thead>"
      "<tbody><tr><td>1</td><td class='num'>2</td></tr><tr><td>3</td><td class='num'>4</td></tr>"
      "<tr><td class='num right'>5</td><td id='x'>6</td></tr></tbody></table>";
  const Built shared = build(table, "td.num{color:blue}");
  EXPECT_NE(shared.perf.find("\"rows\":4,\"cells\":8,\"text_chars\":8,\"row_style_cache_hit\":2,"
                             "\"row_style_cache_miss\":2,\"cell_style_cache_hit\":2,\"cell_style_cache_miss\":6"),
            std::string::npos)
      << shared.perf;
  const TableFlowable& t = *all_of<TableFlowable>(shared.story).at(0);
  EXPECT_EQ(t.data->body_rows[1][1].style.color, (Color{0, 0, 1}));
  EXPECT_EQ(t.data->body_rows[1][0].style.color, Color::black());

  // A sheet that can tell rows or cells apart by position, siblings or attributes shares nothing.
  for (const char* css : {"tr:nth-child(2) td{color:red}", "tr + tr td{color:red}", "td[data-x]{color:red}"}) {
    const Built b = build(table, css);
    EXPECT_NE(b.perf.find("\"row_style_cache_hit\":0,\"row_style_cache_miss\":4,\"cell_style_cache_hit\":0,"
                          "\"cell_style_cache_miss\":8"),
              std::string::npos)
        << css;
  }
  // Sibling selectors see the earlier rows and cells of the same table.
  const Built sib = build("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>",
                          "tr + tr td{color:red} td + td{background:blue}");
  const TableFlowable& ts = *all_of<TableFlowable>(sib.story).at(0);
  EXPECT_EQ(ts.data->body_rows[0][0].style.color, Color::black());
  EXPECT_EQ(ts.data->body_rows[1][0].style.color, (Color{1, 0, 0}));
  EXPECT_FALSE(ts.data->body_rows[1][0].background);
  EXPECT_TRUE(ts.data->body_rows[1][1].background);
  const Built attr = build("<table><tr><td>a</td></tr><tr><td data-x>b</td></tr></table>", "td[data-x]{color:red}");
  const TableFlowable& ta = *all_of<TableFlowable>(attr.story).at(0);
  EXPECT_EQ(ta.data->body_rows[1][0].style.color, (Color{1, 0, 0}));
  EXPECT_EQ(ta.data->body_rows[0][0].style.color, Color::black());

  // Without a debug log, rows and cells such a sheet tells apart still share one style per parent and matched
  // rules: the header cells, the plain body rows and their cells (a class no rule names changes nothing).
  const Built striped = build(table, "tr:nth-child(2) td{color:red}", false);
  EXPECT_NE(striped.perf.find("\"matched_style_hit\":7,\"matched_style_miss\":5"), std::string::npos)
      << striped.perf;
  const TableFlowable& tz = *all_of<TableFlowable>(striped.story).at(0);
  EXPECT_EQ(tz.data->body_rows[0][0].style.color, Color::black());
  EXPECT_EQ(tz.data->body_rows[1][0].style.color, (Color{1, 0, 0}));
  EXPECT_EQ(tz.data->body_rows[1][1].style.color, (Color{1, 0, 0}));
  EXPECT_EQ(tz.data->body_rows[2][1].style.color, Color::black());

  // tfoot rows have their own slot: their styles are not the tbody's.
  const Built foot = build("<table><tbody><tr><td>a</td></tr></tbody><tfoot><tr><td>f</td></tr></tfoot></table>",
                           "tfoot td{color:red} tfoot tr{height:30pt}");
  const TableFlowable& tf = *all_of<TableFlowable>(foot.story).at(0);
  ASSERT_EQ(tf.data->body_rows.size(), 2u);
  EXPECT_EQ(tf.data->body_rows[0][0].style.color, Color::black());
  EXPECT_EQ(tf.data->body_rows[1][0].style.color, (Color{1, 0, 0}));
  EXPECT_EQ(tf.data->body_rows[1][0].min_height, Pt::new_pt(30));
}

TEST(HtmlTable, CellsBordersContentAndHeaderOnlyTables) {
  const Built b = build(
      "<table style='border-collapse:separate'><tr style='border-top:2pt solid red'><td>a</td>"
      "<td style='border:1pt solid transparent'>b</td></tr>"
      "<tr><td> x <b>bold</b></td><td><span></span></td><td style='overflow:hidden;text-overflow:ellipsis'>\n  keep\n  inner  </td>"
      "<td style='text-overflow:ellipsis'>v</td></tr>"
      "</table>"
      "<table style='border-collapse:collapse'><tr style='border-top:2pt solid'><td>c</td></tr></table>"
      "<table><thead><tr><th>only</th></tr></thead></table>");
  const auto tables = all_of<TableFlowable>(b.story);
  ASSERT_EQ(tables.size(), 3u);
  const auto& sep = tables[0]->data->body_rows;
  // Separate: the row's top border stands in for the cell's missing one, with the row's colour.
  EXPECT_EQ(sep[0][0].border_widths[0], LengthSpec::Points(Pt::new_pt(2)));
  EXPECT_EQ(sep[0][0].border_colors[0], (Color{1, 0, 0}));
  EXPECT_EQ(sep[0][1].border_transparent, (flowable::EdgeFlags{true, true, true, true}));
  // Text and an inline element: one text, white space collapsed, so the bold word stays on the line; an element
  // giving nothing falls back to the (empty) text.
  EXPECT_FALSE(sep[1][0].content);
  EXPECT_EQ(sep[1][0].text, "x bold");
  EXPECT_FALSE(sep[1][1].content);
  // A block element among the children: laid-out content, no text.
  const Built block = build("<table><tr><td>t <b>b</b><div>d</div></td></tr></table>");
  const auto& block_cell = all_of<TableFlowable>(block.story).at(0)->data->body_rows[0][0];
  EXPECT_TRUE(block_cell.content);
  EXPECT_TRUE(block_cell.text.empty());
  std::vector<const flowable::Paragraph*> block_paragraphs;
  find_all<flowable::Paragraph>(*block_cell.content, block_paragraphs);
  ASSERT_EQ(block_paragraphs.size(), 2u);
  EXPECT_EQ(block_paragraphs[0]->text, "t b");  // the text run beside the block is one paragraph
  // A lone inline element is laid out in its own style.
  const Built lone = build("<table><tr><td> <b>Total</b> </td></tr></table>", "b{font-size:20pt}");
  const auto& lone_cell = all_of<TableFlowable>(lone.story).at(0)->data->body_rows[0][0];
  ASSERT_TRUE(lone_cell.content);
  std::vector<const flowable::Paragraph*> lone_paragraphs;
  find_all<flowable::Paragraph>(*lone_cell.content, lone_paragraphs);
  ASSERT_EQ(lone_paragraphs.size(), 1u);
  EXPECT_EQ(lone_paragraphs[0]->style.font_size, Pt::new_pt(20));
  // Line breaks among the text are line feeds of the cell's text.
  const Built breaks = build("<table><tr><td>c1<br>\n c2 <b>b</b></td></tr></table>");
  const auto& break_cell = all_of<TableFlowable>(breaks.story).at(0)->data->body_rows[0][0];
  EXPECT_FALSE(break_cell.content);
  EXPECT_EQ(break_cell.text, "c1\nc2 b");
  EXPECT_EQ(sep[1][2].text, "keep\n  inner");
  // Laid-out cells get their generated content, and text cells as text of the cell.
  const Built pseudo = build("<table><tr><td>t <b>b</b></td><td>plain</td></tr></table>", "td::before{content:'>'}");
  const auto& cells = all_of<TableFlowable>(pseudo.story).at(0)->data->body_rows[0];
  std::vector<const flowable::Paragraph*> paragraphs;
  find_all<flowable::Paragraph>(*cells[0].content, paragraphs);
  ASSERT_FALSE(paragraphs.empty());
  EXPECT_EQ(paragraphs.front()->text, ">");
  EXPECT_EQ(cells[1].text, ">plain");
  // The ellipsis stays only where the cell hides its overflow.
  EXPECT_EQ(sep[1][2].style.text_overflow, flowable::TextOverflowMode::Ellipsis);
  EXPECT_EQ(sep[1][3].style.text_overflow, flowable::TextOverflowMode::Clip);
  EXPECT_EQ(sep[1][0].row_borders->row.widths[0], LengthSpec::Points(Pt{}));
  // Collapse: the cell keeps its zero width and carries the row's border.
  const auto& col = tables[1]->data->body_rows;
  EXPECT_EQ(col[0][0].border_widths[0], LengthSpec::Points(Pt{}));
  EXPECT_EQ(col[0][0].row_borders->row.widths[0], LengthSpec::Points(Pt::new_pt(2)));
  // Header rows alone become the body.
  EXPECT_EQ(tables[2]->data->header_rows.size(), 0u);
  EXPECT_EQ(tables[2]->data->body_rows.size(), 1u);
  // Tables number themselves from the walk's counter, in document order.
  EXPECT_EQ(tables[0]->table_id, 1u);
  EXPECT_EQ(tables[2]->table_id, 3u);
}

TEST(HtmlTable, OuterBoxAndTableSettings) {
  const Built b = build(
      "<table style='border:3pt solid blue;border-collapse:collapse;table-layout:fixed;border-left-style:hidden'>"
      "<tr><td>a</td></tr></table>"
      "<table style='border:3pt solid;table-layout:fixed;width:200pt;border-spacing:4pt 5pt'><tr><td>b</td></tr>"
      "</table>");
  const auto tables = all_of<TableFlowable>(b.story);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0]->layout_mode, flowable::TableLayoutMode::Auto);  // fixed needs a width
  EXPECT_EQ(tables[1]->layout_mode, flowable::TableLayoutMode::Fixed);
  EXPECT_EQ(tables[0]->border_widths[0], LengthSpec::Points(Pt::new_pt(3)));
  EXPECT_TRUE(tables[0]->border_hidden[3]);
  EXPECT_EQ(tables[0]->border_styles[3], flowable::OutlineLineStyle::Solid);
  EXPECT_EQ(tables[1]->border_spacing_v, LengthSpec::Points(Pt::new_pt(5)));
  // The outer box draws no border under collapse, and the table's own under separate.
  EXPECT_EQ(unwrap_box(*b.story[0]).border_width.top, LengthSpec::Points(Pt{}));
  EXPECT_EQ(unwrap_box(*b.story[1]).border_width.top, LengthSpec::Points(Pt::new_pt(3)));
}

TEST(CssTable, RowsCellsGroupsAndCaptions) {
  const std::string css =
      ".t{display:table} .g{display:table-row-group} .h{display:table-header-group} .f{display:table-footer-group}"
      ".r{display:table-row} .c{display:table-cell} .cap{display:table-caption} .col{display:table-column}"
      ".it{display:inline-table}";
  const Built b = build(
      "<div class='t'>"
      "<div class='cap' style='caption-side:bottom'>under</div>"
      "<div class='f'><div class='r'><div class='c'>foot</div></div></div>"
      "<div class='c'>a1</div> text <div class='c'>a2</div>"
      "<div class='r'><div class='c'>1</div><div class='c' style='width:100pt'>2</div><p>3</p><div class='c'>4</div>"
      "<p>5</p>drop</div>"
      "<div class='c'>z</div>"
      "<div class='h'><div class='r'><div class='c'>head</div></div><div class='c'>kept</div></div>"
      "</div>",
      css);
  ASSERT_EQ(b.story.size(), 1u);
  const ContainerFlowable& wrapper = unwrap_box(*b.story[0]);
  EXPECT_EQ(role_of(wrapper), "Table");
  // The table, its row groups and its captions are named by one table id, so each is one element over pages.
  ASSERT_TRUE(wrapper.table_part);
  const uint32_t id = wrapper.table_part->table_id;
  // The caption stands outside the table box, which holds the groups and rows.
  ASSERT_EQ(wrapper.children.size(), 2u);
  const auto& caption = dynamic_cast<const ContainerFlowable&>(wrapper.children[1]);
  EXPECT_EQ(role_of(caption), "Caption");
  ASSERT_TRUE(caption.table_part);
  EXPECT_EQ(caption.table_part->table_id, id);
  const ContainerFlowable& table = dynamic_cast<const ContainerFlowable&>(wrapper.children[0]);
  EXPECT_EQ(role_of(table), "");
  // Header group first, the body in order (anonymous row, row, anonymous row: each tagged into the body), footer.
  ASSERT_EQ(table.children.size(), 5u);
  const auto& head = dynamic_cast<const ContainerFlowable&>(table.children[0]);
  const auto& foot = dynamic_cast<const ContainerFlowable&>(table.children[4]);
  EXPECT_EQ(role_of(head), "THead");
  EXPECT_EQ(role_of(foot), "TFoot");
  for (const ContainerFlowable* group : {&head, &foot}) {
    ASSERT_TRUE(group->table_part);
    EXPECT_EQ(group->table_part->table_id, id);
  }
  std::vector<const Flowable*> body_rows;
  for (size_t i = 1; i < 4; ++i) {
    const flowable::TaggedGroupFlowable& body = group_of(table.children[i], "TBody");
    EXPECT_EQ(body.table_id(), id);
    body_rows.push_back(&body.child());
    EXPECT_EQ(part_of(*body_rows.back()).role, "TR");
  }
  // Two cells around a text node form one row, the text an anonymous cell between them.
  const FlexFlowable& anonymous = flex_of_row(*body_rows[0]);
  EXPECT_EQ(anonymous.items.size(), 3u);
  const FlexFlowable& row = flex_of_row(*body_rows[1]);
  // A block child alone is a cell too; text of the row's own shares an anonymous one with the block beside it.
  ASSERT_EQ(row.items.size(), 5u);
  EXPECT_EQ(row.items[0].basis, LengthSpec::Percent(0.2f));
  EXPECT_EQ(row.items[0].grow, 1.0f);
  EXPECT_EQ(row.items[1].basis, LengthSpec::Points(Pt::new_pt(100)));
  EXPECT_EQ(row.items[1].grow, 0.0f);
  EXPECT_EQ(row.align_items, flowable::AlignItems::Stretch);
  // Cells are TD boxes naming their column (the paragraph gets a box of its own); header cells TH of scope col.
  for (uint16_t i = 0; i < 5; ++i) {
    const TablePart cell = part_of(*row.items[i].flowable);
    EXPECT_EQ(cell.role, "TD");
    ASSERT_TRUE(cell.part);
    EXPECT_EQ(cell.part->table_id, id);
    EXPECT_EQ(cell.part->col_index, i);
    EXPECT_FALSE(cell.part->scope);
  }
  // The group's direct cell stands in an anonymous row of its own, after the group's row.
  ASSERT_EQ(head.children.size(), 2u);
  EXPECT_EQ(part_of(*flex_of_row(head.children[1]).items[0].flowable).role, "TH");
  const TablePart head_cell = part_of(*flex_of_row(head.children[0]).items[0].flowable);
  EXPECT_EQ(head_cell.role, "TH");
  ASSERT_TRUE(head_cell.part);
  EXPECT_EQ(head_cell.part->scope, "col");
  EXPECT_EQ(head_cell.part->col_index, 0);

  // A collapsed first column drops the first cell of every row; the rest keep 1/n and do not grow.
  const Built collapsed = build(
      "<div class='t'><div class='col' style='visibility:collapse'></div><div class='col'></div>"
      "<div class='r'><div class='c'>x</div><div class='c'>y</div></div></div>",
      css);
  const auto flexes = all_of<FlexFlowable>(collapsed.story);
  ASSERT_EQ(flexes.size(), 1u);
  ASSERT_EQ(flexes[0]->items.size(), 1u);
  EXPECT_EQ(flexes[0]->items[0].basis, LengthSpec::Percent(0.5f));
  EXPECT_EQ(flexes[0]->items[0].grow, 0.0f);

  // An inline table is an inline item: it shares a row with its inline neighbours.
  const Built inline_table =
      build("<div>x <span class='it'><span class='c'>a</span></span> y</div>", css + " div{display:block}");
  EXPECT_EQ(all_of<flowable::InlineBlockLayoutFlowable>(inline_table.story).size(), 1u);
  // Through a figure (a tag with no handler of its own) as well.
  EXPECT_EQ(all_of<FlexFlowable>(build("<figure class='t'><p class='c'>q</p></figure>", css).story).size(), 1u);
}

// A row or cell that adds nothing around its content but its tag is a light group, not a box of its own: a table
// of many rows builds as many boxes as one of few. One that draws something keeps its box.
TEST(CssTable, PlainRowsAndCellsBuildNoBoxes) {
  const std::string css = ".t{display:table} .r{display:table-row} .c{display:table-cell} .x{background:#eee}";
  const auto boxes = [&](int rows, std::string_view row_class, std::string_view cell_class) {
    std::string html = "<div class='t'>";
    for (int i = 0; i < rows; ++i) {
      html += "<div class='" + std::string(row_class) + "'><div class='" + std::string(cell_class) + "'>c" +
              std::to_string(i) + "</div><div class='c'>d</div></div>";
    }
    const Built b = build(html + "</div>", css, false);
    EXPECT_EQ(all_of<flowable::Paragraph>(b.story).size(), 2u * static_cast<size_t>(rows));
    return all_of<ContainerFlowable>(b.story).size();
  };
  EXPECT_EQ(boxes(40, "r", "c"), boxes(4, "r", "c"));
  EXPECT_EQ(boxes(40, "r x", "c") - boxes(4, "r x", "c"), 36u);
  EXPECT_EQ(boxes(40, "r", "c x") - boxes(4, "r", "c x"), 36u);
}

TEST(FlexContainer, OrderShrinkAndBox) {
  const Built b = build(
      "<section style='display:flex;gap:6pt;background:red;justify-content:center'>"
      "<div style='order:1'>a</div><div style='flex-shrink:0;align-self:center'>b</div>"
      "<div style='order:-1;flex-grow:2;flex-shrink:2'>c</div><div style='display:none'>x</div></section>"
      "<div style='display:flex'></div>");
  const auto flexes = all_of<FlexFlowable>(b.story);
  ASSERT_EQ(flexes.size(), 2u);
  const FlexFlowable& f = *flexes[0];
  ASSERT_EQ(f.items.size(), 3u);
  const auto texts = all_of<flowable::Paragraph>(b.story);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->text, "c");  // order -1 first, then the two of order 0 in document order
  EXPECT_EQ(texts[1]->text, "b");
  EXPECT_EQ(f.items[0].grow, 2.0f);
  EXPECT_EQ(f.items[0].shrink, 2.0f);
  EXPECT_EQ(f.items[1].shrink, 0.0f);  // flex-shrink: 0 is kept
  EXPECT_EQ(f.items[1].align_self, flowable::AlignItems::Center);
  EXPECT_EQ(f.gap, LengthSpec::Points(Pt::new_pt(6)));
  EXPECT_EQ(f.justify_content, flowable::AlignContentMode::Center);
  EXPECT_TRUE(unwrap_box(*b.story[0]).background_color.has_value());
  EXPECT_TRUE(flexes[1]->items.empty());
}

TEST(GridContainer, ColumnsBasesPlacementAndFillers) {
  // Three columns, seven children: cells 0..6, wrap on, basis calc(1/3 - gap x 2/3).
  std::string seven;
  for (int i = 0; i < 7; ++i) seven += "<div>" + std::to_string(i) + "</div>";
  const Built b = build("<div style='display:grid;grid-template-columns:1fr 1fr 1fr;gap:9pt'>" + seven + "</div>");
  const FlexFlowable& g = *all_of<FlexFlowable>(b.story).at(0);
  ASSERT_EQ(g.items.size(), 7u);
  EXPECT_EQ(g.wrap_mode, flowable::FlexWrapMode::Wrap);
  flowable::CalcLength want;
  want.percent = 1.0f / 3.0f;
  want.points = Pt::from_millis(-6000);
  EXPECT_EQ(g.items[6].basis, LengthSpec::Calc(want));
  EXPECT_EQ(g.items[0].grow, 0.0f);

  // Gap kinds fold into the calc parts.
  flowable::CalcLength em;
  em.percent = 0.25f;
  em.em = -0.75f * 2.0f;
  EXPECT_EQ(grid_column_basis(4, LengthSpec::Em(2.0f)), LengthSpec::Calc(em));
  EXPECT_EQ(grid_column_basis(1, LengthSpec::Points(Pt::new_pt(5))), LengthSpec::Percent(1.0f));
  EXPECT_EQ(grid_column_basis(2, LengthSpec::Percent(0.1f)).calc().percent, 0.5f - 0.5f * 0.1f);

  // The only child at row 2, column 2 of three columns: four zero-height fillers, then the child.
  const Built placed = build(
      "<div style='display:grid;grid-template-columns:1fr 1fr 1fr'><p style='grid-row-start:2;"
      "grid-column-start:2'>x</p></div>");
  const FlexFlowable& p = *all_of<FlexFlowable>(placed.story).at(0);
  ASSERT_EQ(p.items.size(), 5u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NE(dynamic_cast<const flowable::Spacer*>(p.items[i].flowable.get()), nullptr);
  EXPECT_EQ(p.wrap_mode, flowable::FlexWrapMode::Wrap);

  // The child with both lines takes the first cell; the one with a column line alone moves down to the first free
  // row of its column (cell 3), and the auto children follow it: two fillers before it. Grid rows alone give the
  // columns; no children: one filler.
  const Built same = build(
      "<div style='display:grid;grid-template-rows:1fr 1fr'><i style='grid-column-start:1'>a</i>"
      "<i style='grid-column-start:1;grid-row-start:1'>b</i><i>c</i><i>d</i><i>e</i></div>"
      "<div style='display:grid'></div>");
  const auto grids = all_of<FlexFlowable>(same.story);
  ASSERT_EQ(grids.size(), 2u);
  EXPECT_EQ(grids[0]->items.size(), 7u);
  EXPECT_NE(dynamic_cast<const flowable::Spacer*>(grids[0]->items[1].flowable.get()), nullptr);
  EXPECT_NE(dynamic_cast<const flowable::Spacer*>(grids[0]->items[2].flowable.get()), nullptr);
  EXPECT_EQ(grids[0]->items[0].basis->calc().percent, 1.0f / 3.0f);  // 5 children over 2 rows: 3 columns
  ASSERT_EQ(grids[1]->items.size(), 1u);
  EXPECT_NE(dynamic_cast<const flowable::Spacer*>(grids[1]->items[0].flowable.get()), nullptr);
}

TEST(GridContainer, FarPlacementIsCappedAndLogged) {
  const Built b = build(
      "<div style='display:grid;grid-template-columns:1fr 1fr'><p>a</p>"
      "<p style='grid-row-start:9000'>far</p><p>c</p></div>");
  const FlexFlowable& g = *all_of<FlexFlowable>(b.story).at(0);
  // The far child is auto-placed in the next free cell: three items, no spacers.
  ASSERT_EQ(g.items.size(), 3u);
  const auto texts = all_of<flowable::Paragraph>(b.story);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1]->text, "far");
  EXPECT_NE(b.debug.find("{\"type\":\"grid.placement_capped\",\"cell\":17998,\"cap\":10000,\"placed\":1}"),
            std::string::npos)
      << b.debug;
  // At the cap itself the placement holds.
  const Built at_cap = build(
      "<div style='display:grid;grid-template-columns:1fr 1fr'><p style='grid-row-start:5001;"
      "grid-column-start:1'>x</p></div>");
  EXPECT_EQ(all_of<FlexFlowable>(at_cap.story).at(0)->items.size(), kMaxGridCellIndex + 1);
}

TEST(HtmlFonts, FamilyNamesPastTheCapAreReportedOncePerName) {
  // Three paragraphs and a cell share one long name, a fallback is another; a name at the cap is looked up.
  const std::string long_name(font::kMaxFontNameBytes + 1, 'x');
  const std::string other(60000, 'y');
  const std::string at_cap(font::kMaxFontNameBytes, 'z');
  const Built b = build("<p>a</p><p>b</p><p>c</p><table><tr><td>d</td></tr></table><h1>e</h1>",
                        "p, td { font-family: '" + long_name + "', '" + other + "' } h1 { font-family: '" + at_cap +
                            "' }");
  const auto count = [&](std::string_view needle) {
    size_t n = 0;
    for (size_t at = b.debug.find(needle); at != std::string::npos; at = b.debug.find(needle, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\"type\":\"font.name_past_cap\""), 2u) << b.debug;
  EXPECT_EQ(count("{\"type\":\"font.name_past_cap\",\"bytes\":1025,\"limit\":1024,\"start\":\"" +
                  std::string(32, 'x') + "\"}"),
            1u);
  EXPECT_EQ(count("\"bytes\":60000,"), 1u);
}
