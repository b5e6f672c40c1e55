// Flex, alignment, gap and grid declarations.
#include <gtest/gtest.h>

#include "style/deferred_declaration.h"
#include "style/declarations/decl_flex_grid.h"
#include "decl_harness.h"

namespace vellumdex::style {
namespace {

StyleDelta delta_of(std::string_view css) { return testing::apply_css(css); }

LengthSpec pt(double v) { return LengthSpec::Points(Pt::from_f64(v)); }

TEST(FlexDeclarations, DirectionWrapFlow) {
  EXPECT_EQ(*delta_of("flex-direction: column-reverse").flex_direction(), FlexDirectionMode::Column);
  // Token lists read the first identifier: only "column" is a column.
  EXPECT_EQ(*delta_of("flex-direction: column; flex-direction: inherit").flex_direction(), FlexDirectionMode::Row);
  EXPECT_EQ(*delta_of("flex-wrap: wrap-reverse").flex_wrap(), FlexWrapMode::Wrap);
  EXPECT_EQ(*delta_of("flex-wrap: wrap; flex-wrap: initial").flex_wrap(), FlexWrapMode::NoWrap);
  StyleDelta d = delta_of("flex-flow: wrap");
  EXPECT_EQ(*d.flex_direction(), FlexDirectionMode::Row);
  EXPECT_EQ(*d.flex_wrap(), FlexWrapMode::Wrap);
  d = delta_of("flex-flow: column");
  EXPECT_EQ(*d.flex_direction(), FlexDirectionMode::Column);
  EXPECT_EQ(*d.flex_wrap(), FlexWrapMode::NoWrap);
}

TEST(FlexDeclarations, GrowShrinkBasisOrder) {
  StyleDelta d = delta_of("flex: 2 3 10px");
  EXPECT_EQ(*d.flex_grow(), 2);
  EXPECT_EQ(*d.flex_shrink(), 3);
  EXPECT_EQ(*d.flex_basis(), pt(7.5));
  d = delta_of("flex-shrink: 4; flex: 2 var(--b)");
  EXPECT_EQ(*d.flex_grow(), 2);
  EXPECT_EQ(*d.flex_shrink(), 4);
  d = delta_of("flex-basis: 10px; flex-basis: content");
  EXPECT_FALSE(d.flex_basis());
  d = delta_of("flex-basis: var(--B)");
  ASSERT_TRUE(d.flex_basis_var());
  EXPECT_EQ(*d.flex_basis_var(), "var(--b)");
  EXPECT_EQ(*delta_of("flex-basis: inherit").flex_basis(), LengthSpec::Inherit());
  EXPECT_EQ(*delta_of("flex-basis: var(--b); flex-basis: auto").flex_basis(), LengthSpec::Auto());

  // A value holding var() waits for substitution: nothing is read from the numbers around the reference.
  for (const char* value : {"2.5 var(--x)", "calc(2 + var(--x))"}) {
    const StyleDelta o = delta_of(std::string("order: ") + value);
    EXPECT_FALSE(o.order()) << value;
    ASSERT_TRUE(o.deferred()) << value;
  }
  EXPECT_EQ(*delta_of("flex-order: 4").order(), 4);
}

TEST(FlexDeclarations, Alignment) {
  EXPECT_EQ(*delta_of("justify-content: right").justify_content(), AlignContentMode::FlexStart);
  EXPECT_EQ(*delta_of("justify-content: safe center").justify_content(), AlignContentMode::Center);
  EXPECT_EQ(*delta_of("align-content: space-evenly").align_content(), AlignContentMode::SpaceEvenly);
  EXPECT_EQ(*delta_of("align-items: self-end").align_items(), AlignItemsMode::FlexStart);
  EXPECT_EQ(*delta_of("align-self: self-end").align_self(), AlignSelfMode::FlexEnd);
  EXPECT_EQ(*delta_of("align-self: inherit").align_self(), AlignSelfMode::FlexStart);
  StyleDelta d = delta_of("place-content: space-between center");
  EXPECT_EQ(*d.align_content(), AlignContentMode::SpaceBetween);
  EXPECT_EQ(*d.justify_content(), AlignContentMode::Center);
  EXPECT_FALSE(delta_of("place-content: baseline").align_content());
  EXPECT_EQ(*delta_of("place-self: last baseline").align_self(), AlignSelfMode::FlexStart);
  EXPECT_FALSE(delta_of("place-items: self-end").align_items());
}

TEST(FlexDeclarations, Gaps) {
  EXPECT_EQ(*delta_of("row-gap: 10px; column-gap: 20px").gap(), pt(15));
  EXPECT_EQ(*delta_of("gap: 10px 20px").gap(), pt(7.5));
  EXPECT_EQ(*delta_of("gap: 5px; gap: normal").gap(), pt(0));
  StyleDelta d = delta_of("gap: 5px; row-gap: var(--G)");
  EXPECT_FALSE(d.gap());
  EXPECT_EQ(*d.gap_var(), "var(--g)");
  EXPECT_EQ(*delta_of("column-gap: unset").gap(), LengthSpec::Initial());
}

TEST(GridDeclarations, TrackCountsAndLines) {
  EXPECT_FALSE(delta_of("grid-template-columns: 1fr 1fr; grid-template-columns: none").grid_columns());
  EXPECT_EQ(*delta_of("grid-template-columns: repeat(3, 100px)").grid_columns(), 3u);
  EXPECT_EQ(*delta_of("grid-template-rows: [a] 10px [b] var(--r)").grid_rows(), 2u);

  EXPECT_EQ(*delta_of("grid-row-start: 2 header").grid_row_start(), 2u);
  EXPECT_FALSE(delta_of("grid-row-start: 2; grid-row-start: span 2").grid_row_start());
  EXPECT_FALSE(delta_of("grid-column: 3; grid-column: span 2 / 4").grid_column_start());
  EXPECT_EQ(*delta_of("grid-column: 2 / auto").grid_column_start(), 2u);
  StyleDelta d = delta_of("grid-column-start: 7; grid-area: 2 / span 3");
  EXPECT_EQ(*d.grid_row_start(), 2u);
  EXPECT_EQ(*d.grid_column_start(), 7u);
  d = delta_of("grid-area: 2 / 3 / 4 / 5");
  EXPECT_EQ(*d.grid_column_start(), 3u);
  d = delta_of("grid-row: var(--r); grid-area: 4 / var(--c)");
  EXPECT_FALSE(d.grid_row_start());
  ASSERT_TRUE(d.deferred());
  EXPECT_EQ(d.deferred()->size(), 2u);
}

}  // namespace
}  // namespace vellumdex::style
