// Declarations: their shapes, style attributes, token items and the text they serialize to.
#include <gtest/gtest.h>

#include "css/declaration.h"
#include "dump.h"

using namespace vellumdex::css;
using css_test::dump;

namespace {

// The letter after the name tells the shape: T is a value read by the property's grammar, U is
// kept as tokens for a known property, as with var() or a CSS-wide keyword, and C is custom. A
// known property with a value its grammar refuses also becomes C, as "COLOR: rouge" does. Names
// are lowercased except those that start with two dashes.
TEST(Declaration, ShapeTable) {
  struct Case {
    const char* text;
    const char* want;  // dump of the one declaration
  } cases[] = {
      {"--X: a", "--X:C=a"},
      {"--x:   ", "--x:C="},
      {"COLOR: red", "color:T=#ff0000"},
      {"COLOR: rouge", "COLOR:C=rouge"},
      {"unknown-prop: 1px", "unknown-prop:C=1px"},
      {"-webkit-box-shadow: none", "-webkit-box-shadow:C=none"},
      {"-webkit-mask-composite: xor", "-webkit-mask-composite:T=xor"},
      {"color: var(--a)", "color:U=var(--a)"},
      {"Color: rgb(var(--r) 0 0)", "color:U=rgb(var(--r) 0 0)"},
      {"width: calc(1px + var(--x, 2px))", "width:U=calc(1px + var(--x, 2px))"},
      {"padding-top: env(safe-area-inset-top, 0)", "padding-top:U=env(safe-area-inset-top, 0)"},
      {"color: var(a)", "color:C=var(a)"},
      {"margin: inherit", "margin:U=inherit"},
      {"margin: var(--a) inherit", "margin:U=var(--a) inherit"},
      {"margin: f(inherit)", "margin:C=f(inherit)"},
      {"all: unset", "all:U=unset"},
      {"color: Revert-Layer", "color:U=Revert-Layer"},
      {"--custom: var(--a)", "--custom:C=var(--a)"},
      {"column-count: var(--n)", "column-count:C=var(--n)"},
  };
  for (const auto& c : cases) {
    const auto block = parse_declaration_list(c.text);
    // An assertion that stops the test, because the next lines dereference the block and index its
    // first declaration.
    ASSERT_TRUE(block.ok()) << c.text;
    ASSERT_EQ(block->normal.size(), 1u) << c.text;
    EXPECT_EQ(dump(block->normal[0]), c.want) << c.text;
  }
  // The dump does not show the is_dashed flag, so it is checked directly, along with the spelling
  // that name() returns.
  const auto b = parse_declaration_list("--Brand: x");
  const auto& custom = std::get<CustomDeclaration>(b->normal[0].value);
  EXPECT_TRUE(custom.is_dashed);
  EXPECT_EQ(b->normal[0].name(), "--Brand");
  const auto u = parse_declaration_list("MARGIN-TOP: inherit");
  EXPECT_EQ(u->normal[0].name(), "margin-top");
}

// A CSS-wide keyword must stand alone: mixed with other tokens the declaration is invalid and applies nothing, so
// the earlier declaration stays the one in force (normal and !important alike).
TEST(Declaration, CssWideKeywordMixedWithOtherTokensIsDropped) {
  // Two neighbours in the table above mark the limits of this rule: "margin: var(--a) inherit" is
  // kept because of its var(), and "margin: f(inherit)" because the keyword is inside a function.
  for (const char* value : {"inherit 5px", "auto / inherit", "unset inherit", "0 INHERIT", "revert-layer red",
                            "1px solid initial", "revert, 1px"}) {
    // Each value is tried as a normal and as an important declaration, each time after a good one
    // of the same property. If the bad one were kept, it would show as an extra entry in the dump.
    const std::string text = std::string("margin: 1px; margin: ") + value + "; width: 2px !important; width: " +
                             value + " !important";
    const auto block = parse_declaration_list(text);
    ASSERT_TRUE(block.ok()) << text;
    EXPECT_EQ(dump(*block), "margin:T=1px; !width:T=2px") << text;
  }
}

TEST(Declaration, StyleAttribute) {
  // Covers stray semicolons, the case of the important mark and a space after its "!".
  auto b = parse_declaration_list("color: red;; width: 10px !IMPORTANT ; color: blue; height: 1px ! important");
  ASSERT_TRUE(b.ok());
  // Both colours remain in source order: the parser does not merge repeated properties. The
  // important ones are held in a list of their own, which the dump prints last.
  EXPECT_EQ(dump(*b), "color:T=#ff0000; color:T=#0000ff; !width:T=10px; !height:T=1px");
  // Empty text is a valid, empty block and not a rejection.
  EXPECT_TRUE(parse_declaration_list("").ok());
  EXPECT_TRUE(parse_declaration_list("  ;  ").ok());
  EXPECT_TRUE(parse_declaration_list("")->empty());
  // A custom property may hold a {} block; strings and blocks cut off by the end of the text are closed by it.
  EXPECT_EQ(dump(*parse_declaration_list("--x: {a: b}; content: 'open")), "--x:C={a: b}; content:C=\"open\"");
  EXPECT_EQ(dump(*parse_declaration_list("x: f(a [b")), "x:C=f(a [b])");

  // One bad item rejects the whole text, even after a good declaration, as "color: red; 12px"
  // shows. A stray closer, a newline in a string and a quote in an unquoted url all count as
  // broken tokens.
  struct Case {
    const char* text;
    RejectReason why;
  } rejected[] = {
      {"color red", RejectReason::InvalidDeclaration},
      {"color: red; 12px", RejectReason::InvalidDeclaration},
      {"a { color: red }", RejectReason::InvalidDeclaration},
      {"@media print { }", RejectReason::RuleNotAllowed},
      {"content: 'x\n", RejectReason::BrokenToken},
      {"width: 10px)", RejectReason::BrokenToken},
      {"background: url(a\"b)", RejectReason::BrokenToken},
      {"*zoom: 1", RejectReason::InvalidDeclaration},
      {"color: {red}", RejectReason::InvalidDeclaration},
      {"@import 'a.css';", RejectReason::RuleNotAllowed},
  };
  for (const auto& c : rejected) {
    const auto r = parse_declaration_list(c.text);
    // Must stop on failure, since the rejection is read next.
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.rejection().reason, c.why) << c.text;
  }
}

