// The value text splitters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "style/values/value_split.h"

namespace vellumdex::style {
namespace {

using Pieces = std::vector<std::string>;

TEST(SplitArgs, KeepsGroupsAndStringsWhole) {
  EXPECT_EQ(split_args("x, (y, z), 'u,v'"), (Pieces{"x", "(y, z)", "'u,v'"}));
  // Empty arguments vanish here, so a piece's index need not be its argument position.
  // split_top_level_delimited keeps the gap for the same text.
  EXPECT_EQ(split_args("a,,b"), (Pieces{"a", "b"}));
  EXPECT_EQ(split_args(""), Pieces{});
  EXPECT_EQ(split_args(" \t "), Pieces{});
  // A stray closing parenthesis neither goes below depth 0 nor blocks the next comma.
  EXPECT_EQ(split_args("x)y,z"), (Pieces{"x)y", "z"}));
  // An escaped quote does not close the string; the comma inside stays.
  EXPECT_EQ(split_args(R"("a\",b", z)"), (Pieces{R"("a\",b")", "z"}));
  // An unclosed string swallows every later comma.
  EXPECT_EQ(split_args("a, 'b, c, d"), (Pieces{"a", "'b, c, d"}));
  // Outside strings a backslash is ordinary.
  EXPECT_EQ(split_args(R"(a\,b)"), (Pieces{"a\\", "b"}));
}

// Leading and inner empty pieces are kept, but an empty piece after the last delimiter is not:
// ",a" gives two pieces, and "a,b," also gives two, not three.
TEST(SplitDelimited, KeepsEmptyPiecesBetweenDelimiters) {
  EXPECT_EQ(split_top_level_delimited("a,,b", ','), (Pieces{"a", "", "b"}));
  EXPECT_EQ(split_top_level_delimited(",a", ','), (Pieces{"", "a"}));
  EXPECT_EQ(split_top_level_delimited("a,b,", ','), (Pieces{"a", "b"}));
  EXPECT_EQ(split_top_level_delimited("f(a,b),c", ','), (Pieces{"f(a,b)", "c"}));
}

TEST(SplitWhitespace, SeparatorsDifferByFunction) {
  const std::string nbsp_vt = "a\u00a0b\vc";
  // ASCII separators only, but Unicode trimming of the pieces.
  EXPECT_EQ(split_top_level_whitespace(nbsp_vt), (Pieces{nbsp_vt}));
  // The no-break space and the vertical tab do not separate pieces here, but they are trimmed from
  // the ends: the only split is at the plain space, and then x and y lose their neighbours.
  EXPECT_EQ(split_top_level_whitespace("\u00a0x y\v"), (Pieces{"x", "y"}));
  EXPECT_EQ(split_ws_preserve_parens(nbsp_vt), (Pieces{"a", "b", "c"}));
  EXPECT_EQ(split_top_level_whitespace_tokens(nbsp_vt), (Pieces{"a", "b", "c"}));
  EXPECT_EQ(split_ws_preserve_parens("calc(1px + 2px)  x"), (Pieces{"calc(1px + 2px)", "x"}));
  // This splitter groups square brackets as well as parentheses, so "[x y]" stays one piece.
  EXPECT_EQ(split_top_level_whitespace_tokens("[x y] repeat(2, 1fr) z"), (Pieces{"[x y]", "repeat(2, 1fr)", "z"}));
  // Brackets are ordinary characters for the other splitters.
  EXPECT_EQ(split_ws_preserve_parens("[x y]"), (Pieces{"[x", "y]"}));
}

TEST(SplitSlash, FirstTopLevelSlashOnly) {
  using P = std::pair<std::string_view, std::string_view>;
  // The rest after the first slash is returned unsplit, so "2 / 3" still holds a slash that a
  // caller has to deal with.
  EXPECT_EQ(split_top_level_slash_once("1 / 2 / 3"), (P{"1", "2 / 3"}));
  // An empty side gives the same nullopt as a text without a slash, so the result cannot tell the
  // two cases apart.
  EXPECT_EQ(split_top_level_slash_once("/ 2"), std::nullopt);
  EXPECT_EQ(split_top_level_slash_once("1 /"), std::nullopt);
  EXPECT_EQ(split_top_level_slash_once("a"), std::nullopt);
  EXPECT_EQ(split_top_level_slash_once("f(1/2) [a/b] / c"), (P{"f(1/2) [a/b]", "c"}));
}

TEST(ExtractFunctionArgs, FindsTheCallAnywhere) {
  EXPECT_EQ(extract_function_args("Linear-Gradient( red , blue )", "linear-gradient("), "red , blue");
  // The name is found as a substring, so the repeating form matches the plain name too. A caller
  // that treats them differently must test for the longer name first.
  EXPECT_EQ(extract_function_args("repeating-linear-gradient(a)", "linear-gradient("), "a");
  EXPECT_EQ(extract_function_args("calc()", "calc("), "");
  // The inner parenthesis takes the only closing one, so the call itself never closes and there is
  // no result. In the next check the last parenthesis closes it. Empty arguments, by contrast,
  // give an empty string, not nullopt.
  EXPECT_EQ(extract_function_args("calc((1px + 2px) * 3", "calc("), std::nullopt);
  EXPECT_EQ(extract_function_args("calc((1px + 2px) * 3)", "calc("), "(1px + 2px) * 3");
  EXPECT_EQ(extract_function_args("rgb(1 2 3)", "calc("), std::nullopt);
}

TEST(CssStrings, LiteralAndQuotedTest) {
  const auto lit = parse_css_string_literal("  'a\\'b' rest");
  ASSERT_TRUE(lit);
  // The escaping backslash is removed from the content, and the remainder keeps its leading space.
  EXPECT_EQ(lit->first, "a'b");
  EXPECT_EQ(lit->second, " rest");
  EXPECT_EQ(parse_css_string_literal("'abc"), std::nullopt);
  EXPECT_EQ(parse_css_string_literal("'"), std::nullopt);
  EXPECT_EQ(parse_css_string_literal("abc"), std::nullopt);
  EXPECT_FALSE(is_quoted_css_string("\"x'"));
  EXPECT_TRUE(is_quoted_css_string(" '' "));
  // One quote character cannot serve as both opening and closing quote, so the length matters as
  // well as the two ends.
  EXPECT_FALSE(is_quoted_css_string("'"));
}

}  // namespace
}  // namespace vellumdex::style
