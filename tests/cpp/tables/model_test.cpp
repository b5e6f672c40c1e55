// The table model: ids (per document and process-wide), copy-on-write builders, cache emptying, row metadata,
// the column count, cell construction and the debug switches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout/pagination/doc_template.h"
#include "layout/table_debug.h"
#include "layout/text/text_font_access.h"
#include "table_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ttest;

TEST(TableModel, IdsComeFromTheCounterAndStayWithClonesAndFragments) {
  TableIdCounter ids;
  TableFlowable a(rows_of_heights({10, 10, 10}), ids);
  TableFlowable b(rows_of_heights({10}), ids);
  EXPECT_EQ(a.table_id, 1u);
  EXPECT_EQ(b.table_id, 2u);

  auto parts = a.split(pt(100), pt(15));
  ASSERT_TRUE(parts);
  EXPECT_EQ(static_cast<const TableFlowable&>(*parts->first).table_id, 1u);
  EXPECT_EQ(static_cast<const TableFlowable&>(*parts->rest).table_id, 1u);
  EXPECT_EQ(static_cast<const TableFlowable&>(*a.clone_box()).table_id, 1u);

  // A new layout pass restarts the numbering.
  ids.restart();
  EXPECT_EQ(TableFlowable(rows_of_heights({10}), ids).table_id, 1u);

  // Tables built without a counter draw consecutive ids from the process-wide one.
  const uint32_t first = TableFlowable(rows_of_heights({10})).table_id;
  EXPECT_EQ(TableFlowable(rows_of_heights({10})).table_id, first + 1);
}

// Two layout passes of one document, each building its story anew with the document's counter restarted, give
// the same document text form; drawing from the process-wide counter would not.
TEST(TableModel, RestartedCounterGivesEveryPassTheSameDocument) {
  TableIdCounter ids;
  auto pass = [&](bool per_document) {
    ids.restart();
    DocTemplate t;
    t.page_templates = {PageTemplate{"Page1", {types::Rect{pt(10), pt(10), pt(200), pt(100)}}, Size{pt(220), pt(120)},
                                     nullptr}};
    for (int k = 0; k < 2; ++k) {
      TableRow row;
      row.push_back(text_cell("cell"));
      row.back().tag_role = make_shared_string("TD");
      std::vector<TableRow> rows{row, row, row};
      auto table = std::make_unique<TableFlowable>(
          per_document ? TableFlowable(std::move(rows), ids).with_tag_role("Table")
                       : TableFlowable(std::move(rows)).with_tag_role("Table"));
      t.story.push_back(std::move(table));
    }
    auto doc = std::move(t).build();
    EXPECT_TRUE(doc.ok());
    return doc.ok() ? doc->to_text() : std::string();
  };
  EXPECT_EQ(pass(true), pass(true));
  EXPECT_NE(pass(false), pass(false));
}

TEST(TableModel, BodyRowMetaIsBroughtToTheBodyRowCount) {
  const RowMeta m{{"k", "v"}};
  auto shorter = TableFlowable(rows_of_heights({1, 1, 1, 1, 1})).with_body_row_meta({m, m, m});
  ASSERT_EQ(shorter.data->body_row_meta.size(), 5u);
  EXPECT_EQ(shorter.data->body_row_meta[2], m);
  EXPECT_TRUE(shorter.data->body_row_meta[3].empty());
  EXPECT_TRUE(shorter.data->body_row_meta[4].empty());
  auto longer = TableFlowable(rows_of_heights({1, 1, 1, 1, 1})).with_body_row_meta({m, m, m, m, m, m, m});
  EXPECT_EQ(longer.data->body_row_meta.size(), 5u);
  EXPECT_EQ(TableFlowable(rows_of_heights({1, 1})).data->body_row_meta.size(), 2u);
}

TEST(TableModel, BuildersCopySharedDataAndEmptyTheCache) {
  TableFlowable original(rows_of_heights({10, 10}));
  original.wrap(pt(100), pt(1000));
  ASSERT_TRUE(original.data->layout_cache.peek());

  // A builder on a clone that shares the data leaves the original's data (and its cache) alone.
  TableFlowable clone = static_cast<const TableFlowable&>(*original.clone_box());
  ASSERT_EQ(clone.data, original.data);
  TableFlowable changed = std::move(clone).with_header(rows_of_heights({5}));
  EXPECT_NE(changed.data, original.data);
  EXPECT_TRUE(original.data->header_rows.empty());
  EXPECT_TRUE(original.data->layout_cache.peek());
  EXPECT_EQ(changed.data->header_rows.size(), 1u);
  EXPECT_FALSE(changed.data->layout_cache.peek());

  // Alone with its data, a builder changes it in place and empties a filled cache; with_tag_role does not.
  changed.wrap(pt(100), pt(1000));
  ASSERT_TRUE(changed.data->layout_cache.peek());
  const TableFlowableData* before = changed.data.get();
  TableFlowable tagged = std::move(changed).with_tag_role("Table");
  EXPECT_EQ(tagged.data.get(), before);
  EXPECT_TRUE(tagged.data->layout_cache.peek());
  TableFlowable hinted = std::move(tagged).with_column_width_hints({ColumnWidthHint{len(20)}});
  EXPECT_EQ(hinted.data.get(), before);
  EXPECT_FALSE(hinted.data->layout_cache.peek());
  // The next wrap rebuilds it.
  hinted.wrap(pt(100), pt(1000));
  EXPECT_TRUE(hinted.data->layout_cache.peek());
}

