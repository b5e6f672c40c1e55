// The tokenizer's own contract beyond the conformance data: input normalization, positions, block matching.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "css/limits.h"
#include "css/text_input.h"
#include "css/tokenizer.h"

using namespace vellumdex::css;

namespace {

TEST(TextInput, Normalization) {
  struct Case {
    std::string in;
    std::string want;
  } cases[] = {
      {"a\r\nb\rc\fd", "a\nb\nc\nd"},
      {std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},
      {"\xEF\xBB\xBF" "a", "a"},
      {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},  // only a leading mark is dropped
      {"\xC3\xA9", "\xC3\xA9"},
      // Each maximal invalid subpart is one U+FFFD: a lone continuation byte, a truncated sequence, an encoded
      // surrogate (ED A0 80 is three subparts), an overlong form.
      {"a\x80" "b", "a\xEF\xBF\xBD" "b"},
      {"\xE2\x82", "\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    const auto out = normalize_css_text(c.in);
    EXPECT_EQ(out.value_or(c.in), c.want);
  }
  EXPECT_FALSE(normalize_css_text("plain ascii text, no change").has_value());
  EXPECT_FALSE(normalize_css_text("caf\xC3\xA9 \xE2\x82\xAC").has_value());
}

TEST(Tokenizer, PositionsAndWhitespaceRuns) {
  const TokenStream ts = tokenize("a /* x */ b\n  c/**/d");
  ASSERT_EQ(ts.size(), 6u);  // a, ws, b, ws, c, d: comments vanish, whitespace around a comment is one run
  EXPECT_EQ(ts[0].value, "a");
  EXPECT_EQ(ts[1].type, TokenType::Whitespace);
  EXPECT_EQ(ts[2].offset, 10u);
  EXPECT_EQ(ts[3].type, TokenType::Whitespace);
  EXPECT_EQ(ts[4].value, "c");
  EXPECT_EQ(ts[5].value, "d");
  std::uint32_t line = 0, column = 0;
  ts.line_column(ts[5].offset, line, column);
  EXPECT_EQ(line, 2u);
  EXPECT_EQ(column, 8u);
  EXPECT_EQ(ts.text_of({2, 6}), "b\n  c/**/d");
}

TEST(Tokenizer, BlocksKnowTheirEnds) {
  const TokenStream ts = tokenize("f(a [b) ] c) {");
  // f( a ws [ b ) ws ] ws c ) ws {
  ASSERT_EQ(ts[0].type, TokenType::Function);
  EXPECT_EQ(ts[ts[0].aux].type, TokenType::CloseParen);
  EXPECT_EQ(ts[0].aux, 10u);
  EXPECT_EQ(ts[3].type, TokenType::OpenSquare);
  EXPECT_EQ(ts[ts[3].aux].type, TokenType::CloseSquare);
  EXPECT_EQ(ts[5].aux, kNoToken);  // the ")" inside [ ] closes nothing
  EXPECT_FALSE(ts.closed(12));      // "{" closed by the end of the input
  EXPECT_EQ(ts.next(0, ts.size()), 11u);
}

TEST(Tokenizer, TooDeepIsFlaggedNotRecursed) {
  std::string deep(kMaxBlockDepth + 1, '(');
  EXPECT_TRUE(tokenize(deep).too_deep());
  EXPECT_FALSE(tokenize(std::string(kMaxBlockDepth, '(')).too_deep());
  // Closed groups do not add up.
  std::string flat;
  for (std::uint32_t i = 0; i < 10 * kMaxBlockDepth; ++i) flat += "()";
  EXPECT_FALSE(tokenize(flat).too_deep());
  // url("...") is how a URL token is written back: at the deepest level it passes, blocks inside it do not.
  const std::string limit(kMaxBlockDepth, '(');
  EXPECT_FALSE(tokenize(limit + "url(\"a b\")").too_deep());
  EXPECT_TRUE(tokenize(limit + "url(\"a\" (b))").too_deep());
  EXPECT_TRUE(tokenize(limit + "f(\"a\")").too_deep());
}

TEST(Tokenizer, TooLargeIsRefusedUnread) {
  const std::string huge(kMaxInputBytes + 1, ' ');
  const TokenStream ts = tokenize(huge);
  EXPECT_TRUE(ts.too_large());
  EXPECT_EQ(ts.size(), 0u);
}

TEST(Tokenizer, NumbersAndFlags) {
  const TokenStream ts = tokenize("+12 -.5e-3 1e400 -1e400 1e-400 99999999999999999999 1.0");
  std::vector<const Token*> nums;
  for (const Token& t : ts.tokens())
    if (t.type == TokenType::Number) nums.push_back(&t);
  ASSERT_EQ(nums.size(), 7u);
  EXPECT_TRUE(nums[0]->flags & kHasSign);
  EXPECT_TRUE(nums[0]->integer_type());
  EXPECT_EQ(nums[0]->number, 12.0);
  EXPECT_DOUBLE_EQ(nums[1]->number, -0.0005);
  EXPECT_FALSE(nums[1]->integer_type());
  EXPECT_TRUE(std::isfinite(nums[2]->number));
  EXPECT_GT(nums[2]->number, 1e300);
  EXPECT_LT(nums[3]->number, -1e300);
  EXPECT_EQ(nums[4]->number, 0.0);
  EXPECT_EQ(nums[5]->number, 1e20);
  EXPECT_TRUE(nums[5]->integer_type());
  EXPECT_FALSE(nums[6]->integer_type());
  EXPECT_EQ(ts.number_text(*nums[1]), "-.5e-3");
}

}  // namespace
