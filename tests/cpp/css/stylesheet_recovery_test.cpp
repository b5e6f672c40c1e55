// Stylesheets and style attributes read with error recovery: each flawed item goes alone, the rest stays in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "css/limits.h"
#include "css/stylesheet.h"
#include "dump.h"

using namespace vellumdex::css;
using css_test::dump;

namespace {

std::string nested(std::uint32_t levels, const std::string& open, const std::string& inner, const std::string& close) {
  std::string t = inner;
  for (std::uint32_t i = 0; i < levels; ++i) t = open + t + close;
  return t;
}

TEST(StylesheetRecovery, EachFlawGoesAlone) {
  // Each flawed sheet recovers to the strict reading of the same sheet without the flawed item.
  const std::string too_deep_rule = nested(kMaxNestingDepth + 1, "a{", "", "}");
  const std::string too_deep_value = "b{width:" + nested(kMaxNestingDepth + 1, "calc(", "1px", ")") + "}";
  struct Case {
    std::string flawed, clean;
    std::vector<RejectReason> dropped;
  } cases[] = {
      {"p{color:red} li:nth-child(foo){} q{color:blue}", "p{color:red} q{color:blue}", {RejectReason::InvalidSelector}},
      {"p{color:red} q{color:blue} }", "p{color:red} q{color:blue}", {RejectReason::RuleWithoutBlock}},
      {"p{color:red; *zoom:1; margin:0} q{.x:1px; width:2px}", "p{color:red; margin:0} q{width:2px}",
       {RejectReason::InvalidDeclaration, RejectReason::InvalidDeclaration}},
      {"p{color:red; background:url(a b); margin:0} q{width:1px}", "p{color:red; margin:0} q{width:1px}",
       {RejectReason::BrokenToken}},
      {"p{color:red; x: y); margin:0}", "p{color:red; margin:0}", {RejectReason::BrokenToken}},
      {"p{content:'open\n; color:red} q{width:1px}", "p{color:red} q{width:1px}", {RejectReason::BrokenToken}},
      // Rules nested past the cap: the innermost block goes, the levels around it stay.
      {"p{color:red} " + too_deep_rule + " q{width:1px}",
       "p{color:red} " + nested(kMaxNestingDepth, "a{", "", "}") + " q{width:1px}",
       {RejectReason::TooDeep}},
      {"p{color:red} " + too_deep_value + " q{width:1px}", "p{color:red} b{} q{width:1px}", {RejectReason::TooDeep}},
      {"p{color:red} :is(" + nested(kMaxNestingDepth + 1, ":not(", "a", ")") + "){} q{width:1px}",
       "p{color:red} q{width:1px}",
       {RejectReason::TooDeep}},
      // Inside group rules and nested rules the same holds, and the group keeps its other rules.
      {"@media print { a..b{} p{color:red} } q{width:1px}", "@media print { p{color:red} } q{width:1px}",
       {RejectReason::InvalidSelector}},
      {"p{color:red; > {} & b{width:1px} margin:0}", "p{color:red; & b{width:1px} margin:0}",
       {RejectReason::InvalidSelector}},
      {"@page { 12px; margin: 1cm; a {} }", "@page { margin: 1cm }",
       {RejectReason::InvalidDeclaration, RejectReason::RuleNotAllowed}},
      {"@keyframes k { from { color red } to { color: red } } p{}", "@keyframes k { from { } to { color: red } } p{}",
       {RejectReason::InvalidDeclaration}},
      {"@property --x { syntax; inherits: true } p{}", "@property --x { inherits: true } p{}",
       {RejectReason::InvalidDeclaration}},
      // A clean sheet drops nothing.
      {"p{color:red} @media print { q{width:1px} }", "p{color:red} @media print { q{width:1px} }", {}},
  };
  for (const Case& c : cases) {
    const RecoveredStyleSheet got = parse_stylesheet_recovering(c.flawed);
    const auto want = parse_stylesheet(c.clean);
    ASSERT_TRUE(want.ok()) << c.clean;
    EXPECT_EQ(dump(got.sheet.rules), dump(want->rules)) << c.flawed;
    EXPECT_TRUE(got.sheet == *want) << c.flawed;
    std::vector<RejectReason> reasons;
    for (const Rejection& r : got.dropped) reasons.push_back(r.reason);
    EXPECT_EQ(reasons, c.dropped) << c.flawed;
  }
}

TEST(StylesheetRecovery, DroppedItemsSayWhere) {
  const RecoveredStyleSheet got = parse_stylesheet_recovering("a { b: c }\n\n  p:hover > { }\nq { *zoom: 1 }");
  ASSERT_EQ(got.dropped.size(), 2u);
  EXPECT_EQ(got.dropped[0].message(), "invalid selector at line 3, column 3");
  EXPECT_EQ(got.dropped[1].line, 4u);
  EXPECT_EQ(got.dropped[1].column, 5u);
  EXPECT_EQ(got.sheet.rules.size(), 2u);
  // A stray "}" in the middle of a sheet starts the prelude of the next rule, which is then dropped, as CSS reads it
  // (the selector holds a closer that nothing opened).
  const RecoveredStyleSheet stray = parse_stylesheet_recovering("a{} } b{color:red} c{color:blue}");
  EXPECT_TRUE(stray.sheet == *parse_stylesheet("a{} c{color:blue}"));
  ASSERT_EQ(stray.dropped.size(), 1u);
  EXPECT_EQ(stray.dropped[0].reason, RejectReason::BrokenToken);
}

TEST(StylesheetRecovery, StyleAttributes) {
  struct Case {
    const char* flawed;
    const char* clean;
    std::size_t dropped;
  } cases[] = {
      {"color: red; *zoom: 1; margin: 0", "color: red; margin: 0", 1},
      {"color red; width: 1px; a { } ; margin: 0 !important", "width: 1px; margin: 0 !important", 2},
      {"background: url(a b); color: red; x: y)", "color: red", 2},
      {"@media print { } color: red", "color: red", 1},
      {"color: red", "color: red", 0},
  };
  for (const Case& c : cases) {
    const RecoveredDeclarations got = parse_declaration_list_recovering(c.flawed);
    const auto want = parse_declaration_list(c.clean);
    ASSERT_TRUE(want.ok()) << c.clean;
    EXPECT_EQ(to_css(got.block), to_css(*want)) << c.flawed;
    EXPECT_EQ(got.dropped.size(), c.dropped) << c.flawed;
  }
  const std::string deep = "color: red; width: " + nested(kMaxNestingDepth + 1, "(", "1px", ")") + "; margin: 0";
  const RecoveredDeclarations got = parse_declaration_list_recovering(deep);
  EXPECT_EQ(to_css(got.block), "color: #ff0000; margin: 0px;");
  ASSERT_EQ(got.dropped.size(), 1u);
  EXPECT_EQ(got.dropped[0].reason, RejectReason::TooDeep);
  // The strict readings still reject the whole text.
  EXPECT_FALSE(parse_declaration_list(deep).ok());
  EXPECT_FALSE(parse_stylesheet("p{color:red} li:nth-child(foo){}").ok());
}

}  // namespace
