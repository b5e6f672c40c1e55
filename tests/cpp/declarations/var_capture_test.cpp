// var() capture: names, the flattened expression, deferred side lengths and the token-list length reader.
#include <gtest/gtest.h>

#include <string>

#include "decl_harness.h"
#include "style/vars/var_capture.h"

namespace vellumdex::style {
namespace {

using testing::tokens_of;

TEST(VarName, FromString) {
  // Names come back in lower case and without the fallback, so --Main-Color and --main-color count
  // as the same variable.
  EXPECT_EQ(var_name_from_string("var(--Main-Color, red)"), "--main-color");
  EXPECT_EQ(var_name_from_string("VAR( --a )"), "--a");
  EXPECT_EQ(var_name_from_string("var(--a"), std::nullopt);
  // The search passes over red and takes the first word that starts with two dashes, even in the
  // fallback position.
  EXPECT_EQ(var_name_from_string("var(red, --b)"), "--b");
  EXPECT_EQ(var_name_from_string("calc(var(--a) + var(--b))"), "--a");
  EXPECT_EQ(var_name_from_string("red"), std::nullopt);
}

TEST(VarName, FromTokens) {
  EXPECT_EQ(var_name_from_tokens(tokens_of("1px var(--A) var(--b)")), "--a");
  EXPECT_EQ(var_name_from_tokens(tokens_of("var(-x)")), std::nullopt);
  EXPECT_EQ(var_name_from_tokens(tokens_of("solid red")), std::nullopt);
  EXPECT_EQ(last_var_name_from_tokens(tokens_of("var(--a) solid var(--b)")), "--b");
  // The search for the last name also goes into function arguments: --c inside rgb() wins over the
  // earlier top-level --a.
  EXPECT_EQ(last_var_name_from_tokens(tokens_of("var(--a) rgb(var(--c) 0 0)")), "--c");
  EXPECT_EQ(last_var_name_from_tokens(tokens_of("solid")), std::nullopt);
}

TEST(VarExpr, Flattens) {
  std::vector<VarExprToken> flat;
  // The calc() wrapper leaves no token of its own, and -2 stays one signed number instead of
  // becoming an operator and a 2.
  flatten_var_expr_tokens(tokens_of("calc(-2 * var(--X) / 4)"), flat);
  using Kind = VarExprToken::Kind;
  const std::vector<VarExprToken> want = {
      {Kind::Number, {}, -2, 0}, {Kind::Operator, {}, 0, '*'}, {Kind::Name, "--x", 0, 0},
      {Kind::Operator, {}, 0, '/'}, {Kind::Number, {}, 4, 0}};
  EXPECT_EQ(flat, want);
}

// The whole value text is kept, so terms around the reference and its sign survive until resolution.
TEST(VarExpr, KeepsTheWholeText) {
  // Lengths are rewritten in points at 0.75 per pixel, so 10px becomes 7.500pt, and names are
  // lowercased. Division by zero is kept as text and not rejected at capture.
  const std::pair<const char*, const char*> cases[] = {
      {"var(--X)", "var(--x)"},
      {"calc(var(--x) + 10px)", "calc(var(--x) + 7.500pt)"},
      {"calc(10px - var(--x))", "calc(7.500pt - var(--x))"},
      {"calc(-var(--x))", "calc(-var(--x))"},
      {"calc(var(--x) / 0)", "calc(var(--x) / 0)"},
  };
  for (const auto& [in, want] : cases) {
    const auto e = length_var_expr_from_tokens(tokens_of(in));
    ASSERT_TRUE(e) << in;
    EXPECT_EQ(e->text, want) << in;
    // The factor stays 1 even for the negated and divided cases, because the sign and the divisor
    // are already in the text; applying them again through the factor would count them twice.
    EXPECT_EQ(e->factor, 1.0f) << in;
  }
  EXPECT_EQ(length_var_expr_from_tokens(tokens_of("10px")), std::nullopt);
}

TEST(CustomTokenLength, TextThenFirstItem) {
  using flowable::LengthSpec;
  EXPECT_EQ(length_spec_from_custom_tokens(tokens_of("12px")), LengthSpec::Points(Pt::from_f32(9)));
  // The text is no length, the first length item is.
  EXPECT_EQ(length_spec_from_custom_tokens(tokens_of("12px var(--x)")), LengthSpec::Points(Pt::from_f32(9)));
  // Only the first length item is considered. 2vw cannot be expressed as a length here, and the
  // reader does not go on to the usable 12px.
  EXPECT_EQ(length_spec_from_custom_tokens(tokens_of("2vw 12px var(--x)")), std::nullopt);
  // Percentages are stored as fractions, so 50% becomes 0.5.
  EXPECT_EQ(length_spec_from_custom_tokens(tokens_of("50% var(--x)")), LengthSpec::Percent(0.5f));
  EXPECT_EQ(length_spec_from_custom_tokens(tokens_of("2em var(--x)")), LengthSpec::Em(2));
  EXPECT_EQ(length_spec_from_custom_tokens(tokens_of("var(--x)")), std::nullopt);
}

TEST(ColorDeferral, VarOrColorMix) {
  // Both triggers are matched without regard to case, and var( counts even when nested inside
  // another function.
  EXPECT_TRUE(should_defer_color_expr("Color-Mix(in srgb, red, blue)"));
  EXPECT_TRUE(should_defer_color_expr("rgb(VAR(--r) 0 0)"));
  EXPECT_FALSE(should_defer_color_expr("rgb(0 0 0)"));
}

TEST(DeferredSetters, ValueAndTextExcludeEachOther) {
  StyleDelta d;
  d.set_width(flowable::LengthSpec::Auto());
  d.revert_layer_mut().set(RevertFlag::width, true);
  set_delta_width_var(d, "--w");
  // The dump holds a single line, which proves that storing the variable removed both the fixed
  // width and its revert-layer flag.
  EXPECT_EQ(dump_style_delta(d), "width_var: \"--w\"\n");
  set_delta_inset_edge_var(d, 0, "var(--i)");
  // Passing 0 as the edge fills all four inset texts, not just the top one.
  EXPECT_TRUE(d.inset_top_var() && d.inset_right_var() && d.inset_bottom_var() && d.inset_left_var());
  d.set_margin_inline_start(flowable::LengthSpec::Auto());
  // Only the start side gets an expression. Its fixed Auto value is dropped in exchange, while the
  // nullopt leaves the end side without a deferred text.
  set_delta_logical_inline_edge_var(d, true, LengthVarExpr{"var(--m)", 1}, std::nullopt);
  EXPECT_FALSE(d.margin_inline_start());
  EXPECT_TRUE(d.margin_inline_start_var());
  EXPECT_FALSE(d.margin_inline_end_var());
}

}  // namespace
}  // namespace vellumdex::style