// One long value holds the item kinds in a row, and the checks below walk through them in the same
// order. A new token in the text needs its check at the matching place.
TEST(Declaration, TokenItems) {
  const auto b = parse_declaration_list(
      "x: Red 50% +3 2.0 #abc #header url(a.png) url( \"b c\" ) var(--V ,  1px 2px ) var(--e,) env(x 1 2, 3) "
      "Rgb(1 2 3) rgb(var(--r) 0 0) 12PX 3deg 2s 2x 2dppx 12Hz 1fr [a] (b) 'str' / , : !");
  ASSERT_TRUE(b.ok());
  const TokenList& t = *b->normal[0].tokens();
  // The pointers refer to items owned by b, which therefore has to stay alive until the end of the
  // test. Whitespace items are left out so that k counts visible tokens only.
  std::vector<const TokenItem*> items;
  for (const auto& i : t)
    if (!i.is_whitespace()) items.push_back(&i);
  // The last check on an item moves k on; where an item is checked twice, the first line leaves k
  // alone.
  std::size_t k = 0;
  EXPECT_EQ(items[k++]->get<IdentItem>()->text, "Red");
  // A percentage is held both as a fraction and, if written as an integer, as that integer: 50%
  // gives 0.5 and 50.
  EXPECT_FLOAT_EQ(items[k]->get<PercentageItem>()->unit_value, 0.5f);
  EXPECT_EQ(items[k++]->get<PercentageItem>()->int_value, 50);
  EXPECT_TRUE(items[k]->get<NumberItem>()->has_sign);
  EXPECT_EQ(items[k++]->get<NumberItem>()->int_value, 3);
  // 2.0 was written with a fraction, so it has no integer value even though it is whole.
  EXPECT_FALSE(items[k++]->get<NumberItem>()->int_value.has_value());
  // The three digits are doubled, #abc to #aabbcc, and the item is a colour; #header is not a hex
  // colour and stays a hash.
  EXPECT_EQ(*items[k++]->get<ColorItem>()->color.rgba8(), (Rgba8{0xaa, 0xbb, 0xcc, 255}));
  EXPECT_TRUE(items[k++]->get<HashItem>()->is_id);
  EXPECT_EQ(items[k++]->get<UrlItem>()->url, "a.png");
  EXPECT_EQ(items[k++]->get<UrlItem>()->url, "b c");
  const VarItem* v = items[k++]->get<VarItem>();
  ASSERT_TRUE(v && v->fallback);
  EXPECT_EQ(v->name, "--V");
  // Whitespace around the fallback is dropped, while the space between its tokens is kept.
  EXPECT_EQ(to_css(*v->fallback), "1px 2px");
  const VarItem* e = items[k++]->get<VarItem>();
  ASSERT_TRUE(e && e->fallback);
  // The comma alone makes a fallback: var(--e,) has an empty one, which differs from having none.
  EXPECT_TRUE(e->fallback->empty());
  const EnvItem* env = items[k++]->get<EnvItem>();
  ASSERT_TRUE(env);
  EXPECT_EQ(env->indices, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(*items[k++]->get<ColorItem>()->color.rgba8(), (Rgba8{1, 2, 3, 255}));
  // With a var() among its arguments the colour cannot be worked out yet, so it stays a function,
  // unlike the rgb before it.
  EXPECT_EQ(items[k++]->get<FunctionItem>()->name, "rgb");
  EXPECT_EQ(items[k++]->get<LengthItem>()->length, (Length{12, LengthUnit::Px}));
  EXPECT_EQ(items[k++]->get<AngleItem>()->unit, AngleUnit::Deg);
  EXPECT_EQ(items[k++]->get<TimeItem>()->unit, TimeUnit::S);
  EXPECT_EQ(items[k++]->get<ResolutionItem>()->unit, ResolutionUnit::X);
  EXPECT_EQ(items[k++]->get<ResolutionItem>()->unit, ResolutionUnit::Dppx);
  // Units without an item type of their own keep their text in a general dimension.
  EXPECT_EQ(items[k++]->get<DimensionItem>()->unit, "Hz");
  EXPECT_EQ(items[k++]->get<DimensionItem>()->unit, "fr");
  EXPECT_EQ(items[k++]->get<PunctItem>()->kind, Punct::OpenSquare);
  EXPECT_EQ(items[k++]->get<IdentItem>()->text, "a");
  EXPECT_EQ(items[k++]->get<PunctItem>()->kind, Punct::CloseSquare);
  EXPECT_EQ(items[k++]->get<PunctItem>()->kind, Punct::OpenParen);
  // Passes over the identifier b between the parentheses.
  ++k;
  EXPECT_EQ(items[k++]->get<PunctItem>()->kind, Punct::CloseParen);
  EXPECT_EQ(items[k++]->get<StringItem>()->value, "str");
  EXPECT_EQ(items[k++]->get<DelimItem>()->code_point, U'/');
  EXPECT_EQ(items[k++]->get<PunctItem>()->kind, Punct::Comma);
  EXPECT_EQ(items[k++]->get<PunctItem>()->kind, Punct::Colon);
  EXPECT_EQ(items[k++]->get<DelimItem>()->code_point, U'!');
  // Fails if the parser produced more items than were checked.
  EXPECT_EQ(k, items.size());
}

TEST(Declaration, BlockTextReadsBackEqual) {
  const char* texts[] = {
      "color: red; margin: 0 auto !important; --x: { a: b }; --y:",
      "content: \"a\\\"b\\\\c\\A d\"; quotes: '\\201C' '\\201D'",
      "x: +5 -0 1.0 1e3 .5 -1.25e-3 50.0% +2% -0% 33.3% 12.5px 1E3PX 0.0001em",
      // Integer values past 32 bits saturate; the text keeps the value as the float holds it.
      "x: 3000000000 -3000000000 16777217 2147483648 3000000000% 10000000000000000000000000000000000000000",
      "x: a/**/b 1/**/2 a/**/-b #a/**/b 1/**/% .//**/* @x/**/y -/**/1 1 / 2",
      "x: url(\"a b\") url(c) f(g(h(1, 2))) var(--a, var(--b,)) env(e 1, 2)",
      "x: \\31 23 \\- -\\- caf\\E9 a\\,b \\\n b",
      "x: #abc #header #1x #-a rgb(1 2 3 / 50%) lab(50 20 30) color-mix(in srgb, currentcolor, red)",
      "x: 1e3fr 2\\65 3 3Hz 5\\%",
      "font: 12px/1.5 \"Helvetica Neue\", sans-serif !important; width: calc(100% - 2 * var(--gap))",
      "x: ~= |= ^= $= *= || <!-- --> ; --y: @media [a] (b) {c}",
      "x: \\--> \\-\\->",  // the identifier "--" before ">", which must not read back as "-->"
  };
  for (const char* text : texts) {
    const auto a = parse_declaration_list(text);
    // The rejection message is only evaluated when the assertion fails, so it is not asked of a
    // good result.
    ASSERT_TRUE(a.ok()) << text << ": " << a.rejection().message();
    const std::string css = to_css(*a);
    const auto b = parse_declaration_list(css);
    ASSERT_TRUE(b.ok()) << css;
    EXPECT_EQ(*b, *a) << text << "\n  wrote: " << css << "\n  read:  " << to_css(*b);
  }
}

TEST(Declaration, SerializedText) {
  const auto b = parse_declaration_list("COLOR : red ; --Brand: #F00 !important; z-index: +3; x: 50.0%");
  ASSERT_TRUE(b.ok());
  // Normal declarations are written before important ones, so --Brand moves from second to last
  // place. The typed z-index loses its plus sign, while the percentage of an unknown property
  // keeps its written 50.0.
  EXPECT_EQ(to_css(*b), "color: #ff0000; z-index: 3; x: 50.0%; --Brand: #ff0000 !important;");
  // Negative zero keeps its sign as a number or percentage but not as a length. An empty custom
  // value is written as nothing after the colon.
  EXPECT_EQ(to_css(*parse_declaration_list("--e:;x: -0 -0.0 -0% -0.0% -0px")), "--e:; x: -0 -0.0 -0% -0.0% 0px;");
  EXPECT_EQ(to_css(DeclarationBlock{}), "");
}

}  // namespace
