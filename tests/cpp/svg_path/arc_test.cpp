#include "core/elliptical_arc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "svg_path_support.h"

namespace vellumdex::svg {
namespace {

const PathSeg::CurveTo& curve(const Path& p, size_t i) { return std::get<PathSeg::CurveTo>(p[i].value); }

TEST(EllipticalArc, DegenerateArcsAreOneLine) {
  EXPECT_EQ(test::path_text(arc_to_cubics(0, 0, 0, 5, 0, true, true, 10, 0)), "L 10 0");
  EXPECT_EQ(test::path_text(arc_to_cubics(0, 0, 5, 0, 0, true, true, 10, 0)), "L 10 0");
  EXPECT_EQ(test::path_text(arc_to_cubics(3, 4, 5, 5, 0, true, true, 3, 4)), "L 3 4");
}

// The four flag combinations of a half-circle-sized chord, and the piece count and end point of each.
TEST(EllipticalArc, FlagsPickDirectionAndSize) {
  struct Case {
    bool large, sweep;
    size_t pieces;
    float mid_y;  // the y of the first piece's end: above the chord (negative) or below it
  };
  // Radius 10 over a chord of 10 from (0, 0) to (10, 0): the small arcs turn 60 degrees, the large ones 300.
  const Case cases[] = {{false, true, 1, -1.3397459f}, {false, false, 1, 1.3397459f},
                        {true, true, 4, 0}, {true, false, 4, 0}};
  for (const Case& c : cases) {
    const Path p = arc_to_cubics(0, 0, 10, 10, 0, c.large, c.sweep, 10, 0);
    ASSERT_EQ(p.size(), c.pieces) << c.large << c.sweep;
    EXPECT_NEAR(curve(p, p.size() - 1).x, 10, 1e-4);
    EXPECT_NEAR(curve(p, p.size() - 1).y, 0, 1e-4);
    if (c.pieces == 1) {
      // The control points lie on the side of the arc's bulge.
      EXPECT_EQ(curve(p, 0).y1 < 0, c.mid_y < 0);
    } else {
      // The large arcs pass 10 + 8.66 away from the chord at their far point.
      float extreme = 0;
      for (size_t i = 0; i < p.size(); ++i) extreme = c.sweep ? std::fmin(extreme, curve(p, i).y)
                                                              : std::fmax(extreme, curve(p, i).y);
      EXPECT_NEAR(std::fabs(extreme), 18.660254f, 0.05f) << c.sweep;
    }
  }
}

TEST(EllipticalArc, SmallRadiiAreScaledUpAndSignsIgnored) {
  const Path scaled = arc_to_cubics(0, 0, 1, 1, 0, false, true, 10, 0);
  const Path exact = arc_to_cubics(0, 0, 5, 5, 0, false, true, 10, 0);
  ASSERT_EQ(scaled.size(), 2u);
  EXPECT_NEAR(curve(scaled, 0).x, 5, 1e-5);
  EXPECT_NEAR(curve(scaled, 0).y, -5, 1e-5);
  EXPECT_EQ(test::path_text(scaled), test::path_text(exact));
  EXPECT_EQ(test::path_text(arc_to_cubics(0, 0, -5, -5, 0, false, true, 10, 0)), test::path_text(exact));
}

// A quarter of an ellipse with radii 20 and 10 rotated by 90 degrees becomes one with radii 10 and 20.
TEST(EllipticalArc, RotationTurnsTheEllipse) {
  const Path p = arc_to_cubics(0, 0, 20, 10, 90, false, true, 10, 20);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_NEAR(curve(p, 0).x, 10, 1e-4);
  EXPECT_NEAR(curve(p, 0).y, 20, 1e-4);
  // Centre (0, 20): the curve leaves (0, 0) along +x with the 4/3 tan(pi/8) control distance of the x radius 10.
  EXPECT_NEAR(curve(p, 0).x1, 5.5228477f, 1e-4);
  EXPECT_NEAR(curve(p, 0).y1, 0, 1e-4);
}

// Arithmetic that leaves the float range draws the straight line to the end point instead of infinities.
TEST(EllipticalArc, OverflowingArithmeticGivesTheLine) {
  EXPECT_EQ(test::path_text(arc_to_cubics(0, 0, 1e30f, 1e30f, 0, false, true, 3e38f, 0)), "L 3e38 0");
  EXPECT_EQ(test::path_text(arc_to_cubics(0, 0, 5, 5, NAN, false, true, 10, 0)), "L 10 0");
  EXPECT_FALSE(arc_to_cubics_if_finite(0, 0, 5, 5, INFINITY, false, true, 10, 0).has_value());
  EXPECT_TRUE(arc_to_cubics_if_finite(0, 0, 5, 5, 0, false, true, 10, 0).has_value());
}

}  // namespace
}  // namespace vellumdex::svg
