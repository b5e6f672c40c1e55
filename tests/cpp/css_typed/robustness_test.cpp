// Random values through every grammar: nothing crashes, and whatever a grammar accepts it writes back as text that
// reads again as the same value, so serialization is stable.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "css/typed_value.h"

using namespace vellumdex::css;

namespace {

// Whole values are mixed with bare punctuation such as "(", "/" and "!", so the joined strings
// include both readable values and unbalanced or misplaced tokens.
const char* const kFragments[] = {
    "1px", "-2", "50%", "0", "1.5", "2em", "10deg", "0.25turn", "3s", "2x", "1fr", "calc(1px + 2%)", "min(1px, 2em)",
    "red", "#abc", "rgb(1 2 3 / 50%)", "currentcolor", "transparent", "none", "auto", "normal", "inherit", "/",
    ",", "url(a.png)", "\"s\"", "(", ")", "[a]", "left", "top", "center", "right", "bottom", "span", "2", "-1",
    "solid", "dotted", "thin", "inset", "bold", "italic", "serif", "Foo", "linear-gradient(red, blue)",
    "radial-gradient(circle at 10% 20%, red, blue 50%)", "conic-gradient(from 1deg, red, blue)",
    "repeat(2, 1fr)", "minmax(1px, 1fr)", "rotate(45deg)", "translate(1px, 2px)", "matrix(1,0,0,1,0,0)",
    "circle(5px at left)", "inset(1px round 2px)", "polygon(0 0, 1px 1px, 2px 0)", "symbols(cyclic \"*\")",
    "list-item", "inline", "flex", "table", "wrap", "column", "baseline", "first", "safe", "space-between",
    "cover", "no-repeat", "repeat-x", "border-box", "text", "fixed", "blur(1px)", "drop-shadow(1px 1px red)",
    "x", "y", "z", "hanging", "underline", "wavy", "from-font", "small-caps", "condensed", "oblique",
    "image-set(\"a.png\" 2x)", "-webkit-box", "env(x)", "!", "*", "+", "e", "pi", "1e3", "+.5", "--x", "a b",
};

// Joins one to six fragments, repeats allowed. Both bounds of the distribution are inclusive,
// hence the -1 on the array size.
std::string random_value(std::mt19937& rng) {
  std::uniform_int_distribution<int> count(1, 6);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kFragments) - 1);
  std::string out;
  const int n = count(rng);
  for (int i = 0; i < n; ++i) {
    // The space keeps neighbours apart: "2" followed by "em-like" text or "1px" must stay two
    // tokens instead of fusing into one.
    if (i) out.push_back(' ');
    out += kFragments[pick(rng)];
  }
  return out;
}

// The fixed seed makes a failure repeatable. Each of the 400 values is tried against every
// property kind, since a string refused by one grammar may be accepted by another.
TEST(TypedRobustness, RandomValuesReadBackStably) {
  std::mt19937 rng(1234567);
  std::size_t accepted = 0;
  for (int round = 0; round < 400; ++round) {
    const std::string value = random_value(rng);
    for (std::size_t i = 0; i < kPropertyKindCount; ++i) {
      const auto kind = static_cast<PropertyKind>(i);
      const auto v = parse_typed_value(kind, value);
      // Refusal is a normal outcome here; only accepted values have a round trip to check.
      if (!v) continue;
      ++accepted;
      const std::string text = to_css(*v);
      const auto again = parse_typed_value(kind, text);
      // Fatal, because the next check dereferences the second parse.
      ASSERT_TRUE(again.has_value()) << property_name(kind) << ": " << value << " wrote " << text;
      EXPECT_EQ(*again, *v) << property_name(kind) << ": " << value << " wrote " << text << " read "
                            << to_css(*again);
    }
  }
  // Guards against an empty pass: if the grammars refused nearly everything, the loop above would
  // check almost nothing and still succeed.
  EXPECT_GT(accepted, 1000u);
}

// Sizes that would strain a recursive or quadratic parser. Deep nesting has to end in a refusal,
// while a long flat list has to be read in full.
TEST(TypedRobustness, DeepAndLongValues) {
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "calc(";
  deep += "1px";
  for (int i = 0; i < 200; ++i) deep += ")";
  // The parentheses balance and the innermost 1px is a fine width, so it is the depth of 200 that
  // gets this refused.
  EXPECT_FALSE(parse_typed_value(PropertyKind::Width, deep));
  std::string many = "0";
  for (int i = 0; i < 20000; ++i) many += ", 1px 1px";
  // One bad entry refuses the whole list, even with 20000 good shadows after it.
  EXPECT_FALSE(parse_typed_value(PropertyKind::BoxShadow, many));  // the first shadow has one length
  std::string layers = "url(a)";
  for (int i = 0; i < 20000; ++i) layers += ", url(a)";
  const auto list = parse_typed_value(PropertyKind::BackgroundImage, layers);
  ASSERT_TRUE(list);
  // The first url plus 20000 appended ones gives 20001, so no layer is cut off.
  EXPECT_EQ(list->get<ImageList>()->images.size(), 20001u);
  std::string nested = "linear-gradient(";
  // These 100 functions are opened inside a gradient and never closed, so the parser meets the end
  // of the text while deeply nested.
  for (int i = 0; i < 100; ++i) nested += "image-set(";
  EXPECT_FALSE(parse_typed_value(PropertyKind::BackgroundImage, nested));
}

}  // namespace
