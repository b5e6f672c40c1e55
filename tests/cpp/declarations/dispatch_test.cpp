// The declaration walk: shapes, order, skipped kinds and the revert-layer test, seen through the delta's dump.
#include <gtest/gtest.h>

#include <string>

#include "css/property_kind.h"
#include "decl_harness.h"
#include "style/declarations/declaration_arms.h"
#include "style/vars/var_capture.h"

namespace vellumdex::style {
namespace {

using testing::apply_css;
using testing::dump_css;

TEST(Dispatch, EmptyListLeavesDeltaEmpty) {
  StyleDelta d;
  apply_properties({}, d);
  EXPECT_TRUE(d.is_empty());
  EXPECT_EQ(dump_css(""), "");
}

TEST(Dispatch, LaterDeclarationWins) {
  EXPECT_EQ(dump_css("width:10px;width:20px"), "width: 15.000pt\n");
  // A deferred text is dropped by a later value, and a value by a later deferred text.
  EXPECT_EQ(dump_css("width:var(--w);width:20px"), "width: 15.000pt\n");
  EXPECT_EQ(dump_css("width:20px;width:var(--W)"), "width_var: \"var(--w)\"\n");
  // An unreadable later value keeps the earlier one.
  EXPECT_EQ(dump_css("width:10px;width:10ex"), "width: 7.500pt\n");
}

// Custom declarations reach the custom arm with their name lower-cased.
TEST(Dispatch, CustomNamesAreLowerCased) {
  const StyleDelta d = apply_css("--Main-Gap: 4px; --main-gap: 5px");
  ASSERT_EQ(d.custom_raw_values().size(), 1u);
  EXPECT_EQ(d.custom_raw_values().begin()->first, "--main-gap");
}

TEST(Dispatch, ImportanceIsTheCallersSplit) {
  const auto block = css::parse_declaration_list("width:10px !important; width:20px; width:30px !important");
  ASSERT_TRUE(block.ok());
  StyleDelta normal, important;
  apply_properties(block->normal, normal);
  apply_properties(block->important, important);
  EXPECT_EQ(dump_style_delta(normal), "width: 15.000pt\n");
  EXPECT_EQ(dump_style_delta(important), "width: 22.500pt\n");
}

TEST(Dispatch, RevertLayerOnlyAsTheWholeValue) {
  EXPECT_EQ(dump_css("width:10px; width: REVERT-LAYER"), "revert_layer: width\n");
  // With another token the value is no revert-layer: holding var(), it waits for substitution.
  EXPECT_EQ(dump_css("width:10px; width: revert-layer var(--x)"),
            "width: 7.500pt\ndeferred width: revert-layer var(--x)\n");
  // Without a revert-layer operation the keyword goes to the arm: min-width stores its initial marker.
  EXPECT_EQ(dump_css("min-width: revert-layer"), "min_width: initial\n");
  // A later value lowers the request again.
  EXPECT_EQ(dump_css("width: revert-layer; width: 1px"), "width: 0.750pt\n");
}

// Every kind after the handled ones changes nothing, whatever the shape of its value.
TEST(Dispatch, SkippedKindsChangeNothing) {
  const auto first_skipped = static_cast<size_t>(css::PropertyKind::BackgroundPositionX);
  ASSERT_EQ(css::kPropertyKindCount - first_skipped, 169u);
  const auto& arms = declaration_arms();
  for (size_t k = first_skipped; k < css::kPropertyKindCount; ++k) {
    // Read although listed among the skipped kinds: the named areas (and the shorthands that set them) and the
    // end lines place grid items.
    const auto kind = static_cast<css::PropertyKind>(k);
    if (kind == css::PropertyKind::GridTemplateAreas || kind == css::PropertyKind::GridTemplate ||
        kind == css::PropertyKind::Grid || kind == css::PropertyKind::GridRowEnd ||
        kind == css::PropertyKind::GridColumnEnd) {
      continue;
    }
    const std::string name(css::property_name(static_cast<css::PropertyKind>(k)));
    EXPECT_EQ(arms.typed[k], nullptr) << name;
    EXPECT_EQ(arms.tokens[k], nullptr) << name;
    EXPECT_EQ(arms.revert_layer[k], nullptr) << name;
    for (const char* value : {"var(--x)", "inherit", "revert-layer", "0", "none", "auto", "1px", "red"}) {
      EXPECT_TRUE(apply_css(name + ": " + value).is_empty()) << name << ": " << value;
    }
  }
}

}  // namespace
}  // namespace vellumdex::style

namespace vellumdex::style {
namespace {

// Deeply nested values stay within the CSS layer's depth cap: the walk neither crashes nor recurses past it.
TEST(Dispatch, DeepNestingIsBounded) {
  for (const int depth : {30, 5000})
  for (const char* open : {"calc(", "min(", "f(", "var(--a, "}) {
    std::string value;
    for (int i = 0; i < depth; ++i) value += open;
    value += "1px";
    for (int i = 0; i < depth; ++i) value += ')';
    for (const char* name : {"width", "margin-top", "border-top", "inset", "--x"}) {
      // The layer may refuse the text as too deep; what it accepts goes through the walk.
      const auto block = css::parse_declaration_list(std::string(name) + ": " + value);
      StyleDelta d;
      if (block.ok()) apply_properties(block->normal, d);
    }
    (void)length_var_expr_from_tokens(testing::tokens_of(value));
    (void)last_var_name_from_tokens(testing::tokens_of(value));
  }
}

}  // namespace
}  // namespace vellumdex::style
