// Feature tests of media and container queries: names, forms and value kinds as the evaluators read them.
#include <gtest/gtest.h>

#include "css/media_query.h"
#include "dump.h"

using namespace vellumdex::css;
using css_test::dump;

namespace {

// Tokenizes the text and hands the whole token range to the parser. A "-" stands for a refused
// feature, so rejected and accepted inputs can share one table.
std::string feature(const char* inside, FeatureSet set = FeatureSet::Media) {
  const TokenStream ts = tokenize(inside);
  const auto f = parse_media_feature(ts, ts.all(), set);
  return f ? dump(*f) : "-";
}

TEST(MediaFeature, FormsAndValueKinds) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      // Forms.
      {"width: 300pt", "(width:L300pt)"},
      {"width = 300pt", "(width=L300pt)"},
      {"WIDTH >= 10px", "(width>=L10px)"},
      {"min-width: 10px", "(width>=L10px)"},
      {"max-height: 10px", "(height<=L10px)"},
      {"10px < width", "(width>L10px)"},
      {"10px >= width", "(width<=L10px)"},
      {"1px < width <= 2px", "(L1px<width<=L2px)"},
      {"2px > width > 1px", "(L2px>width>L1px)"},
      {"color", "(color)"},
      // Value kinds follow the feature, then the syntax.
      {"aspect-ratio: 16 / 9", "(aspect-ratio:16/9)"},
      {"aspect-ratio: 2", "(aspect-ratio:2/1)"},
      {"resolution: 96dpi", "(resolution:R96dpi)"},
      {"min-resolution: 2x", "(resolution>=R2x)"},
      {"color: 8", "(color:I8)"},
      {"min-color-index: 1", "(color-index>=I1)"},
      {"grid: 0", "(grid:Bfalse)"},
      {"grid: 2", "(grid:I2)"},
      {"-webkit-device-pixel-ratio: 2", "(-webkit-device-pixel-ratio:N2)"},
      {"min--moz-device-pixel-ratio: 1.5", "(-moz-device-pixel-ratio>=N1.5)"},
      {"orientation: Landscape", "(orientation:'Landscape')"},
      {"width: 10em", "(width:L10em)"},
      {"width: 0", "(width:L0px)"},
      {"width: calc(1px + 2px)", "(width:Lcalc(1px + 2px))"},
      {"width: red", "(width:'red')"},
      {"width: env(x)", "(width:env(x))"},
      {"resolution: 2", "(resolution:I2)"},
      // Unrecognised and custom names keep the text as written.
      {"Device-Posture: continuous", "(~Device-Posture:'continuous')"},
      {"--dark", "(--dark)"},
      {"-webkit-transform-3d", "(~-webkit-transform-3d)"},
      {"min-foo: 1", "(~min-foo:I1)"},
      // Not features (the caller makes them general-enclosed).
      {"min-width", "-"},
      {"min-width > 1px", "-"},
      {"1px < width > 2px", "-"},
      {"width: 1px 2px", "-"},
      {"width:", "-"},
      {"width: 10%", "-"},
      {"1px < 2px", "-"},
  };
  // The input is streamed into the message because all rows share this one line.
  for (const auto& c : cases) EXPECT_EQ(feature(c.in), c.want) << c.in;
}

// The feature set decides which names are known: inline-size is standard for containers but
// unrecognised for media, and color the other way round.
TEST(MediaFeature, ContainerNames) {
  EXPECT_EQ(feature("inline-size > 10px", FeatureSet::Container), "(inline-size>L10px)");
  EXPECT_EQ(feature("min-block-size: 10px", FeatureSet::Container), "(block-size>=L10px)");
  EXPECT_EQ(feature("color", FeatureSet::Container), "(~color)");
  EXPECT_EQ(feature("inline-size > 10px", FeatureSet::Media), "(~inline-size>L10px)");
}

// A malformed query does not fail the list; it turns into "not all", which matches nothing.
TEST(MediaQueryList, Queries) {
  const auto list = [](const char* text) {
    const TokenStream ts = tokenize(text);
    const auto l = parse_media_query_list(ts, ts.all());
    return l ? dump(*l) : "-";
  };
  EXPECT_EQ(list("only SCREEN and (color) and (hover: hover)"), "only screen & and((color),(hover:'hover'))");
  // The comma splits queries, so "not" applies to print alone.
  EXPECT_EQ(list("not print, tv"), "not print | tv");
  EXPECT_EQ(list("print and not (color)"), "print & not((color))");
  // A query that starts with a condition gets the media type "all".
  EXPECT_EQ(list("((color) or (hover))"), "all & or((color),(hover))");
  EXPECT_EQ(list("not"), "not all");
  EXPECT_EQ(list("only"), "not all");
  EXPECT_EQ(list("and"), "not all");
  EXPECT_EQ(list("layer"), "not all");
  // After a media type, "or" is refused at the top level; the next case shows that "and" and "or"
  // cannot be mixed on one level either.
  EXPECT_EQ(list("print and (color) or (hover)"), "not all");
  EXPECT_EQ(list("(color) and (hover) or (x)"), "not all");
  // An unknown function is kept as text, shown after "?".
  EXPECT_EQ(list("unknown(1)"), "all & ?unknown(1)");
  // Empty text gives a list without queries, which dumps as "" and not as the "-" of a failed
  // parse.
  EXPECT_EQ(list(""), "");
}

}  // namespace
