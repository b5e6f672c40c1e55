// Layout keyword readers: flex flow, overflow, alignment, grid counts and line starts, breaks, line counts,
// object-fit and the container properties.
#include <gtest/gtest.h>

#include <limits>

#include "css/token_list.h"
#include "style/values/value_layout.h"

namespace vellumdex::style {
namespace {

using flowable::BreakAfter;
using flowable::BreakInside;

// The readers hand back optionals, so EXPECT_EQ against a plain value also proves that the text
// was accepted, and EXPECT_FALSE means it was turned down as a whole.
TEST(LayoutValues, FlexFlowAndOverflow) {
  using FF = std::pair<FlexDirectionMode, FlexWrapMode>;
  // A part that is left out takes its default: with only "wrap" given, the direction is Row.
  EXPECT_EQ(parse_flex_flow_str("wrap"), (FF{FlexDirectionMode::Row, FlexWrapMode::Wrap}));
  // The reversed forms are accepted but lose their reversal, leaving plain Column and Wrap.
  EXPECT_EQ(parse_flex_flow_str("column-reverse wrap-reverse"), (FF{FlexDirectionMode::Column, FlexWrapMode::Wrap}));
  // A second direction is no error; the later word replaces the earlier one, and the wrap half
  // stays at NoWrap.
  EXPECT_EQ(parse_flex_flow_str("row column"), (FF{FlexDirectionMode::Column, FlexWrapMode::NoWrap}));
  EXPECT_EQ(parse_flex_flow_str("ROW\tNoWrap"), (FF{FlexDirectionMode::Row, FlexWrapMode::NoWrap}));
  // One unknown word rejects the whole text, even though "row" alone would be readable.
  EXPECT_FALSE(parse_flex_flow_str("row dense"));
  EXPECT_FALSE(parse_flex_flow_str(" "));

  using OO = std::pair<OverflowMode, OverflowMode>;
  EXPECT_EQ(parse_overflow_mode_str(" CLIP "), OverflowMode::Clip);
  EXPECT_EQ(parse_overflow_axis_modes_str("clip visible"), (OO{OverflowMode::Clip, OverflowMode::Visible}));
  // The words fill the pair in order, and "scroll" is reduced to Hidden.
  EXPECT_EQ(parse_overflow_axis_modes_str("visible scroll"), (OO{OverflowMode::Visible, OverflowMode::Hidden}));
  // A single word sets both axes; "auto" becomes Hidden just as "scroll" does.
  EXPECT_EQ(parse_overflow_axis_modes_str("auto"), (OO{OverflowMode::Hidden, OverflowMode::Hidden}));
  EXPECT_FALSE(parse_overflow_axis_modes_str("visible scroll auto"));
  EXPECT_FALSE(parse_overflow_axis_modes_str("visible bogus"));
  EXPECT_FALSE(parse_overflow_axis_modes_str(""));
}

TEST(LayoutValues, Alignment) {
  using AC = std::pair<AlignContentMode, AlignContentMode>;
  EXPECT_EQ(parse_place_content_str("center"), (AC{AlignContentMode::Center, AlignContentMode::Center}));
  // With two words the pair keeps their order; the single word above is copied into both halves.
  EXPECT_EQ(parse_place_content_str("space-between center"),
            (AC{AlignContentMode::SpaceBetween, AlignContentMode::Center}));
  // One bad word or a third word fails the text. "baseline" is refused here although the
  // place-self and place-items readers below accept it.
  for (const char* bad : {"center left", "baseline", "safe center", "", "start end center"}) {
    EXPECT_FALSE(parse_place_content_str(bad)) << bad;
  }
  // Baseline alignment is mapped to FlexStart, so the two words "last baseline" yield one mode.
  EXPECT_EQ(parse_place_self_align_str("last baseline"), AlignSelfMode::FlexStart);
  EXPECT_EQ(parse_place_self_align_str("Normal"), AlignSelfMode::Auto);
  EXPECT_EQ(parse_place_self_align_str("self-end"), AlignSelfMode::FlexEnd);
  EXPECT_FALSE(parse_place_self_align_str("center end stretch"));
  // Two words are allowed, but the result is a single mode taken from the first: "baseline" gives
  // FlexStart and "center" leaves no trace.
  EXPECT_EQ(parse_place_items_align_str("baseline center"), AlignItemsMode::FlexStart);
  // "self-end" and "auto" belong to the self reader only, so the two keyword sets must not be
  // merged.
  for (const char* bad : {"self-end", "auto", "first baseline", "a b c"}) {
    EXPECT_FALSE(parse_place_items_align_str(bad)) << bad;
  }
}

TEST(LayoutValues, GridTrackCounts) {
  // Bracketed line names add no track, and minmax() counts as one despite its inner comma.
  // repeat() multiplies: 3 times the two tracks "1fr 2fr" gives 6, and a nested 2 by 2 gives 4. A
  // count that is not a positive integer, or a missing track list, makes the whole repeat() count
  // as 1. Counting stops at a slash, so "1fr 1fr / 100px" is 2. A text without tracks gives
  // nullopt, never a zero count.
  const struct {
    const char* text;
    std::optional<size_t> count;
  } cases[] = {
      {"100px 1fr 2fr", 3},
      {"[a] 100px [b c] 1fr", 2},
      {"repeat(3, 1fr 2fr)", 6},
      {"REPEAT(2, minmax(10px, 1fr))", 2},
      {"repeat(auto-fill, 100px)", 1},
      {"repeat(0, 1fr)", 1},
      {"repeat(-2, 1fr)", 1},
      {"repeat(2)", 1},
      {"repeat(2, repeat(2, 1fr))", 4},
      {"1fr 1fr / 100px", 2},
      {"none", std::nullopt},
      {"[a]", std::nullopt},
      {"", std::nullopt},
      {"/ 1fr", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_grid_track_count(c.text), c.count) << c.text;

  // Huge repeat counts saturate instead of wrapping.
  EXPECT_EQ(parse_grid_track_count("repeat(18446744073709551615, 1fr 1fr) 1fr"), std::numeric_limits<size_t>::max());
  // Nesting past the depth cap stops expanding.
  std::string deep = "1fr";
  // Forty nested doublings would stand for 2^40 tracks if fully expanded.
  for (int i = 0; i < 40; ++i) deep = "repeat(2, " + deep + ")";
  // Only the presence of a count is checked, so the cap can move without breaking this test.
  EXPECT_TRUE(parse_grid_track_count(deep).has_value());
}

TEST(LayoutValues, GridLineStarts) {
  // Only the part before the slash matters, and a name after the number is ignored, so "2 header"
  // gives 2. Lines must be positive: 0, -1, spans, names and "auto" give an empty optional.
  // 2147483647 is the largest int32_t; one more is refused, not clamped.
  const struct {
    const char* text;
    std::optional<int32_t> line;
  } cases[] = {
      {"3", 3},          {"+3", 3},           {"2 / 4", 2},          {"2 header", 2},
      {"span 2", {}},    {"-1", {}},          {"0", {}},             {"header", {}},
      {"auto / 2", {}},  {"+", {}},           {"2147483647", 2147483647}, {"2147483648", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_grid_track_start(c.text), c.line) << c.text;

  EXPECT_EQ(parse_grid_area_starts("2 / 3 / 4 / 5"), (GridAreaStarts{2, 3}));
  EXPECT_EQ(parse_grid_area_starts("2"), (GridAreaStarts{2, std::nullopt}));
  // An empty first part leaves its own start unset and does not stop the second from being read.
  EXPECT_EQ(parse_grid_area_starts("/ 3"), (GridAreaStarts{std::nullopt, 3}));
}

TEST(LayoutValues, Breaks) {
  // The property name is passed in because it changes the meaning: "always" is Page under the
  // page-break name and Always under the newer one.
  EXPECT_EQ(parse_break_after_value("page-break-after", "always"), BreakAfter::Page);
  EXPECT_EQ(parse_break_after_value("break-after", "always"), BreakAfter::Always);
  EXPECT_EQ(parse_break_before_value("break-before", "avoid-region"), BreakAfter::AvoidRegion);
  // The page-break properties take a smaller keyword set, so "page" here and "avoid-page" below
  // fail under those names.
  EXPECT_FALSE(parse_break_before_value("page-break-before", "page"));
  // "inherit" gives no value, while "unset" on the inside property resolves to Auto.
  EXPECT_FALSE(parse_break_after_value("break-after", "inherit"));
  EXPECT_EQ(parse_break_inside_value("break-inside", "avoid-page"), BreakInside::AvoidPage);
  EXPECT_FALSE(parse_break_inside_value("page-break-inside", "avoid-page"));
  EXPECT_EQ(parse_break_inside_value("page-break-inside", "unset"), BreakInside::Auto);
}

TEST(LayoutValues, PaginationLineCounts) {
  // The second argument is the integer form of the number, left empty when the token was written
  // with a fraction or is too large.
  const auto number = [](float v, std::optional<int32_t> i) {
    return css::TokenItem{css::NumberItem{v, i, false}};
  };
  const auto ident = [](const char* s) { return css::TokenItem{css::IdentItem{s}}; };
  EXPECT_EQ(parse_pagination_line_count({number(3, 3)}), LineCountSpec::of(3));
  // Without an integer form the float is truncated, not rounded: 2.9 gives 2.
  EXPECT_EQ(parse_pagination_line_count({number(2.9f, {})}), LineCountSpec::of(2));
  EXPECT_FALSE(parse_pagination_line_count({number(0, 0)}));
  EXPECT_FALSE(parse_pagination_line_count({number(-1, -1)}));
  // Truncating 0.5 gives 0, which falls below the minimum of 1.
  EXPECT_FALSE(parse_pagination_line_count({number(0.5f, {})}));
  // Converting a float beyond the int32_t range is undefined behaviour, so the clamp has to come
  // before the cast.
  EXPECT_EQ(parse_pagination_line_count({number(1e20f, {})}), LineCountSpec::of(2147483647));
  EXPECT_EQ(parse_pagination_line_count({ident("INHERIT")}), LineCountSpec::Inherit());
  // A CSS-wide keyword wins even when a valid number comes before it.
  EXPECT_EQ(parse_pagination_line_count({number(3, 3), ident("inherit")}), LineCountSpec::Inherit());
  EXPECT_EQ(parse_pagination_line_count({ident("initial")}), LineCountSpec::Initial());
  // An unknown word is not skipped to reach the number behind it.
  EXPECT_FALSE(parse_pagination_line_count({ident("auto"), number(3, 3)}));
  EXPECT_FALSE(parse_pagination_line_count({}));
}

TEST(LayoutValues, ObjectFitAndContainers) {
  using OF = DeclaredKeyword<ObjectFitMode>;
  EXPECT_EQ(parse_object_fit_spec_str(" Scale-Down "), OF::of(ObjectFitMode::ScaleDown));
  // "unset" means Initial for object-fit but Inherit for object-position below, so the two readers
  // cannot share one mapping.
  EXPECT_EQ(parse_object_fit_spec_str("unset"), OF::Initial());
  EXPECT_EQ(parse_object_fit_spec_str("inherit"), OF::Inherit());
  EXPECT_FALSE(parse_object_fit_spec_str("stretch"));
  EXPECT_EQ(parse_object_position_spec_str("unset"), ObjectPositionSpec::Inherit());
  EXPECT_EQ(parse_object_position_spec_str("REVERT"), ObjectPositionSpec::Initial());
  const auto right_bottom = parse_object_position_spec_str("right 10px bottom");
  ASSERT_TRUE(right_bottom);
  // The length belongs to the edge named before it, giving an offset from the right: 10px times
  // 0.75 is 7.5pt, or 7500 thousandths.
  EXPECT_EQ(right_bottom->value.horizontal,
            (PositionComponentSpec{PositionAnchor::End, LengthSpec::Points(Pt::from_millis(7500))}));
  EXPECT_EQ(right_bottom->value.vertical.anchor, PositionAnchor::End);
  EXPECT_EQ(parse_object_position_spec_str("center")->value.horizontal.anchor, PositionAnchor::Center);
  EXPECT_FALSE(parse_object_position_spec_str("bogus"));

  // Container names keep their case, unlike the keywords, and a run of spaces separates names only
  // once.
  EXPECT_EQ(parse_container_names_spec_str("Sidebar  main"), ContainerNamesSpec::Names({"Sidebar", "main"}));
  EXPECT_EQ(parse_container_names_spec_str("NONE"), ContainerNamesSpec::None());
  // "revert" gives None here, while the container type below turns "revert-layer" into Initial.
  EXPECT_EQ(parse_container_names_spec_str("revert"), ContainerNamesSpec::None());
  EXPECT_EQ(parse_container_names_spec_str("inherit"), ContainerNamesSpec::Inherit());
  EXPECT_FALSE(parse_container_names_spec_str("  "));

  EXPECT_EQ(parse_container_query_type_spec_str("Inline-Size"), ContainerQueryTypeSpec::of(ContainerTypeMode::InlineSize));
  EXPECT_EQ(parse_container_query_type_spec_str("revert-layer"), ContainerQueryTypeSpec::Initial());
  EXPECT_FALSE(parse_container_query_type_spec_str("block-size"));
}

}  // namespace
}  // namespace vellumdex::style