TEST(TableModel, ColumnCountTakesTheWidestRowAndEveryColumnList) {
  std::vector<TableRow> body(2);
  body[0].push_back(text_cell("a", 14.4, 3));
  body[0].push_back(text_cell("b"));
  body[1].push_back(text_cell("c", 14.4, 0));  // 0 counts as 1
  TableFlowable t(std::move(body));
  EXPECT_EQ(t.data->body_rows[1][0].colspan, 1u);
  EXPECT_EQ(t.data->column_count(), 4u);
  t = std::move(t).with_collapsed_columns(std::vector<bool>(6, false));
  EXPECT_EQ(t.data->column_count(), 6u);
  EXPECT_EQ(TableFlowable(std::vector<TableRow>{}).data->column_count(), 1u);
}

TEST(TableModel, CellLineHeightFromTheFontWhenNormal) {
  const auto reg = dejavu_registry();
  auto make = [&](const char* font, bool normal, std::shared_ptr<const font::FontRegistry> r) {
    TextStyle st;
    st.font_name = make_shared_string(font);
    st.line_height_normal = normal;
    st.line_height = pt(10);
    return TableCell("x", st, 0, 0, zero_edge_lengths(), std::nullopt, CellBorder{}, std::nullopt, nullptr,
                     std::nullopt, 1, pt(12), std::move(r), false, false)
        .line_height;
  };
  const auto m = registry_metrics(*reg, "DejaVu Sans");
  ASSERT_TRUE(m);
  const int32_t units = int32_t{m->ascent} - m->descent + m->line_gap;
  ASSERT_GT(units * 12, 10'000);  // the metric line height is the larger one
  EXPECT_EQ(make("DejaVu Sans", true, reg), pt(12).mul_ratio(units, 1000));
  EXPECT_EQ(make("DejaVu Sans", false, reg), pt(10));
  EXPECT_EQ(make("Nowhere Sans", true, reg), pt(10));
  EXPECT_EQ(make("DejaVu Sans", true, nullptr), pt(10));
}

// A cell seeded with another cell's font stack keeps it only when its own font inputs are the same.
TEST(TableModel, SeededFontStackIsResolvedAgainForOtherInputs) {
  const auto reg = std::make_shared<font::FontRegistry>();
  reg->register_file_with_source("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font::FontSourceKind::File);
  reg->register_file_with_source("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                 font::FontSourceKind::File);
  const SharedString family = make_shared_string("DejaVu Sans");
  auto make = [&](uint16_t weight) {
    TextStyle st;
    st.font_name = family;
    st.font_weight = weight;
    return TableCell("x", st, 0, 0, zero_edge_lengths(), std::nullopt, CellBorder{}, std::nullopt, nullptr,
                     std::nullopt, 1, pt(12), reg, false, false);
  };
  const TableCell regular = make(400);
  const auto regular_stack = regular.font_stack();
  TableCell same = make(400);
  same.seed_font_stack(regular.font_stack_memo());
  EXPECT_EQ(&*same.font_stack(), &*regular_stack);  // the very entry, not resolved again
  TableCell bold = make(700);
  bold.seed_font_stack(regular.font_stack_memo());
  EXPECT_EQ(*bold.font_stack()->stack.primary, "DejaVu Sans Bold");
  EXPECT_EQ(*regular.font_stack()->stack.primary, "DejaVu Sans");
}

TEST(TableModel, DebugSwitchValues) {
  struct Case {
    const char* value;
    bool on;
  };
  const Case cases[] = {
      {nullptr, false}, {"", false},       {"on", false},      {"01", false},          {"1", true},
      {"TRUE", true},   {" YES ", true},   {"\tyes\n", true},  {"\xE3\x80\x80yes", true}, {"yes please", false},
      {"\xFFyes", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table_debug_value_enabled(c.value), c.on) << (c.value ? c.value : "(absent)");
  }
}

}  // namespace
}  // namespace vellumdex::flowable
