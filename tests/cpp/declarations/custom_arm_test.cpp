// Declarations applied by name from their token lists.
#include <gtest/gtest.h>

#include "css/declaration.h"
#include "decl_harness.h"
#include "style/decl_custom.h"

namespace vellumdex::style {
namespace {

StyleDelta apply(const std::string& block_text) { return testing::apply_css(block_text); }

// One declaration handed to the custom arm directly, as the parser hands over a value it rejected.
StyleDelta custom(std::string_view name, std::string_view value, StyleDelta delta = {}) {
  apply_custom_property(name, testing::tokens_of(value), delta);
  return delta;
}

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

TEST(CustomArm, RowsOfOtherFamilies) {
  // The three gap names make one call.
  const std::string gap = testing::dump_css("gap: 4px");
  EXPECT_EQ(dump_style_delta(custom("row-gap", "4px")), gap);
  EXPECT_EQ(dump_style_delta(custom("column-gap", "4px")), gap);
  EXPECT_EQ(dump_style_delta(custom("gap", "4px")), gap);

  // overflow with revert-layer in any case empties both axes and raises both requests.
  StyleDelta o = custom("overflow", "hidden");
  EXPECT_EQ(*o.overflow_x(), OverflowMode::Hidden);
  o = custom("overflow", "Revert-Layer", o);
  EXPECT_EQ(o.overflow_x(), nullptr);
  EXPECT_EQ(o.overflow_y(), nullptr);
  EXPECT_TRUE(o.revert_layer().get(RevertFlag::overflow_x));
  EXPECT_TRUE(o.revert_layer().get(RevertFlag::overflow_y));
  o = custom("overflow-inline", "hidden", o);
  EXPECT_EQ(*o.overflow_inline(), OverflowMode::Hidden);

  // A single var() gives no list; the deferred text is the lower-cased value.
  const StyleDelta t = custom("transform", "var(--Spin)");
  EXPECT_EQ(t.transform(), nullptr);
  ASSERT_TRUE(t.transform_var());
  EXPECT_EQ(*t.transform_var(), "var(--spin)");
  EXPECT_TRUE(custom("rotate", "45deg").rotate());

  // Keyword rows read the first identifier (or the whole text without one).
  EXPECT_EQ(*custom("isolation", "isolate").isolation(), IsolationSpec::of(IsolationMode::Isolate));
  EXPECT_EQ(*custom("mix-blend-mode", "multiply").mix_blend_mode(), MixBlendMode::Multiply);
  StyleDelta blend = custom("mix-blend-mode", "revert-layer", custom("mix-blend-mode", "screen"));
  EXPECT_EQ(blend.mix_blend_mode(), nullptr);
  EXPECT_TRUE(blend.revert_layer().get(RevertFlag::mix_blend_mode));

  EXPECT_TRUE(custom("break-before", "page").break_before());
  EXPECT_TRUE(custom("page-break-after", "always").break_after());
  EXPECT_EQ(custom("break-inside", "42").break_inside(), nullptr);
  EXPECT_TRUE(custom("orphans", "3").orphans());
  EXPECT_TRUE(custom("opacity", "0.5").opacity());
  EXPECT_TRUE(custom("box-shadow", "1px 1px red").box_shadow());
  EXPECT_TRUE(custom("transform-origin", "left top").transform_origin());
  EXPECT_TRUE(custom("font-family", "'My Font', serif").font_family());
  EXPECT_TRUE(custom("background-image", "linear-gradient(red, blue)").background_layers());
}

}  // namespace
}  // namespace vellumdex::style
