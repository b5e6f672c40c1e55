// Token lists written back as CSS text for the engine's value grammars.
#include <gtest/gtest.h>

#include "css/declaration.h"
#include "css/token_list.h"
#include "style/values/token_serializer.h"

namespace vellumdex::style {
namespace {

using namespace vellumdex::css;

// Checks the serializer from two sides: on token lists put together by the small builders below,
// and on lists that the CSS parser produced from declaration text. Both go through text(), which
// leaves strings unquoted unless asked. The builder tests fix the spelling of each kind of token;
// the parser tests then show that the pieces fit together and that deferred text holding var() can
// be parsed and written again without change.
TokenItem ws() { return TokenItem{PunctItem{Punct::WhiteSpace}}; }
TokenItem punct(Punct p) { return TokenItem{PunctItem{p}}; }
TokenItem ident(std::string s) { return TokenItem{IdentItem{std::move(s)}}; }
TokenItem delim(char32_t c) { return TokenItem{DelimItem{c}}; }
TokenItem number(float v) { return TokenItem{NumberItem{v, std::nullopt, false}}; }
TokenItem length(float v, LengthUnit u) { return TokenItem{LengthItem{Length{v, u}}}; }
TokenItem color(CssColor c) { return TokenItem{ColorItem{std::move(c)}}; }

std::string text(const TokenList& list, bool quote = false) { return tokens_debug_string_with_options(list, quote); }

// The tokens of one declaration value as the CSS parser keeps them.
TokenList parsed_tokens(const std::string& declaration) {
  // Reads the first normal declaration only. A parse error fails the test here, but a missing
  // declaration or one without kept tokens just gives an empty list, which shows up as a mismatch
  // in the caller.
  auto block = parse_declaration_list(declaration);
  EXPECT_TRUE(block.ok()) << declaration;
  if (!block.ok() || block->normal.empty() || !block->normal[0].tokens()) return {};
  return *block->normal[0].tokens();
}

TEST(TokenSerializer, BorderShorthandPieces) {
  EXPECT_EQ(text({}), "");
  EXPECT_EQ(text({length(1, LengthUnit::Px), ws(), ident("solid"), ws(), color(Rgba8{255, 0, 0, 255})}),
            "0.750pt solid #ff0000");
}

TEST(TokenSerializer, Lengths) {
  struct Case {
    float value;
    LengthUnit unit;
    const char* expected;
  };
  // Absolute units are converted to points and written with three decimals: 12 px x 72 / 96 = 9,
  // 10 mm / 25.4 x 72 = 28.346, and 4 Q is 1 mm, so 2.835. Em and rem depend on a font size and
  // keep their number and unit. The vw and ch lengths are replaced by the word length, so their
  // value is lost in the text.
  const Case cases[] = {
      {12, LengthUnit::Px, "9.000pt"},       {1, LengthUnit::In, "72.000pt"},
      {2.54f, LengthUnit::Cm, "72.000pt"},   {10, LengthUnit::Mm, "28.346pt"},
      {4, LengthUnit::Q, "2.835pt"},         {10, LengthUnit::Pt, "10.000pt"},
      {1, LengthUnit::Pc, "12.000pt"},       {-3, LengthUnit::Px, "-2.250pt"},
      {1.5f, LengthUnit::Em, "1.5em"},       {2, LengthUnit::Rem, "2rem"},
      {5, LengthUnit::Vw, "length"},         {1, LengthUnit::Ch, "length"},
      {3e38f, LengthUnit::In, "0.000pt"},  // not finite in points: 0
  };
  for (const Case& c : cases) EXPECT_EQ(text({length(c.value, c.unit)}), c.expected) << c.expected;
}

TEST(TokenSerializer, Colours) {
  EXPECT_EQ(text({color(Rgba8{0x12, 0xab, 0xff, 255})}), "#12abff");
  // Alpha is laid over white: 0.5 x 0 + 0.5 = 0.5, x 255 = 127.5, rounded away from zero.
  EXPECT_EQ(text({color(FloatColor{ColorSpace::Srgb, 0, 0, 1, 0.5f})}), "#8080ff");
  EXPECT_EQ(text({color(Rgba8{0, 0, 0, 0})}), "#ffffff");  // transparent
  // Each channel and the alpha are clamped to 0..1 first: 1.5 becomes ff, -1 becomes 00, 0.2 x 255
  // = 51 is 33, and alpha 2 counts as opaque.
  EXPECT_EQ(text({color(FloatColor{ColorSpace::Srgb, 1.5f, -1, 0.2f, 2})}), "#ff0033");  // clamped
  // These colours have no fixed channels at this point, so just the word color is written.
  EXPECT_EQ(text({color(CurrentColor{})}), "color");
  EXPECT_EQ(text({color(SystemColor{"canvas"})}), "color");
}

TEST(TokenSerializer, NumbersAndOtherTokens) {
  EXPECT_EQ(text({number(1e3f)}), "1000");
  EXPECT_EQ(text({number(-0.25f)}), "-0.25");
  EXPECT_EQ(text({number(0.1f)}), "0.1");
  // Small and large numbers are written out in full, never with an exponent, and with no more
  // digits than the float needs: 0.1f gives 0.1.
  EXPECT_EQ(text({number(1.5e-7f)}), "0.00000015");
  EXPECT_EQ(text({number(123.456f)}), "123.456");
  EXPECT_EQ(text({number(-2.5e10f)}), "-25000000000");
  // Negative zero loses its sign.
  EXPECT_EQ(text({number(-0.0f)}), "0");
  EXPECT_EQ(text({TokenItem{NumberItem{2, 2, true}}}), "2");  // a written + is not kept
  EXPECT_EQ(text({TokenItem{PercentageItem{0.5f, 50, false}}}), "50%");
  EXPECT_EQ(text({TokenItem{DimensionItem{2, "fr"}}}), "2fr");
  EXPECT_EQ(text({TokenItem{HashItem{"x1", true}}}), "#x1");
  EXPECT_EQ(text({delim(U'/'), delim(U'\u00e9')}), "/\u00e9");
  EXPECT_EQ(text({ident("a"), punct(Punct::Comma), ws(), ident("b")}), "a, b");
  // Colon, semicolon and at-keyword tokens each become the word token, so a list holding them does
  // not read back.
  EXPECT_EQ(text({punct(Punct::Colon), punct(Punct::Semicolon), TokenItem{AtKeywordItem{"media"}}}),
            "tokentokentoken");
  EXPECT_EQ(text({TokenItem{AngleItem{90, AngleUnit::Deg}}, ws(), TokenItem{AngleItem{0.25f, AngleUnit::Turn}}, ws(),
                  TokenItem{AngleItem{100, AngleUnit::Grad}}}),
            "90deg 0.25turn 100grad");
  // Radians are converted to degrees, 180 / pi = 57.29578, while the other angle units stay as
  // written.
  EXPECT_EQ(text({TokenItem{AngleItem{1, AngleUnit::Rad}}}), "57.29578deg");
  // 3e38 x 57.3 does not fit in a float, so the value keeps its radian unit instead of becoming
  // infinite.
  EXPECT_EQ(text({TokenItem{AngleItem{3e38f, AngleUnit::Rad}}}), "300000000000000000000000000000000000000rad");
  EXPECT_EQ(text({TokenItem{TimeItem{200, TimeUnit::Ms}}, ws(), TokenItem{TimeItem{1.5f, TimeUnit::S}}}), "200ms 1.5s");
  // A dppx resolution is written with its short unit x.
  EXPECT_EQ(text({TokenItem{ResolutionItem{2, ResolutionUnit::Dppx}}, ws(),
                  TokenItem{ResolutionItem{96, ResolutionUnit::Dpi}}}),
            "2x 96dpi");
  EXPECT_EQ(text({TokenItem{UrlItem{"a b.png"}}}), "url(\"a b.png\")");
}

TEST(TokenSerializer, QuotedStrings) {
  const TokenList s = {TokenItem{StringItem{"a\tb\"c\\d\ne\rf\u00e9"}}};
  EXPECT_EQ(text(s, false), "a\tb\"c\\d\ne\rf\u00e9");
  // Quotes and backslashes get a backslash; tab, newline and carriage return become hex escapes 9,
  // a and d. The space after each ends the escape: without it the b after the tab and the e after
  // the newline, both hex digits, would be read as part of the number.
  EXPECT_EQ(text(s, true), "\"a\\9 b\\\"c\\\\d\\a e\\d f\u00e9\"");
}

TEST(TokenSerializer, VarEnvAndFunctions) {
  EXPECT_EQ(text({TokenItem{VarItem{"--Gap", std::nullopt}}}), "var(--Gap)");
  EXPECT_EQ(text({TokenItem{VarItem{"--a", TokenList{}}}}), "var(--a)");  // empty fallback: no comma
  // The fallback goes through the same serializer, so 2px becomes 1.500pt there too.
  EXPECT_EQ(text({TokenItem{VarItem{"--a", TokenList{length(2, LengthUnit::Px)}}}}), "var(--a, 1.500pt)");
  // The quote option is passed down into the fallback.
  EXPECT_EQ(text({TokenItem{VarItem{"--s", TokenList{TokenItem{StringItem{"x"}}}}}}, true), "var(--s, \"x\")");
  // Only the name of an env() reference is written; its index and its fallback are dropped.
  EXPECT_EQ(text({TokenItem{EnvItem{"safe-area-inset-top", {1}, TokenList{number(3)}}}}), "env(safe-area-inset-top)");
  EXPECT_EQ(text({TokenItem{FunctionItem{"rotate", {TokenItem{AngleItem{45, AngleUnit::Deg}}}}}}), "rotate(45deg)");
}

// A parenthesised group inside calc() keeps its brackets, so the text reads back as the same expression.
TEST(TokenSerializer, ParenthesisedGroupsKeepTheirBrackets) {
  // The parser's form is flat: brackets are ordinary punctuation tokens among the arguments, not a
  // nested node. Dropping them would change the result from (0.75 + 1.5) x 2 = 4.5 to 0.75 + 1.5 x
  // 2 = 3.75.
  const TokenList calc = {TokenItem{FunctionItem{
      "calc", {punct(Punct::OpenParen), length(1, LengthUnit::Px), ws(), delim(U'+'), ws(), length(2, LengthUnit::Px),
               punct(Punct::CloseParen), ws(), delim(U'*'), ws(), number(2)}}}};
  EXPECT_EQ(text(calc), "calc((0.750pt + 1.500pt) * 2)");
  EXPECT_EQ(text({punct(Punct::OpenSquare), ident("a"), punct(Punct::CloseSquare), punct(Punct::OpenCurly),
                  punct(Punct::CloseCurly)}),
            "[a]{}");

  // From the parser: the deferred text of a declaration holding var().
  const std::string deferred = text(parsed_tokens("width: calc((var(--a) + 2px) * 2)"));
  EXPECT_EQ(deferred, "calc((var(--a) + 1.500pt) * 2)");
  // Read back, it still holds the var() reference inside the group.
  const TokenList again = parsed_tokens("width: " + deferred);
  // The assertions stop the test before an index or pointer below is used on a list of another
  // shape.
  ASSERT_EQ(again.size(), 1u);
  const auto* fn = again[0].get<FunctionItem>();
  ASSERT_NE(fn, nullptr);
  ASSERT_GE(fn->args.size(), 3u);
  EXPECT_EQ(fn->args[0], punct(Punct::OpenParen));
  ASSERT_NE(fn->args[1].get<VarItem>(), nullptr);
  EXPECT_EQ(fn->args[1].get<VarItem>()->name, "--a");
  // A second pass changes nothing, since the lengths are already in points.
  EXPECT_EQ(text(again), deferred);
}

TEST(TokenSerializer, ParsedDeclarationValues) {
  // Bytes with alpha: 0.5 is stored as 128 / 255.
  EXPECT_EQ(text(parsed_tokens("--shadow: 1px 2px 3px rgba(0, 0, 0, 0.5)")), "0.750pt 1.500pt 2.250pt #7f7f7f");
  // A colour function with a var() inside cannot become a colour yet, so it stays a function and
  // its zeros remain plain numbers.
  EXPECT_EQ(text(parsed_tokens("color: rgb(var(--r), 0, 0)")), "rgb(var(--r), 0, 0)");
  EXPECT_EQ(text(parsed_tokens("font-family: var(--f, \"A B\", serif)"), true), "var(--f, \"A B\", serif)");
  EXPECT_EQ(text(parsed_tokens("margin: var(--m) 10%")), "var(--m) 10%");
}

}  // namespace
}  // namespace vellumdex::style
