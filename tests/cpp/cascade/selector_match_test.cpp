// Selector patterns built from the CSS layer's tree, matched against hand-built element descriptions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "style/element_info.h"
#include "style/cascade/rule_index.h"
#include "style/selector_pattern.h"

namespace vellumdex::style {
namespace {

// Parses a selector text that the test takes to be valid. The function returns a value, so it
// can't use an ASSERT macro; EXPECT_TRUE records the failure with the text, and value_or then
// supplies an empty pattern instead of reading an empty optional. Texts that must be rejected go
// straight to parse_selector_pattern, since here they would count as failures.
SelectorPattern pat(const std::string& text) {
  auto p = parse_selector_pattern(text);
  EXPECT_TRUE(p.has_value()) << text;
  return p.value_or(SelectorPattern{});
}

// The ancestor chain of an element without ancestors. Where a chain is given, it runs from the
// outermost ancestor to the parent, which is its last entry.
const std::vector<ElementInfo> kNone;

// index is 1-based, and the defaults 1 and 1 describe an only child, which is first and last at
// once. Neither number fills previous_siblings: a test that uses + or ~ has to set that list
// itself, and likewise id, attributes and is_root.
ElementInfo el(std::string tag, std::vector<std::string> classes = {}, std::size_t index = 1,
               std::size_t count = 1) {
  ElementInfo e;
  e.tag = std::move(tag);
  e.classes = std::move(classes);
  e.sibling_index = index;
  e.sibling_count = count;
  return e;
}

// For texts made of one compound with one pseudo-class, such as ":hover". The size checks record a
// failure but don't end the call, as a function that returns a value can't use ASSERT.
PseudoClassKind only_pseudo(const SelectorPattern& p) {
  EXPECT_EQ(p.compounds.size(), 1u);
  EXPECT_EQ(p.compounds[0].pseudo_classes.size(), 1u);
  return p.compounds[0].pseudo_classes.at(0).kind;
}

TEST(SelectorPattern, CompoundsAndCombinators) {
  // Compounds are kept in source order, so the element to be matched is described by the last one.
  // The size is asserted because the lines after it index both entries.
  const SelectorPattern p = pat("div.note > p:first-child");
  ASSERT_EQ(p.compounds.size(), 2u);
  EXPECT_EQ(p.compounds[0].tag, "div");
  EXPECT_EQ(p.compounds[0].classes, std::vector<std::string>{"note"});
  EXPECT_EQ(p.compounds[1].tag, "p");
  EXPECT_EQ(p.compounds[1].pseudo_classes[0].kind, PseudoClassKind::FirstChild);
  EXPECT_EQ(p.combinators, std::vector<Combinator>{Combinator::Child});

  // Letter case is folded while parsing, for tags, ids and classes alike, so patterns that differ
  // only in such case compare equal.
  EXPECT_EQ(pat("UL LI"), pat("ul li"));
  // Blanks around a combinator belong to it; they must not add a descendant step of their own.
  EXPECT_EQ(pat("a>b"), pat("a > b"));
  EXPECT_EQ(pat("#Main").compounds[0].id, "main");
  EXPECT_EQ(pat(".A.b").compounds[0].classes, (std::vector<std::string>{"a", "b"}));
  // combinators[i] joins compounds[i] and compounds[i + 1]: here entry 0 stands between h1 and p,
  // entry 1 between p and q. The list is thus one shorter than the compounds.
  EXPECT_EQ(pat("h1 + p ~ q").combinators,
            (std::vector<Combinator>{Combinator::Adjacent, Combinator::GeneralSibling}));
  // Escapes are decoded by the CSS layer: the class is "md:flex".
  EXPECT_EQ(pat(".md\\:flex").compounds[0].classes, std::vector<std::string>{"md:flex"});
  // A class after a pseudo-class stays a class.
  const SelectorPattern fc = pat("a:first-child.x");
  EXPECT_EQ(fc.compounds[0].classes, std::vector<std::string>{"x"});
  EXPECT_EQ(fc.compounds[0].pseudo_classes[0].kind, PseudoClassKind::FirstChild);
}

TEST(SelectorPattern, Attributes) {
  struct Case {
    const char* text;
    const char* name;
    AttrOperator op;
    // Optional, because [data-x] has no value at all while [a*=''] has an empty one, and the two
    // must stay distinguishable.
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"[data-x]", "data-x", AttrOperator::Exists, std::nullopt},
      {"[lang|=en]", "lang", AttrOperator::DashMatch, "en"},
      {"a[title='x:y']", "title", AttrOperator::Equals, "x:y"},
      {"a[href^=\"http:\"]", "href", AttrOperator::Prefix, "http:"},
      {"[title='a b']", "title", AttrOperator::Equals, "a b"},
      {"[x='Y' i]", "x", AttrOperator::Equals, "Y"},
      {"[DATA-X$=Q]", "data-x", AttrOperator::Suffix, "Q"},
      {"[a*='']", "a", AttrOperator::Substring, ""},
  };
  for (const Case& c : cases) {
    const SelectorPattern p = pat(c.text);
    ASSERT_EQ(p.compounds.back().attributes.size(), 1u) << c.text;
    const AttrSelector& a = p.compounds.back().attributes[0];
    // Only the name is folded to lower case: [DATA-X$=Q] gives the name data-x but keeps the value
    // Q. Quotes and the i flag don't end up in the value either, so [x='Y' i] yields just Y.
    EXPECT_EQ(a.name, c.name) << c.text;
    EXPECT_EQ(a.op, c.op) << c.text;
    EXPECT_EQ(a.value, c.value) << c.text;
    EXPECT_FALSE(p.has_unsupported()) << c.text;
  }
}

TEST(SelectorPattern, PseudoClasses) {
  struct Case {
    const char* text;
    PseudoClassKind kind;
  };
  // Different spellings of one meaning share a kind: 2n+1 becomes NthOdd just like odd, and
  // :before equals ::before. An Unsupported entry still parses, unlike the texts in RejectedTexts,
  // so the pattern exists and carries the mark.
  const Case cases[] = {
      {":root", PseudoClassKind::Root},           {":ROOT", PseudoClassKind::Root},
      {":hover", PseudoClassKind::Hover},         {"::before", PseudoClassKind::Before},
      {":before", PseudoClassKind::Before},       {"::after", PseudoClassKind::After},
      {"::marker", PseudoClassKind::Marker},      {":last-child", PseudoClassKind::LastChild},
      {":nth-child(odd)", PseudoClassKind::NthOdd}, {":nth-child(ODD)", PseudoClassKind::NthOdd},
      {":nth-of-type(even)", PseudoClassKind::NthEven}, {":nth-child(2n+1)", PseudoClassKind::NthOdd},
      {":focus", PseudoClassKind::Unsupported},   {":nth-last-child(2)", PseudoClassKind::Unsupported},
      {"::first-line", PseudoClassKind::Unsupported}, {":is(p)", PseudoClassKind::Is},
      {":where(.a, p.b)", PseudoClassKind::Where}, {":is(div p)", PseudoClassKind::Unsupported},
      {":where(.a, div > p)", PseudoClassKind::Unsupported},
      {":has(> p)", PseudoClassKind::Unsupported},
      // What the model cannot express matches nothing rather than more.
      {":not(div p)", PseudoClassKind::Unsupported}, {":not(.a, .b)", PseudoClassKind::Unsupported},
      {":nth-child(2 of .x)", PseudoClassKind::Unsupported},
      {":NOT(.x)", PseudoClassKind::Not},
  };
  for (const Case& c : cases) EXPECT_EQ(only_pseudo(pat(c.text)), c.kind) << c.text;

  // A plain number becomes NthIndex with its position in index, not a formula with a zero
  // coefficient, and a leading plus sign changes nothing.
  for (const char* t : {":nth-child(3)", ":nth-child(+3)"}) {
    // Copied, not bound by reference: the pattern returned by pat is a temporary that is gone at
    // the end of this statement.
    const PseudoClass pc = pat(t).compounds[0].pseudo_classes[0];
    EXPECT_EQ(pc.kind, PseudoClassKind::NthIndex) << t;
    EXPECT_EQ(pc.index, 3u) << t;
  }
  // A bare -n stands for the coefficient -1. With n = 0, 1, 2 the formula gives 3, 2, 1, so it
  // selects the first three positions.
  const PseudoClass f = pat(":nth-child(-n+3)").compounds[0].pseudo_classes[0];
  EXPECT_EQ(f.kind, PseudoClassKind::NthFormula);
  EXPECT_EQ(f.a, -1);
  EXPECT_EQ(f.b, 3);

  // The argument of :not() is held as compounds in inner, which can carry pseudo-classes of their
  // own. The pattern needs a name here because outer refers into it.
  const SelectorPattern nested = pat(":not(:not(.a))");
  const PseudoClass& outer = nested.compounds[0].pseudo_classes[0];
  ASSERT_EQ(outer.kind, PseudoClassKind::Not);
  EXPECT_EQ(outer.inner[0].pseudo_classes[0].kind, PseudoClassKind::Not);
  // Each :not() keeps its own entry, so an element has to pass both. This is the way to exclude
  // two classes, as the list form :not(.a, .b) is unsupported.
  EXPECT_EQ(pat(":not(.a):not(.b)").compounds[0].pseudo_classes.size(), 2u);
  // Namespaced type selectors name no HTML element.
  EXPECT_TRUE(pat("svg|rect").has_unsupported());
  // The prefix *| accepts any namespace, so it takes nothing away from the type selector after it.
  EXPECT_FALSE(pat("*|rect").has_unsupported());
}

TEST(SelectorPattern, RejectedTexts) {
  // These give no pattern at all. The parser takes one selector: a top-level list such as "a, b"
  // is refused, though :is() and :where() accept lists inside. A combinator needs a compound on
  // both sides.
  for (const char* t : {"", "  ", ":", "::", ":not()", "li:nth-child(foo)", "a, b", "> a", "a >"})
    EXPECT_FALSE(parse_selector_pattern(t).has_value()) << t;
}

TEST(SelectorPattern, Flags) {
  EXPECT_TRUE(pat("li:first-child").has_positional());
  // The flags look inside the arguments of :not(), :is() and :where(). A caller that asks only
  // about the outer compounds would miss that this pattern depends on the element's position.
  EXPECT_TRUE(pat("p:not(:nth-child(2))").has_positional());
  EXPECT_FALSE(pat("ul > li").has_positional());
  EXPECT_TRUE(pat("h1 + p").has_sibling_combinator());
  EXPECT_TRUE(pat("h1 ~ p").has_sibling_combinator());
  EXPECT_FALSE(pat("ul > li").has_sibling_combinator());
  EXPECT_TRUE(pat("a:not([href])").has_attribute());
  EXPECT_TRUE(pat("a:where([href])").has_attribute());
  EXPECT_TRUE(pat("li:is(:first-child, .x)").has_positional());
  EXPECT_FALSE(pat("a.b").has_attribute());
}

TEST(SelectorMatch, NthPositions) {
  struct Case {
    const char* selector;
    std::vector<std::size_t> matching;  // 1-based indices among 6 siblings
  };
  // A position p matches an+b when some n >= 0 gives it. For -2n+5 the values are 5, 3, 1 and then
  // negative ones; for 3n the value 0 at n = 0 is no position, so 3 and 6 remain. The constants 0
  // and -2 therefore match nothing. The helper sets only sibling_index and sibling_count, so
  // :nth-of-type(2) is answered from the same index.
  const Case cases[] = {
      {"li:nth-child(2n+1)", {1, 3, 5}},
      {"li:nth-child(odd)", {1, 3, 5}},
      {"li:nth-child(even)", {2, 4, 6}},
      {"li:nth-child(-n+3)", {1, 2, 3}},
      {"li:nth-child(3n)", {3, 6}},
      {"li:nth-child(n+4)", {4, 5, 6}},
      {"li:nth-child(-2n+5)", {1, 3, 5}},
      {"li:nth-child(0)", {}},
      {"li:nth-child(-2)", {}},
      {"li:nth-child(4)", {4}},
      {"li:first-child", {1}},
      {"li:last-child", {6}},
      {"li:nth-of-type(2)", {2}},
  };
  for (const Case& c : cases) {
    const SelectorPattern p = pat(c.selector);
    // Gathering the matching positions first lets a failure print the whole set beside the
    // expected one.
    std::vector<std::size_t> got;
    for (std::size_t i = 1; i <= 6; ++i)
      if (matches_with_pseudo(p, el("li", {}, i, 6), kNone, PseudoElement::None)) got.push_back(i);
    EXPECT_EQ(got, c.matching) << c.selector;
  }
  // An element without a parent is both first and last child.
  EXPECT_TRUE(matches_with_pseudo(pat("p:first-child:last-child"), el("p"), kNone, PseudoElement::None));
}

TEST(SelectorMatch, HugeSiblingIndexAndExtremeFormulas) {
  // Coefficients at the 32-bit limits and an index beyond 2^63 neither overflow nor match by accident.
  ElementInfo e = el("li", {}, SIZE_MAX, SIZE_MAX);
  // For n = 0 the formula gives 2147483647 and for n = 1 it gives -1, so 2147483647 is its only
  // valid position. The huge index must fail here instead of wrapping round to a value that fits.
  EXPECT_FALSE(matches_with_pseudo(pat("li:nth-child(-2147483648n+2147483647)"), e, kNone, PseudoElement::None));
  EXPECT_TRUE(matches_with_pseudo(pat("li:nth-child(n)"), e, kNone, PseudoElement::None));
  e.sibling_index = 4294967296u + 1;
  // n = 1 gives 2147483647 + 2 = 2147483649, which is the element's index but no longer fits a
  // signed 32-bit integer. The sum has to be worked out in a wider type for this to match.
  EXPECT_TRUE(matches_with_pseudo(pat("li:nth-child(2147483647n+2)"), el("li", {}, 2147483649u), {},
                                  PseudoElement::None));
  // The counterpart of the failing case above: the one position the formula does reach, at n = 0.
  EXPECT_TRUE(matches_with_pseudo(pat("li:nth-child(-2147483648n+2147483647)"), el("li", {}, 2147483647u), {},
                                  PseudoElement::None));
}

TEST(SelectorMatch, Attributes) {
  ElementInfo e = el("a");
  // Works on a copy of e, so each case sees exactly one attribute and nothing is left over from
  // the case before.
  auto with = [&](const char* name, const char* value) {
    ElementInfo x = e;
    x.attributes[name] = value;
    return x;
  };
  struct Case {
    const char* selector;
    const char* name;
    const char* value;
    bool match;
  };
  // |= takes the value itself or the value followed by a hyphen, so en accepts en-GB but not
  // english. ~= compares whole words between blanks, so b is found in "x b y" but not in "xby".
  // [class~=b] reads the attributes map, not the classes list, which is empty for this element.
  const Case cases[] = {
      {"[lang|=en]", "lang", "en", true},         {"[lang|=en]", "lang", "en-GB", true},
      {"[lang|=en]", "lang", "english", false},   {"[class~=b]", "class", "x b y", true},
      {"[class~=b]", "class", "xby", false},      {"[data-x^='']", "data-x", "anything", true},
      {"a[href^=\"http:\"]", "href", "http://x", true}, {"a[title='x:y']", "title", "x:y", true},
      {"[x=y]", "x", "Y", false},                 {"[x$=z]", "x", "abz", true},
      {"[x*=bc]", "x", "abcd", true},             {"[title='a b']", "title", "a b", true},
      {"[title='a b']", "title", "a", false},     {"[data-x]", "data-y", "", false},
      // The i flag compares in any ASCII case, under every operator; s and no flag keep the case.
      {"[x=y i]", "x", "Y", true},                {"[type=hidden i]", "type", "HIDDEN", true},
      {"[x=Y s]", "x", "y", false},               {"[display~=none i]", "display", " None ", true},
      {"[display~=none i]", "display", "nonE block", true}, {"[lang|=EN i]", "lang", "en-gb", true},
      {"[x^=ab i]", "x", "ABc", true},            {"[x*=\u00e9 i]", "x", "\u00c9", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(matches_with_pseudo(pat(c.selector), with(c.name, c.value), kNone, PseudoElement::None), c.match)
        << c.selector << " on " << c.name << "=" << c.value;
}

TEST(SelectorMatch, CombinatorsBacktrack) {
  // div > p span over div, p, section, p, span: the inner p's parent is a section, so the search goes on to the
  // outer p, whose parent is the div.
  const std::vector<ElementInfo> chain = {el("div"), el("p"), el("section"), el("p")};
  EXPECT_TRUE(matches_with_pseudo(pat("div > p span"), el("span"), chain, PseudoElement::None));
  EXPECT_TRUE(matches_with_pseudo(pat("div p span"), el("span"), chain, PseudoElement::None));
  EXPECT_TRUE(matches_with_pseudo(pat("section > p > span"), el("span"), chain, PseudoElement::None));
  // A child step looks at the direct parent only, here the inner p; the div further out doesn't
  // count.
  EXPECT_FALSE(matches_with_pseudo(pat("div > span"), el("span"), chain, PseudoElement::None));
  // The section is found as an ancestor, but its parent is the outer p, not the div.
  EXPECT_FALSE(matches_with_pseudo(pat("div > section span"), el("span"), chain, PseudoElement::None));
  // Both p elements are tried: the inner one has a section as parent, the outer one a div.
  // Backtracking must end in failure once the candidates run out.
  EXPECT_FALSE(matches_with_pseudo(pat("p > p span"), el("span"), chain, PseudoElement::None));
  EXPECT_TRUE(matches_with_pseudo(pat("div > p > section > p > span"), el("span"), chain, PseudoElement::None));
  // .menu > li a, the link in a nested li: the nearest li sits in a ul, the outer one in the menu.
  const std::vector<ElementInfo> menu = {el("ul", {"menu"}), el("li"), el("ul"), el("li")};
  EXPECT_TRUE(matches_with_pseudo(pat(".menu > li a"), el("a"), menu, PseudoElement::None));
  // The inner ul has an li as parent and the outer ul has no parent in the chain, so neither fits.
  EXPECT_FALSE(matches_with_pseudo(pat(".menu > ul a"), el("a"), menu, PseudoElement::None));
  // The pointer form agrees.
  const std::vector<const ElementInfo*> ptrs = {&chain[0], &chain[1], &chain[2], &chain[3]};
  // The pointers refer to the entries of chain, which has to outlive them and keep its size.
  EXPECT_TRUE(matches_with_pseudo_stack(pat("div p span"), el("span"), ptrs, PseudoElement::None));
  EXPECT_TRUE(matches_with_pseudo_stack(pat("div > p span"), el("span"), ptrs, PseudoElement::None));
  EXPECT_FALSE(matches_with_pseudo_stack(pat("p > p span"), el("span"), ptrs, PseudoElement::None));
}

TEST(SelectorMatch, HostileChainsStayBounded) {
  // 200 nested divs and a long chain that fails only at its left end: the failure statuses cut the search short
  // (without them this would try every way to place 30 compounds over 200 ancestors).
  const std::vector<ElementInfo> deep(200, el("div"));
  // 30 steps make 31 compounds. Every div on the right finds a place, and only the leftmost
  // compound, section, has no element to match, so a plain search would learn of the failure last.
  std::string sel = "section";
  for (int i = 0; i < 30; ++i) sel += " div";
  EXPECT_FALSE(matches_with_pseudo(pat(sel), el("div"), deep, PseudoElement::None));
  std::string child = "div";
  // Even i adds a child step and odd i a descendant step, giving "div > div div > div" and so on.
  // Mixing them makes the search keep both kinds of step apart, and 31 compounds fit easily among
  // 201 divs.
  for (int i = 0; i < 30; ++i) child += i % 2 ? " div" : " > div";
  EXPECT_TRUE(matches_with_pseudo(pat(child), el("div"), deep, PseudoElement::None));
  // Past the length cap a pattern does not build at all.
  std::string longest = "a";
  // One compound to start with plus kMaxPatternCompounds more is exactly one above the cap.
  for (std::size_t i = 0; i < kMaxPatternCompounds; ++i) longest += " a";
  EXPECT_FALSE(parse_selector_pattern(longest).has_value());
}

TEST(SelectorMatch, Siblings) {
  ElementInfo p = el("p", {}, 2, 3);
  // Earlier siblings stand in document order, so the last entry is the one directly before the
  // element. That entry decides +, while ~ may take any of them.
  p.previous_siblings = {el("h1", {}, 1, 3)};
  EXPECT_TRUE(matches_with_pseudo(pat("h1 + p"), p, kNone, PseudoElement::None));
  EXPECT_TRUE(matches_with_pseudo(pat("h1 ~ p"), p, kNone, PseudoElement::None));
  ElementInfo p2 = el("p", {}, 3, 3);
  p2.previous_siblings = {el("h1", {}, 1, 3), el("p", {}, 2, 3)};
  // The entry directly before p2 is a p. The h1 lies one further back, where only ~ reaches it.
  EXPECT_FALSE(matches_with_pseudo(pat("h1 + p"), p2, kNone, PseudoElement::None));
  EXPECT_TRUE(matches_with_pseudo(pat("h1 ~ p"), p2, kNone, PseudoElement::None));
  // A sibling's own siblings are the entries before it: chains of sibling steps match.
  EXPECT_TRUE(matches_with_pseudo(pat("h1 + p + p"), p2, kNone, PseudoElement::None));
  EXPECT_TRUE(matches_with_pseudo(pat("h1 ~ p + p"), p2, kNone, PseudoElement::None));
  // Four compounds joined by + need four neighbours, and there are only three elements.
  EXPECT_FALSE(matches_with_pseudo(pat("h1 + p + p + p"), p2, kNone, PseudoElement::None));
  // The h1 is the first child, so no p can stand before it.
  EXPECT_FALSE(matches_with_pseudo(pat("p + h1 ~ p"), p2, kNone, PseudoElement::None));
  // Over h2, p, div, p, p: for h2 + p ~ p the nearest earlier p follows a div, so the search goes on to the first p.
  ElementInfo last = el("p", {}, 5, 5);
  last.previous_siblings = {el("h2", {}, 1, 5), el("p", {}, 2, 5), el("div", {}, 3, 5), el("p", {}, 4, 5)};
  // The p at position 4 is the direct neighbour, and from there ~ goes back past the div and the
  // other p to the h2 at position 1.
  EXPECT_TRUE(matches_with_pseudo(pat("h2 ~ p + p"), last, kNone, PseudoElement::None));
  EXPECT_TRUE(matches_with_pseudo(pat("h2 + p ~ p"), last, kNone, PseudoElement::None));
  // The div at position 3 follows a p, not the h2, and there is no second div to fall back on.
  EXPECT_FALSE(matches_with_pseudo(pat("h2 + div ~ p"), last, kNone, PseudoElement::None));
  EXPECT_TRUE(matches_with_pseudo(pat("p + div + p + p"), last, kNone, PseudoElement::None));
  // After an ancestor step the ancestor's own siblings are used.
  ElementInfo div = el("div", {}, 2, 2);
  div.previous_siblings = {el("h2", {}, 1, 2)};
  EXPECT_TRUE(matches_with_pseudo(pat("h2 + div > p"), el("p"), {div}, PseudoElement::None));
  EXPECT_TRUE(matches_with_pseudo(pat("h2 ~ div p"), el("p"), {div}, PseudoElement::None));
  // A sibling has the same ancestors as the element it precedes, so the child step after h1 must
  // look at p's own parent.
  EXPECT_TRUE(matches_with_pseudo(pat("div > h1 + p"), p, {el("div")}, PseudoElement::None));
  EXPECT_FALSE(matches_with_pseudo(pat("h1 + p"), el("p"), kNone, PseudoElement::None));
  // A sibling step after a descendant step backtracks too: the nearest div has no h2 before it, the outer one has.
  ElementInfo inner = el("div");
  EXPECT_TRUE(matches_with_pseudo(pat("h2 + div p"), el("p"), {div, inner}, PseudoElement::None));
}

TEST(SelectorMatch, PseudoElementsRootNotHover) {
  const ElementInfo p = el("p");
  // The last argument names the box being styled. A pattern ending in a pseudo-element matches
  // only when that very one is asked for.
  EXPECT_FALSE(matches_with_pseudo(pat("p::before"), p, kNone, PseudoElement::None));
  EXPECT_TRUE(matches_with_pseudo(pat("p::before"), p, kNone, PseudoElement::Before));
  EXPECT_FALSE(matches_with_pseudo(pat("p::before"), p, kNone, PseudoElement::After));
  EXPECT_TRUE(matches_with_pseudo(pat("li::marker"), el("li"), kNone, PseudoElement::Marker));
  // A pattern without a pseudo-element matches whichever box is asked for, so a match alone
  // doesn't tell a rule for p from one for p::before.
  for (auto code : {PseudoElement::None, PseudoElement::Before, PseudoElement::After, PseudoElement::Marker})
    EXPECT_TRUE(matches_with_pseudo(pat("p"), p, kNone, code));
  EXPECT_TRUE(matches_with_pseudo(pat(":not(p)"), el("div"), kNone, PseudoElement::None));
  EXPECT_FALSE(matches_with_pseudo(pat(":not(p)"), p, kNone, PseudoElement::None));
  // :hover has a kind of its own and isn't marked unsupported, yet it doesn't match either.
  EXPECT_FALSE(matches_with_pseudo(pat("p:hover"), p, kNone, PseudoElement::None));
  EXPECT_FALSE(matches_with_pseudo(pat("p:focus"), p, kNone, PseudoElement::None));
  // p:not(div p) once excluded nothing; now it matches nothing.
  EXPECT_FALSE(matches_with_pseudo(pat("p:not(div p)"), p, kNone, PseudoElement::None));
  // :is() and :where() match when any compound of their list does.
  const ElementInfo b = el("p", {"b"});
  for (const char* t : {":is(.a, p.b)", ":where(.a, p.b)", "p:where(.b)"})
    EXPECT_TRUE(matches_with_pseudo(pat(t), b, kNone, PseudoElement::None)) << t;
  // In p:is(div p) the list holds a selector with a combinator, which is unsupported and matches
  // nothing, although the element is a p.
  for (const char* t : {":is(.a, div.b)", ":where(.a)", "div:where(.b)", "p:is(div p)"})
    EXPECT_FALSE(matches_with_pseudo(pat(t), b, kNone, PseudoElement::None)) << t;
  EXPECT_FALSE(matches_with_pseudo(pat("li:nth-child(2 of .x)"), el("li", {}, 2, 2), kNone, PseudoElement::None));
  // Not even an element whose tag is spelled exactly like the namespaced selector may match.
  EXPECT_FALSE(matches_with_pseudo(pat("svg|rect"), el("svg|rect"), kNone, PseudoElement::None));
  ElementInfo root = el("html");
  root.is_root = true;
  EXPECT_TRUE(matches_with_pseudo(pat(":root"), root, kNone, PseudoElement::None));
  // The is_root flag decides, not the tag: an html element without it is no root.
  EXPECT_FALSE(matches_with_pseudo(pat(":root"), el("html"), kNone, PseudoElement::None));
  ElementInfo idd = el("p", {"a", "b"});
  idd.id = "main";
  // The id and classes in the pattern are lowered by the parser, and the order in which classes
  // are written doesn't matter.
  EXPECT_TRUE(matches_with_pseudo(pat("p#MAIN.b.A"), idd, kNone, PseudoElement::None));
  EXPECT_FALSE(matches_with_pseudo(pat("p#main.c"), idd, kNone, PseudoElement::None));
  EXPECT_FALSE(matches_with_pseudo(pat(".a"), el("p"), kNone, PseudoElement::None));
}

TEST(SelectorMatch, Specificity) {
  struct Case {
    const char* selector;
    Specificity s;
  };
  // The three numbers count ids, then classes with attributes and pseudo-classes, then tags with
  // pseudo-elements. In p[x]:hover:focus the attribute and both pseudo-classes give 3, so the
  // unsupported :focus still has weight. :not() adds the weight of its argument and nothing for
  // itself.
  const Case cases[] = {
      {"#a.b em", {1, 1, 1}},    {"a::before", {0, 1, 1}},  {"*", {0, 0, 0}},
      {":not(.a)", {0, 1, 0}},   {":not(#x)", {1, 0, 0}},   {"h1", {0, 0, 1}},
      {".note", {0, 1, 0}},      {"p[x]:hover:focus", {0, 3, 1}}, {"ul li:nth-child(2)", {0, 1, 2}},
      // :is() weighs as its heaviest compound, :where() as nothing: a[href] outweighs a, a:where([href]) ties it.
      {":is(p, #x.y)", {1, 1, 0}}, {"a:where([href])", {0, 0, 1}}, {":where(#x, .y)", {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(specificity(pat(c.selector)), c.s) << c.selector;
  // 65535 + 2 = 65537 wraps to 1: the addition is modulo 65536 and doesn't stop at the largest
  // value.
  Specificity wrap{0, 65535, 0};
  wrap += Specificity{0, 2, 0};
  EXPECT_EQ(wrap.classes, 1);
}

TEST(RuleIndex, Candidates) {
  const std::vector<SelectorPattern> rules = {pat("p.note"), pat("div p"), pat(".a.b"), pat("[href]"),
                                              pat(":root"),  pat("#x.y"),  pat("*"),    pat("span")};
  // The index takes pointers, and their order gives each rule its number. They are gathered once
  // rules is complete, as a growing vector would move its patterns.
  std::vector<const SelectorPattern*> ptrs;
  for (const auto& r : rules) ptrs.push_back(&r);
  const RuleIndex idx = RuleIndex::build(ptrs);
  // Candidates are a superset of the matches, in ascending rule order. "div p" (1) is found
  // through its last compound alone, with no div in sight, and [href] (3) and :root (4) are listed
  // though this element has no href and isn't the root. Full matching has to follow.
  EXPECT_EQ(idx.candidate_indices(el("p", {"note"})), (std::vector<std::size_t>{0, 1, 3, 4, 6}));
  // "div p" is missing here, because a div can't be the element its last compound describes.
  EXPECT_EQ(idx.candidate_indices(el("div")), (std::vector<std::size_t>{3, 4, 6}));
  // One shared class is enough: .a.b (2) is listed although the element has no class b.
  EXPECT_EQ(idx.candidate_indices(el("i", {"a"})), (std::vector<std::size_t>{2, 3, 4, 6}));
  ElementInfo x = el("b", {"y"});
  x.id = "x";
  EXPECT_EQ(idx.candidate_indices(x), (std::vector<std::size_t>{3, 4, 5, 6}));

  const RuleIndex empty = RuleIndex::build({});
  EXPECT_TRUE(empty.candidate_indices(el("p")).empty());
  const SelectorPattern star = pat("*");
  const RuleIndex only_star = RuleIndex::build({&star});
  EXPECT_EQ(only_star.candidate_indices(x), std::vector<std::size_t>{0});
  // A class written twice is filed once.
  const SelectorPattern twice = pat(".a.a");
  EXPECT_EQ(RuleIndex::build({&twice}).candidate_indices(el("p", {"a"})), std::vector<std::size_t>{0});
}

}  // namespace
}  // namespace vellumdex::style
