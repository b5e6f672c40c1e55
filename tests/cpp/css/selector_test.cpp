// Selector lists: the canonical text the cascade re-reads, and what the grammar refuses.
#include <gtest/gtest.h>

#include "css/selector.h"

using namespace vellumdex::css;

namespace {

// Each row pairs a spelling with its canonical text. A "*" is dropped when another simple selector
// follows, so "*.a" becomes ".a", but "*|*" keeps its prefix. The class written .\31 23 is named
// 123: a leading digit cannot stand bare in an identifier, so it is escaped again, and the space
// after it keeps 23 from joining the hex digits.
TEST(Selector, CanonicalSerializationTable) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"div.note > p:first-child", "div.note > p:first-child"},
      {"  UL \t\n LI  ", "UL LI"},
      {"a/**/ > /* c */b", "a > b"},
      {"a~b+c>d", "a ~ b + c > d"},
      {"a,b ,  c", "a, b, c"},
      {"*", "*"},
      {"*.a", ".a"},
      {"*::before", "::before"},
      {"*|*", "*|*"},
      {"|a", "|a"},
      // Namespace prefixes need no @namespace rule.
      {"svg|rect, ns|*, [xlink|href]", "svg|rect, ns|*, [xlink|href]"},
      // Pseudo names lower-cased; legacy pseudo-elements take two colons.
      {"p:HOVER", "p:hover"},
      {"p:First-Child", "p:first-child"},
      {"p:before", "p::before"},
      {"p::BEFORE", "p::before"},
      {"li:after:hover", "li::after:hover"},
      {"::-webkit-scrollbar, :-moz-focusring", "::-webkit-scrollbar, :-moz-focusring"},
      // Unknown and vendor-prefixed names read by their syntax alone, with any arguments; so do known names used in
      // another form. The cascade makes them match nothing.
      {"a:HOVR, a::Befor, :-webkit-any(a,b)", "a:hovr, a::befor, :-webkit-any(a, b)"},
      {":focus-within-x:first:lang:not", ":focus-within-x:first:lang:not"},
      {"a:hover() :matches( b ,c ), ::marker(), ::nope(x)", "a:hover() :matches(b, c), ::marker(), ::nope(x)"},
      {"::-webkit-scrollbar:horizontal", "::-webkit-scrollbar:horizontal"},
      // An+B in canonical form.
      {":nth-child( 2N + 1 )", ":nth-child(2n+1)"},
      {":nth-child(odd)", ":nth-child(2n+1)"},
      {":nth-of-type(EVEN)", ":nth-of-type(2n)"},
      {":nth-last-child(-n+3)", ":nth-last-child(-n+3)"},
      {":nth-child(+5)", ":nth-child(5)"},
      {":nth-child(n-1)", ":nth-child(n-1)"},
      {":nth-child(0n+0)", ":nth-child(0)"},
      {":nth-child(2n+1 of .a,.b)", ":nth-child(2n+1 of .a, .b)"},
      // Attribute selectors: double-quoted values, case flags.
      {"[title='x:y']", "[title=\"x:y\"]"},
      {"[ data-x ]", "[data-x]"},
      {"[lang|=en]", "[lang|=\"en\"]"},
      {"a[href^=http][href$='.pdf' i][x*=\"q\\\"u\" S]", "a[href^=\"http\"][href$=\".pdf\" i][x*=\"q\\\"u\" s]"},
      {"[ x ~= y ]", "[x~=\"y\"]"},
      {"[*|x], [|y]", "[*|x], [|y]"},
      // Escapes decoded and re-escaped.
      {".\\31 23", ".\\31 23"},
      {"#a\\:b", "#a\\:b"},
      {".a\\ b", ".a\\ b"},
      {".\\61 bc", ".abc"},
      {"#\\-", "#\\-"},
      {".-\\31", ".-\\31 "},
      {".caf\\E9", ".café"},
      // Selector arguments.
      {"a:not(.b,  .c)", "a:not(.b, .c)"},
      {":is(a,b) :where( c )", ":is(a, b) :where(c)"},
      {"a:has(> img, + p)", "a:has(> img, + p)"},
      {":not(:not(.a))", ":not(:not(.a))"},
      {":lang(en,fr)", ":lang(en, fr)"},
      {":lang( \"de\" )", ":lang(\"de\")"},
      {":dir(rtl)", ":dir(rtl)"},
      {":host(.a)", ":host(.a)"},
      {"::slotted(span)", "::slotted(span)"},
      {"::part(label  thumb)", "::part(label thumb)"},
      {"&.x > &", "&.x > &"},
  };
  for (const auto& c : cases) {
    const auto list = parse_selector_list(c.in);
    ASSERT_TRUE(list.has_value()) << c.in;
    EXPECT_EQ(to_css(*list), c.want) << c.in;
    // The canonical text is a fixed point.
    const auto again = parse_selector_list(to_css(*list));
    ASSERT_TRUE(again.has_value()) << c.want;
    // Text is compared here, not the parsed lists, so a form that changed a little more on each
    // pass would fail.
    EXPECT_EQ(to_css(*again), c.want);
  }
}

