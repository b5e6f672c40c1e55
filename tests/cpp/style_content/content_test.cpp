// content, quotes and the counter properties read from token lists.
#include <gtest/gtest.h>

#include "css/declaration.h"
#include "style/values/value_content.h"

namespace vellumdex::style {
namespace {

using M = ListStyleTypeMode;

// The token list of one declaration value as the CSS parser keeps it.
css::TokenList tokens_of(const std::string& declaration) {
  // The text is a whole declaration such as "quotes: none", so each caller puts the property name
  // in front of its value.
  auto block = css::parse_declaration_list(declaration);
  EXPECT_TRUE(block.ok()) << declaration;
  // EXPECT_TRUE does not stop the function, so this guard is what keeps a failed parse or an empty
  // block from being read. The caller then works on an empty token list.
  if (!block.ok() || block->normal.empty() || !block->normal[0].tokens()) return {};
  // Returned as a copy, because the block that owns the tokens ends with this function.
  return *block->normal[0].tokens();
}

std::optional<ContentSpec> content(const std::string& value) { return content_from_tokens(tokens_of("content: " + value)); }

// The expected part for counter(): a mode alone, with neither a custom text nor symbols.
ContentPart counter_part(std::string name, M mode) {
  return ContentPart{ContentPart::Counter{std::move(name), GeneratedCounterStyle{mode, std::nullopt, std::nullopt}}};
}

TEST(ContentValue, PartsAndKeywords) {
  // Neighbouring strings join into one Text, here "ab", whichever quote mark each uses.
  EXPECT_EQ(content("'a' \"b\""), ContentSpec::Text("ab"));
  // One counter is enough to turn the result into Parts, and the string before it then stays a
  // part of its own.
  EXPECT_EQ(content("'a' counter(x)"),
            ContentSpec::Parts({ContentPart{ContentPart::Text{"a"}}, counter_part("x", M::Decimal)}));
  EXPECT_EQ(content("'a' none"), ContentSpec::None());  // a keyword drops the parts before it
  EXPECT_EQ(content("normal"), ContentSpec::Normal());
  EXPECT_EQ(content("INHERIT"), ContentSpec::Inherit());
  // revert-layer is read as the initial value, while an unknown word such as foo refuses the whole
  // value.
  EXPECT_EQ(content("revert-layer"), ContentSpec::Initial());
  EXPECT_EQ(content("foo"), std::nullopt);
  EXPECT_EQ(content("url(a.png)"), std::nullopt);
  // The attribute name is lowercased, Data-X to data-x, and the quote keywords become parts in
  // written order.
  EXPECT_EQ(content("attr(Data-X) open-quote no-close-quote"),
            ContentSpec::Parts({ContentPart{ContentPart::Attr{"data-x"}}, ContentPart{ContentPart::Quote::OpenQuote},
                                ContentPart{ContentPart::Quote::NoCloseQuote}}));
  EXPECT_EQ(content("attr()"), std::nullopt);
}

TEST(ContentValue, CounterStyles) {
  struct Case {
    const char* value;
    std::optional<ContentSpec> expected;
  };
  // A style that cannot be read, such as 5, falls back to decimal, while none is kept as a mode.
  // The words inherit and none are refused as counter names. counters() needs a quoted separator:
  // it may be empty, but a bare dot or a missing one refuses the value.
  const Case cases[] = {
      {"counter(x, upper-roman)", ContentSpec::Parts({counter_part("x", M::UpperRoman)})},
      {"counter(x, none)", ContentSpec::Parts({counter_part("x", M::None)})},
      {"counter(x, 5)", ContentSpec::Parts({counter_part("x", M::Decimal)})},
      {"counter(x, lower-latin)", ContentSpec::Parts({counter_part("x", M::LowerAlpha)})},
      {"counter(inherit)", std::nullopt},
      {"counter(none)", std::nullopt},
      {"counters(x, '.')",
       ContentSpec::Parts({ContentPart{ContentPart::Counters{"x", ".", GeneratedCounterStyle{}}}})},
      {"counters(x, \"a\\\"b\", lower-greek)",
       ContentSpec::Parts({ContentPart{ContentPart::Counters{"x", "a\"b", GeneratedCounterStyle{M::LowerGreek, {}, {}}}}})},
      {"counters(x, '')", ContentSpec::Parts({ContentPart{ContentPart::Counters{"x", "", GeneratedCounterStyle{}}}})},
      {"counters(x, .)", std::nullopt},
      {"counters(x)", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(content(c.value), c.expected) << c.value;

  // A string style and a custom counter-style name keep their text.
  EXPECT_EQ(generated_counter_style_from_raw("\"-> \""), (GeneratedCounterStyle{M::CustomString, "-> ", std::nullopt}));
  EXPECT_EQ(generated_counter_style_from_raw(" my-style "),
            (GeneratedCounterStyle{M::CustomCounterStyleName, "my-style", std::nullopt}));
  // Image symbols give no marker style (auto), which counters draw as decimal.
  EXPECT_EQ(generated_counter_style_from_raw("symbols(cyclic url(a.png))"), GeneratedCounterStyle{});
  // Blank text gives no style at all, which differs from the default style returned for image
  // symbols.
  EXPECT_EQ(generated_counter_style_from_raw("  "), std::nullopt);
}

TEST(QuotesValue, PairsAndKeywords) {
  auto quotes = [](const std::string& v) { return quotes_from_tokens(tokens_of("quotes: " + v)); };
  // Strings are taken two at a time, as an opening and a closing mark.
  EXPECT_EQ(quotes("'<' '>' '(' ')'"), QuotesSpec::Pairs({{"<", ">"}, {"(", ")"}}));
  // A last string without a partner is dropped, so three strings give one pair. A lone string
  // leaves no pair, and the value is refused.
  EXPECT_EQ(quotes("'<' '>' '('"), QuotesSpec::Pairs({{"<", ">"}}));
  EXPECT_EQ(quotes("'<'"), std::nullopt);
  EXPECT_EQ(quotes("'<' '>' auto"), QuotesSpec::Auto());
  // none is an explicit empty list of pairs, which must stay distinct from Auto.
  EXPECT_EQ(quotes("none"), QuotesSpec::Pairs({}));
  // quotes is an inherited property, so unset means inherit.
  EXPECT_EQ(quotes("unset"), QuotesSpec::Inherit());
  EXPECT_EQ(quotes("match-parent"), QuotesSpec::Inherit());
  EXPECT_EQ(quotes("initial"), QuotesSpec::Auto());
}

TEST(CounterValue, Mutations) {
  // dflt is the value of a name written without a number: with 1, "a b 2" gives a = 1 and b = 2.
  auto list = [](const std::string& v, int32_t dflt = 0) {
    return counter_mutations_from_tokens(tokens_of("counter-reset: " + v), dflt);
  };
  using V = std::vector<CounterMutation>;
  struct Case {
    std::string value;
    int32_t dflt;
    std::optional<V> expected;
  };
  // Numbers are clamped to the int32_t range, so 3000000000 becomes 2147483647. A whole value such
  // as 2.0 is accepted, but 2.5 refuses the list. reversed() lowercases its name while a plain
  // name keeps its case, and the last flag is true when reversed() has no number. An empty list
  // (none) is not the same as nullopt (inherit).
  const Case cases[] = {
      {"a 1 b", 0, V{{"a", 1}, {"b", 0}}},
      {"a b 2", 1, V{{"a", 1}, {"b", 2}}},
      {"Item -2, next", 0, V{{"Item", -2}, {"next", 0}}},
      {"a - 3", 0, V{{"a", -3}}},
      {"a 2.5", 0, std::nullopt},
      {"a 2.0", 0, V{{"a", 2}}},
      {"a 3000000000", 0, V{{"a", 2147483647}}},
      {"a -3000000000", 0, V{{"a", -2147483647 - 1}}},
      {"a -", 0, std::nullopt},
      {"reversed(List)", 0, V{{"list", 0, true, true}}},
      {"reversed(list) 4", 0, V{{"list", 4, true, false}}},
      {"reversed(none)", 0, std::nullopt},
      {"none", 0, V{}},
      {"INITIAL", 0, V{}},
      {"inherit", 0, std::nullopt},
      {"a 'x'", 0, std::nullopt},
      {"a 1 2", 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(list(c.value, c.dflt), c.expected) << c.value;

  // The last entry for a name wins and keeps its own place: "a 1" is dropped, so b comes before a.
  EXPECT_EQ(last_counter_reset_mutations(*list("a 1 b 2 a 3")), (V{{"b", 2}, {"a", 3}}));
  EXPECT_EQ(last_counter_reset_mutations(*list("A 1 a 2")), (V{{"A", 1}, {"a", 2}}));  // names compared exactly
}

}  // namespace
}  // namespace vellumdex::style
