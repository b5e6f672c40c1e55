// The CSS layer's typed list values turned into list-marker values.
#include <gtest/gtest.h>

#include "style/values/value_list_style.h"

namespace vellumdex::style {
namespace {

using M = ListStyleTypeMode;

// Takes the same two steps as a style sheet value: the CSS parser first, then the conversion. A
// text the parser refuses is reported with its wording and gives a default spec, so the remaining
// cases still run.
ListStyleTypeSpec type_of(std::string_view text) {
  std::optional<css::ListStyleType> parsed = css::parse_list_style_type(text);
  EXPECT_TRUE(parsed) << text;
  return parsed ? list_style_type_mode_from_css(*parsed) : ListStyleTypeSpec{};
}

TEST(ListStyleTypeValue, Keywords) {
  struct Case {
    std::string_view text;
    M mode;
  };
  // Several names may share one mode: khmer and cambodian both give Cambodian, and lower-latin
  // gives LowerAlpha. CJK-Ideographic shows that letter case does not matter.
  const Case cases[] = {
      {"none", M::None},           {"disc", M::Disc},
      {"decimal-leading-zero", M::DecimalLeadingZero}, {"khmer", M::Cambodian},
      {"cambodian", M::Cambodian}, {"lower-latin", M::LowerAlpha},
      {"upper-latin", M::UpperAlpha}, {"upper-armenian", M::Armenian},
      {"ethiopic-numeric", M::EthiopicNumeric}, {"trad-chinese-formal", M::TradChineseFormal},
      {"CJK-Ideographic", M::TradChineseInformal},
  };
  // The whole spec is compared, so a keyword must also leave the text and the symbols empty.
  for (const Case& c : cases) EXPECT_EQ(type_of(c.text), (ListStyleTypeSpec{c.mode, std::nullopt, std::nullopt})) << c.text;
  // Every predefined style of the parser maps to a mode of its own kind (never auto or a custom mode).
  for (size_t i = 0; i < css::kPredefinedCounterStyleCount; ++i) {
    // The cast relies on the enum values running from 0 up to the count without gaps.
    const auto style = static_cast<css::PredefinedCounterStyle>(i);
    // Going through the printed name checks that the parser reads back each name that
    // counter_style_name gives.
    const M mode = type_of(css::counter_style_name(style)).mode;
    // The comparison depends on the order of the enum: predefined modes stand before CustomString.
    // One added after it would fail here.
    EXPECT_TRUE(mode != M::Auto && mode < M::CustomString) << css::counter_style_name(style);
  }
}

TEST(ListStyleTypeValue, StringsNamesAndSymbols) {
  // The quotes are removed, but the space inside them stays part of the marker.
  EXPECT_EQ(type_of("\"\u2192 \""), (ListStyleTypeSpec{M::CustomString, "\u2192 ", std::nullopt}));
  EXPECT_EQ(type_of("my-style"), (ListStyleTypeSpec{M::CustomCounterStyleName, "my-style", std::nullopt}));
  // A counting system needs two symbols (the parser refuses symbols(numeric "*"), a counter-style rule may not).
  css::ListStyleType numeric_one;
  // Filled in by hand, because no text can bring this value through the parser.
  numeric_one.kind = css::ListStyleType::Kind::Symbols;
  numeric_one.symbols_type = css::SymbolsType::Numeric;
  numeric_one.symbols = {css::CounterSymbol{false, "*", {}}};
  EXPECT_EQ(list_style_type_mode_from_css(numeric_one).mode, M::Auto);
  // A cyclic system simply repeats its symbols, so one is enough, unlike the numeric case above.
  const ListStyleTypeSpec cyclic = type_of("symbols(cyclic \"*\")");
  ASSERT_EQ(cyclic.mode, M::AnonymousSymbols);
  // The lines below dereference symbols, so the test has to stop here if it is empty.
  ASSERT_TRUE(cyclic.symbols);
  EXPECT_EQ(cyclic.symbols->system, AnonymousListStyleSymbolsSystem::Cyclic);
  EXPECT_EQ(cyclic.symbols->symbols, std::vector<std::string>{"*"});
  // The text names neither a suffix nor a start; the conversion fills in a space and 1.
  EXPECT_EQ(cyclic.symbols->suffix, " ");
  EXPECT_EQ(cyclic.symbols->fixed_start, 1);
  EXPECT_EQ(type_of("symbols(alphabetic 'a' 'b')").mode, M::AnonymousSymbols);
  EXPECT_EQ(type_of("symbols(cyclic url(a.png))").mode, M::Auto);
}

TEST(ListStyleImageValue, Kinds) {
  auto image_of = [](std::string_view text) {
    // A refused text also returns None below, so this check is what tells it apart from an image
    // that converts to None.
    std::optional<css::Image> parsed = css::parse_image(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? list_style_image_spec_from_css(*parsed) : ListStyleImageSpec::None();
  };
  EXPECT_EQ(list_style_image_spec_from_css(css::Image{}), ListStyleImageSpec::None());
  EXPECT_EQ(image_of("url(a.png)"), ListStyleImageSpec::Url("a.png"));
  const ListStyleImageSpec g = image_of("linear-gradient(red, blue)");
  EXPECT_EQ(g.kind, ListStyleImageSpec::Kind::Gradient);
  // Only the function name is looked for, which leaves the way colours are written out free to
  // change.
  EXPECT_NE(g.text.find("linear-gradient("), std::string::npos);
  // A gradient is held both as text and as a parsed paint, and the paint is read next.
  ASSERT_TRUE(g.paint);
  EXPECT_TRUE(std::holds_alternative<flowable::BackgroundPaint::LinearGradient>(g.paint->value));
  // Repeating gradients have no kind of their own.
  EXPECT_EQ(image_of("repeating-radial-gradient(red, blue 10px)").kind, ListStyleImageSpec::Kind::Gradient);
  // An image set names no gradient function: no image.
  EXPECT_EQ(image_of("image-set(url(a.png) 1x)"), ListStyleImageSpec::None());
}

}  // namespace
}  // namespace vellumdex::style
