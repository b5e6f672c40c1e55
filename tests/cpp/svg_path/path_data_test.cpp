#include "core/path_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "svg_path_support.h"

namespace vellumdex::svg {
namespace {

using test::path_text;

struct Case {
  const char* data;
  const char* expected;
};

void expect_paths(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(path_text(parse_path_data(c.data)), c.expected) << "data: " << c.data;
}

TEST(PathData, CommandsAndTheirRelativeForms) {
  expect_paths({
      {"M10 20L30 40", "M 10 20, L 30 40"},
      {"m10 20 5 5", "M 10 20, L 15 25"},
      {"M10 20 30 40 50 60", "M 10 20, L 30 40, L 50 60"},
      {"M0 0 H10 V10 h-5 v-5", "M 0 0, L 10 0, L 10 10, L 5 10, L 5 5"},
      {"M1 1 c1 1 2 2 3 3", "M 1 1, C 2 2 3 3 4 4"},
      {"M1 1 c1 1 2 2 3 3 1 0 2 0 3 0", "M 1 1, C 2 2 3 3 4 4, C 5 4 6 4 7 4"},
      {"M0 0 L5 5 m1 1 l1 0", "M 0 0, L 5 5, M 6 6, L 7 6"},
      {"M0 0 Z L5 5 Z", "M 0 0, Z, L 5 5, Z"},
      {"M1 1 L5 5 z l1 0", "M 1 1, L 5 5, Z, L 2 1"},
  });
}

TEST(PathData, NumberScanningAndSeparators) {
  expect_paths({
      {"M0,0,L10-5", "M 0 0, L 10 -5"},
      {"M0 0 L1.5.5", "M 0 0, L 1.5 0.5"},
      {"M0 0 L5. .5", "M 0 0, L 5 0.5"},
      {"M 0\t0\r\nL +1e1 -2E-1", "M 0 0, L 10 -0.2"},
      {"M0 0 L10", "M 0 0"},  // the lone 10 is dropped
      {"L10 10", "L 10 10"},  // no MoveTo is added
      // "1e" does not parse: its group is dropped, and reading goes on after it.
      {"M0 0 L1e 5 7 8", "M 0 0, L 5 7"},
      // Form feed is not a separator: reading stops there.
      {"M0 0\fL1 1", "M 0 0"},
  });
}

TEST(PathData, QuadraticsAndReflections) {
  expect_paths({
      {"M0 0 Q10 0 10 10", "M 0 0, C 6.666667 0 10 3.333333 10 10"},
      {"M0 0 C1 1 2 2 3 3 S5 5 6 6", "M 0 0, C 1 1 2 2 3 3, C 4 4 5 5 6 6"},
      {"M0 0 L3 3 S5 5 6 6", "M 0 0, L 3 3, C 3 3 5 5 6 6"},
      // T reflects the quadratic control (1, 1) about (2, 2) to (3, 3).
      {"M0 0 Q1 1 2 2 T4 4", "M 0 0, C 0.6666667 0.6666667 1.3333333 1.3333333 2 2, C 2.6666667 2.6666667 "
                             "3.3333333 3.3333333 4 4"},
      // After a cubic, T has no quadratic to reflect: its control is the current point, a straight cubic.
      {"M0 0 C1 1 2 2 3 3 T4 4", "M 0 0, C 1 1 2 2 3 3, C 3 3 3.3333333 3.3333333 4 4"},
      // S after Q reflects the converted curve's second control point.
      {"M0 0 Q3 0 3 3 S3 6 0 6", "M 0 0, C 2 0 3 1 3 3, C 3 5 3 6 0 6"},
  });
}

TEST(PathData, Arcs) {
  const Path half = parse_path_data("M0 0 A5 5 0 1 1 10 0");
  ASSERT_EQ(half.size(), 3u);
  const auto& mid = std::get<PathSeg::CurveTo>(half[1].value);
  const auto& end = std::get<PathSeg::CurveTo>(half[2].value);
  EXPECT_NEAR(mid.x, 5, 1e-5);
  EXPECT_NEAR(mid.y, -5, 1e-5);  // above the chord: the positive-angle direction on a y-down page
  EXPECT_NEAR(end.x, 10, 1e-5);
  EXPECT_NEAR(end.y, 0, 1e-5);

  expect_paths({
      {"M0 0 A0 5 0 1 1 10 0", "M 0 0, L 10 0"},
      {"M0 0 A5 5 0 1 1 0 0", "M 0 0, L 0 0"},
      // The flags may run into the numbers after them.
      {"M0 0 a25 25 0 1150 50 L1 1", path_text(parse_path_data("M0 0 a25 25 0 1 1 50 50 L1 1")).c_str()},
  });
  // A missing value drops the whole arc.
  EXPECT_EQ(path_text(parse_path_data("M0 0 A5 5 0 1 1 10")), "M 0 0");
  // The current point is the given end point, and a following relative command starts from there.
  const Path after = parse_path_data("M0 0 A5 5 0 1 1 10 0 l1 0");
  EXPECT_EQ(test::seg_text(after.back()), "L 11 0");
}

// Numbers past the float range, and sums or reflections that leave it, make their group unreadable: the path
// never carries a non-finite coordinate.
TEST(PathData, NothingNonFiniteReachesThePath) {
  expect_paths({
      {"M0 0 L1e39 5 L2 2", "M 0 0, L 2 2"},
      {"M0 0 L-1e39 5", "M 0 0"},
      {"M0 0 l3e38 0 3e38 0 1 1", "M 0 0, L 3e38 0, L 3e38 1"},
      {"M0 0 C0 0 -3e38 0 3e38 0 S1 1 2 2", "M 0 0, C 0 0 -3e38 0 3e38 0"},
      {"M0 0 A1e30 1e30 0 0 1 3e38 0 L1 1", "M 0 0, L 1 1"},
      {"M0 0 Q1e39 0 1 1", "M 0 0"},
  });
  for (const char* d : {"M3e38 3e38 h3e38", "M0 0 a1 1 0 0 1 3e38 3e38 a1 1 0 0 1 3e38 3e38", "M0 0 Q-3e38 0 3e38 0"}) {
    for (const PathSeg& s : parse_path_data(d)) {
      std::visit(
          [&](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, PathSeg::CurveTo>) {
              EXPECT_TRUE(std::isfinite(v.x1) && std::isfinite(v.y1) && std::isfinite(v.x2) && std::isfinite(v.y2))
                  << d;
            }
            if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, PathSeg::ClosePath>) {
              EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << d;
            }
          },
          s.value);
    }
  }
}

// Text at which no command can make progress ends the path with what was read.
TEST(PathData, StopsWhereNoCommandCanProgress) {
  expect_paths({
      {"", ""},
      {"  ,, ", ""},
      {"5 5 M1 1", ""},
      {"M0 0 L5 5 # L9 9", "M 0 0, L 5 5"},
      {"M0 0 Z 5 5 L1 1", "M 0 0, Z"},
      {"M0 0 X 5 5", "M 0 0"},
      {"M0 0 X L1 1", "M 0 0, L 1 1"},  // an unknown letter reads nothing and adds nothing
  });
}

}  // namespace
}  // namespace vellumdex::svg
