/*
 * Checks how CSS text becomes SVG style rules, which elements a selector matches, and the sequence
 * in which matching rules are returned. rules_of runs the CSS parser and then the collector, which
 * fills a vector and advances a counter. The matching tests pair such rules, or a single parsed
 * selector, with elements of a small XML document.
 */
#include <gtest/gtest.h>

#include "svg/style_rules.h"
#include "svg_test_support.h"

namespace vellumdex::svg {
namespace {

using test::Xml;

std::vector<SvgCssRule> rules_of(const char* css) {
  css::Parsed<css::StyleSheet> sheet = css::parse_stylesheet(css);
  EXPECT_TRUE(sheet.ok()) << css;
  std::vector<SvgCssRule> out;
  uint64_t order = 0;
  // EXPECT_TRUE does not stop the function, so this check keeps value() from being read after a
  // failed parse; the result is then empty.
  if (sheet.ok()) collect_svg_style_rules(std::move(sheet.value().rules), out, order);
  return out;
}

TEST(SvgStyleRules, SelectorListsBecomeOneRulePerSelector) {
  const std::vector<SvgCssRule> rules = rules_of("circle.a, #b rect { fill: red }");
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].order, rules[1].order);
  EXPECT_EQ(rules[0].selector.compounds, (std::vector<SvgSimpleSelector>{{"circle", std::nullopt, {"a"}}}));
  // The three counts are ids, classes and tags: circle.a has no id, one class and one tag.
  EXPECT_EQ(rules[0].selector.specificity, (std::array<uint16_t, 3>{0, 1, 1}));
  EXPECT_EQ(rules[1].selector.compounds,
            (std::vector<SvgSimpleSelector>{{std::nullopt, "b", {}}, {"rect", std::nullopt, {}}}));
  EXPECT_EQ(rules[1].selector.specificity, (std::array<uint16_t, 3>{1, 0, 1}));
  EXPECT_NE(rules[0].declarations.find("fill"), std::string::npos);
}

TEST(SvgStyleRules, UnsupportedSelectorsGiveNoRule) {
  for (const char* piece : {"a > b", "a:hover", "[x]", "a ~ b", "a + b", "*", "#a#b", "p.", "p#", "a/b"}) {
    EXPECT_FALSE(parse_svg_selector(piece).has_value()) << piece;
  }
  // A lone * gives no rule, but with a class it is accepted and leaves the tag unset.
  EXPECT_EQ(parse_svg_selector("*.c")->compounds,
            (std::vector<SvgSimpleSelector>{{std::nullopt, std::nullopt, {"c"}}}));
  EXPECT_EQ(parse_svg_selector("P.Cls")->compounds, (std::vector<SvgSimpleSelector>{{"p", std::nullopt, {"Cls"}}}));
  // A pseudo-class in one piece drops only that piece.
  EXPECT_EQ(rules_of("a:hover, rect { fill: red }").size(), 1u);
}

TEST(SvgStyleRules, OrderCounterAdvancesPerStyleRule) {
  // The empty circle rule uses up order 0 without giving a rule, @font-face takes no number, and
  // the rect inside @media gets 1.
  const std::vector<SvgCssRule> rules =
      rules_of("circle {} @font-face { font-family: x } @media print { rect { fill: red } } g { stroke: blue }");
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].selector.compounds[0].tag, "rect");
  EXPECT_EQ(rules[0].order, 1u);
  EXPECT_EQ(rules[1].order, 2u);
}

TEST(SvgStyleRules, DescendantMatching) {
  Xml x("<svg><g><a><rect id='r' class='x y'/></a></g><circle class='X'/><g class='x'/></svg>");
  const pugi::xml_node rect = x.find("rect");
  const pugi::xml_node circle = x.find("circle");
  const pugi::xml_node lone_g = x.root().last_child();
  auto matches = [](pugi::xml_node n, const char* sel) {
    return svg_selector_matches(n, parse_svg_selector(sel)->compounds);
  };
  // The a element between g and rect is passed over: a space means some ancestor, not just the
  // parent.
  EXPECT_TRUE(matches(rect, "g .x"));
  EXPECT_TRUE(matches(rect, "svg g a rect.y#r"));
  EXPECT_FALSE(matches(rect, "a g rect"));
  EXPECT_FALSE(matches(lone_g, "g .x"));
  EXPECT_TRUE(matches(lone_g, ".x"));
  EXPECT_TRUE(matches(circle, "CIRCLE"));
  EXPECT_FALSE(matches(circle, ".x"));
  EXPECT_FALSE(matches(rect, ".z"));
  EXPECT_FALSE(svg_selector_matches(rect, {}));
}

TEST(SvgStyleRules, MatchingRulesSortBySpecificityThenOrder) {
  Xml x("<svg><rect id='r' class='c'/></svg>");
  // The sheet lists id, class and tag in falling specificity, so the result must come out
  // reversed, weakest first. The empty last rule adds nothing, which leaves three.
  const std::vector<SvgCssRule> rules = rules_of("#r { fill: red } .c { fill: blue } rect { fill: green } .c { }");
  const std::vector<const SvgCssRule*> m = matching_rules(x.find("rect"), rules);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0]->selector.compounds[0].tag, "rect");
  EXPECT_EQ(m[1]->selector.compounds[0].classes, std::vector<std::string>{"c"});
  EXPECT_EQ(m[2]->selector.compounds[0].id, "r");
}

}  // namespace
}  // namespace vellumdex::svg
