#include <gtest/gtest.h>

#include "css/color.h"

// Non-finite colour components are unreadable: they must never reach drawing as NaN or infinity.
TEST(ColorChannels, NonFiniteComponentsAreUnreadable) {
  using vellumdex::css::parse_color;
  for (const char* text : {"rgb(calc(infinity) 0 0)", "rgb(0 calc(-infinity) 0)", "rgb(calc(NaN) 0 0)",
                           "hsl(calc(infinity) 50% 50%)", "rgb(0 0 0 / calc(infinity))", "lab(calc(infinity) 0 0)"}) {
    EXPECT_FALSE(parse_color(text)) << text;
  }
  EXPECT_TRUE(parse_color("rgb(calc(100 + 55) 0 0)"));
  EXPECT_TRUE(parse_color("rgb(300 0 0)"));  // finite values still clamp
}
