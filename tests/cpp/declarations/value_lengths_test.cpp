// Lengths from value text and from the CSS layer's typed length-percentages and calc() trees.
#include <gtest/gtest.h>

#include <string>

#include "css/length.h"
#include "style/style_delta_dump.h"
#include "style/values/value_lengths.h"

namespace vellumdex::style {
namespace {

using flowable::CalcLength;

// A length as the dump prints it, or "nothing".
std::string text_of(const std::optional<LengthSpec>& l) {
  if (!l) return "nothing";
  StyleDelta d;
  d.set_width(*l);
  std::string s = dump_style_delta(d);  // "width: <value>\n"
  return s.substr(7, s.size() - 8);
}

std::string from_string(std::string_view t) { return text_of(length_spec_from_string(t)); }

std::string from_typed(std::string_view t) {
  const auto lp = css::parse_length_percentage(t);
  if (!lp) return "unparsed";
  return text_of(length_spec_from_lp(*lp));
}

TEST(LengthFromString, ParserThenFallback) {
  const std::pair<const char*, const char*> cases[] = {
      {"12", "9.000pt"},          // a bare number counts as CSS pixels
      {"0", "0.000pt"},
      {"12 px", "9.000pt"},       // the parser refuses the space; the fallback reads it
      {"50 %", "percent(0.5)"},
      {"2ex", "nothing"},         // read by the parser, unit refused, no fallback
      {"12PX", "9.000pt"},        // parser units are case-insensitive
      {"12 PX", "nothing"},       // fallback suffixes are not
      {"1in", "72.000pt"},
      {"3pc", "36.000pt"},
      {"10q", "7.087pt"},
      {"1cm", "28.346pt"},
      {"12pt", "12.000pt"},
      {"2 em", "em(2.0)"},
      {"1.5 rem", "rem(1.5)"},
      {"2rem", "rem(2.0)"},
      {"  ", "nothing"},
      {"x", "nothing"},
      {"px", "nothing"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(from_string(in), want) << in;
}

TEST(LengthFromCalc, ReducesToFourParts) {
  const std::pair<const char*, const char*> cases[] = {
      {"calc(10px + 2em)", "calc(7.500pt, 0.0, 2.0, 0.0)"},
      {"calc(2em + 0px)", "em(2.0)"},
      {"calc(100% - 0px)", "percent(1.0)"},
      {"calc(2 * 3px)", "4.500pt"},
      {"calc(10px - 10px)", "0.000pt"},
      {"min(10px, 5px)", "3.750pt"},
      {"max(10%, 20%)", "percent(0.2)"},
      {"min(calc(10px + 50%), calc(20px + 50%))", "calc(7.500pt, 0.5, 0.0, 0.0)"},
      {"min(10px, 2em)", "nothing"},
      {"min(0%, 1em)", "nothing"},
      {"clamp(10px, 50%, 100px)", "nothing"},
      {"clamp(10%, 5%, 90%)", "percent(0.1)"},
      {"clamp(20px, 5px, 10px)", "15.000pt"},  // the minimum wins over the maximum
      {"clamp(0%, 50%, 100%)", "nothing"},
      {"abs(-5px)", "3.750pt"},
      {"abs(10px - 10px)", "nothing"},
      {"round(10px, 3px)", "nothing"},
      {"mod(10px, 3px)", "nothing"},
      {"rem(10px, 3px)", "nothing"},
      {"hypot(3px, 4px)", "nothing"},
      {"calc(1vw + 2px)", "nothing"},
      {"calc(1rem * 3)", "rem(3.0)"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(from_typed(in), want) << in;
}

TEST(LengthFromCalc, MinMaxAndClampHelpers) {
  const CalcLength a{Pt::from_f32(1), 0.5f, 0, 0}, b{Pt::from_f32(2), 0.5f, 0, 0};
  const CalcLength items[] = {b, a};
  EXPECT_EQ(calc_length_from_min_max(items, false), a);
  EXPECT_EQ(calc_length_from_min_max(items, true), b);
  EXPECT_EQ(calc_length_from_min_max({}, true), std::nullopt);
}

TEST(LengthList, SkipsUnreadableWords) {
  const auto list = length_specs_from_whitespace_list("2px junk 4px");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], LengthSpec::Points(Pt::from_f32(1.5f)));
  EXPECT_EQ(list[1], LengthSpec::Points(Pt::from_f32(3.0f)));
}

}  // namespace
}  // namespace vellumdex::style

namespace vellumdex::style {
namespace {

// The typed reading equals the reading of the value written back as text, for the length values the layer reads.
TEST(LengthFromLp, DirectEqualsWrittenBack) {
  for (const char* text : {"10px", "10ex", "33.3%", "calc(100% - 2em)", "calc(30% - 40px)", "calc(0.7% + 1px)",
                           "0", "-5px", "1.5rem", "7e71%", "calc(7e71%)", "min(10px, 5px)", "clamp(1px, 2%, 3px)",
                           "calc(2 * (1px + 3mm))", "abs(-1in)", "1q", "2pc"}) {
    const auto lp = css::parse_length_percentage(text);
    ASSERT_TRUE(lp) << text;
    EXPECT_EQ(length_spec_from_lp(*lp), length_spec_from_string(css::to_css(*lp))) << text;
  }
}

}  // namespace
}  // namespace vellumdex::style