TEST(Selector, RefusedTable) {
  struct Case {
    const char* in;
    RejectReason why;
  } cases[] = {
      {"", RejectReason::InvalidSelector},
      {"a,", RejectReason::InvalidSelector},
      {"a >", RejectReason::InvalidSelector},
      {"> a", RejectReason::InvalidSelector},
      {"a > > b", RejectReason::InvalidSelector},
      {"a.b.", RejectReason::InvalidSelector},
      {"a. b", RejectReason::InvalidSelector},
      {"a b(", RejectReason::InvalidSelector},
      {"a/**/b", RejectReason::InvalidSelector},
      {"p::before.x", RejectReason::InvalidSelector},
      {"p::before span", RejectReason::InvalidSelector},
      {"[a=b i x]", RejectReason::InvalidSelector},
      {"[a b]", RejectReason::InvalidSelector},
      {"[a='b' q]", RejectReason::InvalidSelector},
      {": hover", RejectReason::InvalidSelector},
      {":: before", RejectReason::InvalidSelector},
      {":nth-child(3n-)", RejectReason::InvalidSelector},
      {":nth-of-type(2n of .a)", RejectReason::InvalidSelector},
      {":host(a b)", RejectReason::InvalidSelector},
      {":has()", RejectReason::InvalidSelector},
      {":lang()", RejectReason::InvalidSelector},
      {"::slotted(a, b)", RejectReason::InvalidSelector},
      {"::nope.x", RejectReason::InvalidSelector},
      {":unknown(a) :not(:foo(b) >)", RejectReason::InvalidSelector},
      {"col || td", RejectReason::InvalidSelector},
      {"col||td", RejectReason::InvalidSelector},
      {"a; b", RejectReason::InvalidSelector},
      {"a } b", RejectReason::BrokenToken},
      {":foo(a))", RejectReason::BrokenToken},
      {"a[title=\"x\n]", RejectReason::BrokenToken},
  };
  for (const auto& c : cases) {
    const TokenStream ts = tokenize(c.in);
    RejectReason why{};
    // This overload works on tokens and hands back the reason through its last argument, which the
    // overload taking text does not offer.
    const auto list = parse_selector_list(ts, ts.all(), SelectorContext{}, why);
    EXPECT_FALSE(list.has_value()) << c.in << " -> " << (list ? to_css(*list) : "");
    // The reason is compared after a refusal only; for a text accepted by mistake the check above
    // has already failed and printed what it was read as.
    if (!list) {
      EXPECT_EQ(why, c.why) << c.in;
    }
  }
}

TEST(Selector, RelativeOnlyWhereAllowed) {
  EXPECT_FALSE(parse_selector_list("> p").has_value());
  // The second argument allows a leading combinator but does not demand one: "b" in the same list
  // has none.
  const auto rel = parse_selector_list("> p, ~ .a, b", true);
  ASSERT_TRUE(rel.has_value());
  EXPECT_EQ(to_css(*rel), "> p, ~ .a, b");
  // The combinator before the first compound is kept in leading, apart from those between
  // compounds, and must be present before the next line dereferences it.
  ASSERT_TRUE(rel->selectors[0].leading.has_value());
  EXPECT_EQ(*rel->selectors[0].leading, Combinator::Child);
}

TEST(Selector, TreeShape) {
  const auto list = parse_selector_list("ul > li.item:nth-child(2n+1)[data-x=\"1\"]");
  ASSERT_TRUE(list.has_value());
  const ComplexSelector& c = list->selectors[0];
  ASSERT_EQ(c.compounds.size(), 2u);
  // Combinators stand between compounds, so two compounds have one, and combinators[0] joins
  // compounds[0] to compounds[1].
  ASSERT_EQ(c.combinators.size(), 1u);
  EXPECT_EQ(c.combinators[0], Combinator::Child);
  const auto& s = c.compounds[1].simples;
  // The parts of li.item:nth-child(2n+1)[data-x="1"] are kept in source order. The size is
  // asserted first because the lines below index up to 3.
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].kind, SimpleSelector::Kind::Type);
  EXPECT_EQ(s[1].kind, SimpleSelector::Kind::Class);
  EXPECT_EQ(s[2].kind, SimpleSelector::Kind::PseudoClass);
  // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
  // comma in AnB{2, 1} would split the macro argument.
  EXPECT_EQ(s[2].nth, (AnB{2, 1}));
  EXPECT_EQ(s[3].op, AttrOperator::Equals);
  // The value is stored without its quotes; the serializer adds them when writing.
  EXPECT_EQ(s[3].value, "1");
}

}  // namespace
