// The main sizes of one flex line: growth by factor, shrinking by factor times base, limits that freeze items.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "flex_test_support.h"
#include "layout/flex/flex_sizes.h"

namespace vellumdex::flowable {
namespace {

using namespace ftest;

// Arguments run base, grow, shrink, then limits, in points; the default minimum of 0 lets an item
// shrink away entirely.
FlexItemSizes sized(double base, float grow, float shrink, double min = 0, std::optional<double> max = {}) {
  FlexItemSizes s;
  s.base = pt(base);
  s.min = pt(min);
  // Without a maximum the field keeps its default, so growth is not capped.
  if (max) s.max = pt(*max);
  s.grow = grow;
  s.shrink = shrink;
  return s;
}

// Each case is one line resolved alone, with no gaps: bases 50, 40 and 70 in a room of 280 leave
// 120 free, and factors 1, 0 and 2 make that 40 per unit, giving 90, 40 and 150.
TEST(FlexSizes, ResolvesALine) {
  struct Case {
    const char* name;
    std::vector<FlexItemSizes> items;
    double room;
    std::vector<Pt> main;
    // True only where growth uses up the room: a lone factor of 0.5 takes 50 of 100 free points,
    // so the line ends at 250 of 300 and this stays false.
    bool grown_to_fill;
  };
  const std::vector<Case> cases = {
      {"free space shared by grow factor", {sized(50, 1, 1), sized(40, 0, 1), sized(70, 2, 1)}, 280,
       {pt(90), pt(40), pt(150)}, true},
      {"a maximum freezes its item, the others share again", {sized(0, 1, 1, 0, 50), sized(0, 1, 1)}, 200,
       {pt(50), pt(150)}, true},
      {"a minimum above the share freezes its item", {sized(0, 1, 1, 60), sized(0, 1, 1)}, 100, {pt(60), pt(40)},
       true},
      {"factors under 1 take that share of the free space", {sized(100, 0.5f, 1), sized(100, 0, 1)}, 300,
       {pt(150), pt(100)}, false},
      {"overflow taken back in proportion to shrink times base", {sized(400, 0, 1), sized(50, 0, 1)}, 300,
       {Pt::from_millis(266'667), Pt::from_millis(33'333)}, false},
      {"a minimum holds its item, the others give up the overflow", {sized(70, 0, 1, 70), sized(500, 0, 1)}, 300,
       {pt(70), pt(230)}, false},
      {"shrink 0 keeps the base", {sized(400, 0, 0), sized(50, 0, 1)}, 300, {pt(400), pt(0)}, false},
      {"shrink factors weight the overflow", {sized(100, 0, 3), sized(100, 0, 1)}, 160, {pt(70), pt(90)}, false},
      {"the minimum wins over the maximum", {sized(100, 0, 1, 80, 50)}, 300, {pt(80)}, false},
      {"an overshoot of a milli-point per item is no overflow", {sized(100.001, 0, 1), sized(100.001, 0, 1)}, 200,
       {pt(100.001), pt(100.001)}, false},
  };
  for (const Case& c : cases) {
    const FlexLineSizes r = resolve_flex_line(c.items, pt(c.room));
    // Compared exactly, not within a tolerance, so rounding counts: 266.667 and 33.333 must still
    // add up to the room of 300.
    EXPECT_EQ(r.main, c.main) << c.name;
    EXPECT_EQ(r.grown_to_fill, c.grown_to_fill) << c.name;
  }
}

}  // namespace
}  // namespace vellumdex::flowable
