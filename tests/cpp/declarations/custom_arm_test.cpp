// Declarations applied by name from their token lists.
#include <gtest/gtest.h>

#include "css/declaration.h"
#include "decl_harness.h"
#include "style/decl_custom.h"

namespace vellumdex::style {
namespace {

StyleDelta apply(const std::string& block_text) { return testing::apply_css(block_text); }

TEST(CustomArm, NamesOutsideTheTableAreIgnored) {
  for (const char* block : {"-webkit-transform: scale(2)", "list-style: square var(--x)", "x: 1", "frobnicate: none"}) {
    EXPECT_TRUE(apply(block).is_empty()) << block;
  }
  EXPECT_EQ(apply("--: 1px").custom_raw_values().count("--"), 1u);
  EXPECT_EQ(apply("--Big: 1px").custom_raw_values().count("--big"), 1u);
  StyleDelta one;
  apply_custom_property("-", {css::TokenItem{css::IdentItem{"x"}}}, one);
  EXPECT_TRUE(one.is_empty());
  EXPECT_TRUE(is_custom_applied_property("counter-increment"));
  EXPECT_FALSE(is_custom_applied_property("Counter-Increment"));  // the caller lower-cases
}

TEST(CustomArm, TableKeywordsReadTheFirstIdentifier) {
  using flowable::BorderCollapseMode;
  using flowable::TableLayoutMode;
  EXPECT_EQ(*apply("border-collapse: collapse").border_collapse(), BorderCollapseMode::Collapse);
  EXPECT_EQ(*apply("border-collapse: inherit").border_collapse(), BorderCollapseMode::Separate);
  EXPECT_EQ(*apply("caption-side: bottom").caption_side(), CaptionSideMode::Bottom);
  EXPECT_EQ(*apply("caption-side: bottom; caption-side: initial").caption_side(), CaptionSideMode::Top);
  EXPECT_EQ(*apply("caption-side: bottom; caption-side: left").caption_side(), CaptionSideMode::Bottom);
  EXPECT_EQ(apply("caption-side: inherit").caption_side(), nullptr);
  EXPECT_EQ(*apply("empty-cells: hide").empty_cells(), true);
  EXPECT_EQ(*apply("empty-cells: hide; empty-cells: show").empty_cells(), false);
  EXPECT_EQ(*apply("empty-cells: inherit").empty_cells(), false);
  EXPECT_EQ(*apply("table-layout: fixed").table_layout(), TableLayoutMode::Fixed);
  EXPECT_EQ(*apply("table-layout: inherit").table_layout(), TableLayoutMode::Auto);
  EXPECT_EQ(apply("table-layout: 5").table_layout(), nullptr);
}

TEST(CustomArm, GeneratedContentAndCounters) {
  const StyleDelta d = apply(
      "content: 'a' counter(n); quotes: '<' '>'; counter-reset: a 1 b 2 a 3; counter-increment: a; counter-set: b 4");
  ASSERT_TRUE(d.content());
  EXPECT_EQ(d.content()->kind, ContentSpec::Kind::Parts);
  EXPECT_EQ(*d.quotes(), QuotesSpec::Pairs({{"<", ">"}}));
  EXPECT_EQ(*d.counter_reset(), (std::vector<CounterMutation>{{"b", 2}, {"a", 3}}));
  EXPECT_EQ(*d.counter_increment(), (std::vector<CounterMutation>{{"a", 1}}));
  EXPECT_EQ(*d.counter_set(), (std::vector<CounterMutation>{{"b", 4}}));
  // An unreadable value keeps the earlier one.
  EXPECT_EQ(*apply("content: 'x'; content: foo").content(), ContentSpec::Text("x"));
  EXPECT_EQ(*apply("counter-reset: a; counter-reset: inherit").counter_reset(), (std::vector<CounterMutation>{{"a", 0}}));
}

TEST(CustomArm, ClipPathAndListsThroughTheTextGrammars) {
  StyleDelta d = apply("clip-path: circle(farthest-corner at left)");
  ASSERT_TRUE(d.clip_path());
  EXPECT_EQ(std::get<flowable::ClipPathShapeSpec::Circle>(d.clip_path()->shape.value).radius,
            flowable::ShapeRadius::of_keyword(flowable::ShapeRadius::Keyword::FarthestCorner));
  d = apply("clip-path: circle(farthest-corner); clip-path: REVERT-LAYER");
  EXPECT_EQ(d.clip_path(), nullptr);
  EXPECT_TRUE(d.revert_layer().get(RevertFlag::clip_path));

  StyleDelta lists;
  apply_custom_property("list-style-position", {css::TokenItem{css::IdentItem{"Inside"}}}, lists);
  apply_custom_property("list-style-image", {css::TokenItem{css::IdentItem{"none"}}}, lists);
  EXPECT_EQ(*lists.list_style_position(), DeclaredKeyword<ListStylePositionMode>::of(ListStylePositionMode::Inside));
  EXPECT_EQ(*lists.list_style_image(), DeclaredKeyword<ListStyleImageSpec>::Initial());
  // A value the parser rejects reaches the token operations here: only the first identifier counts.
  EXPECT_EQ(*apply("list-style-position: inside outside").list_style_position(),
            DeclaredKeyword<ListStylePositionMode>::of(ListStylePositionMode::Inside));
}

}  // namespace
}  // namespace vellumdex::style
