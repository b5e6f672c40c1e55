/*
 * Checks the path builders for rounded boxes, the arithmetic that shrinks or grows corner radii,
 * and the clip helper that relies on both kinds of input. Paths are drawn on a fresh canvas and
 * compared as text, so the order of the commands matters as much as the coordinates. The clip test
 * takes its expected path from the corner builder itself, which leaves the builder's own
 * coordinates to be pinned by the path tests.
 */
#include "layout/paint/rounded_corners.h"

#include <gtest/gtest.h>

#include "painters_test_support.h"

namespace vellumdex::flowable {
namespace {

using test::all_radii;
using test::page;
using test::pt;
using test::radii;
using test::recorded;

TEST(RoundedCorners, OverlappingCornersScaleAllRadiiByTheSmallestRatio) {
  // Left and right sums (80) exceed the height 50: F = 0.625 and every radius becomes 25; the top and bottom
  // sums alone (80 <= 100) would scale nothing.
  Canvas c = page();
  rounded_rect_corners_path(c, pt(0), pt(0), pt(100), pt(50), all_radii(40));
  // The path starts after the top-left corner and goes right, down, left and up, with a line
  // before each corner. The two radii use up the whole height, so the side lines have no length
  // but are still recorded. Control points lie 25 x 0.5522848 = 13.807 past the start of a curve:
  // 75 + 13.807 = 88.807.
  EXPECT_EQ(recorded(c),
            "MoveTo { 25, 0 }\n"
            "LineTo { 75, 0 }\n"
            "CurveTo { 88.807, 0, 100, 11.193, 100, 25 }\n"
            "LineTo { 100, 25 }\n"
            "CurveTo { 100, 38.807, 88.807, 50, 75, 50 }\n"
            "LineTo { 25, 50 }\n"
            "CurveTo { 11.193, 50, 0, 38.807, 0, 25 }\n"
            "LineTo { 0, 25 }\n"
            "CurveTo { 0, 11.193, 11.193, 0, 25, 0 }\n"
            "ClosePath\n");
}

TEST(RoundedCorners, RadiiThatFitOrExactlyFillAnEdgeStayAndAOneAxisCornerIsSquare) {
  // Only the top-left corner rounded (60 x 20): no edge overflows. The top-right corner has a horizontal radius
  // of 10 and no vertical one: square, with the top edge ending 10 before the corner.
  Canvas c = page();
  rounded_rect_corners_path(c, pt(10), pt(20), pt(100), pt(50), radii(60, 20, 10, 0, 0, 0, 0, -5));
  // A square corner is a line to the corner point in place of the curve, so the number of commands
  // stays the same. The bottom-left radius of -5 counts as square too, hence the repeated (10,
  // 70).
  EXPECT_EQ(recorded(c),
            "MoveTo { 70, 20 }\n"
            "LineTo { 100, 20 }\n"
            "LineTo { 110, 20 }\n"
            "LineTo { 110, 70 }\n"
            "LineTo { 110, 70 }\n"
            "LineTo { 10, 70 }\n"
            "LineTo { 10, 70 }\n"
            "LineTo { 10, 40 }\n"
            "CurveTo { 10, 28.954, 36.863, 20, 70, 20 }\n"
            "ClosePath\n");

  // Sums exactly equal to the side lengths: F stays 1.
  Canvas d = page();
  rounded_rect_corners_path(d, pt(0), pt(0), pt(100), pt(50), all_radii(25));
  EXPECT_EQ(d.current_commands()[0], Command(canvas::cmd::MoveTo{pt(25), pt(0)}));
  // Index 3 is the right edge, ending at 50 - 25 = 25; a factor below 1 would move this point
  // down.
  EXPECT_EQ(d.current_commands()[3], Command(canvas::cmd::LineTo{pt(100), pt(25)}));
}

TEST(RoundedCorners, SingleRadiusPathIsLimitedToHalfTheShorterSide) {
  Canvas c = page();
  rounded_rect_path(c, pt(0), pt(0), pt(40), pt(100), pt(30));  // uses 20; offset 20 x 0.5522848 = 11.046
  EXPECT_EQ(recorded(c),
            "MoveTo { 20, 0 }\n"
            "LineTo { 20, 0 }\n"
            "CurveTo { 31.046, 0, 40, 8.954, 40, 20 }\n"
            "LineTo { 40, 80 }\n"
            "CurveTo { 40, 91.046, 31.046, 100, 20, 100 }\n"
            "LineTo { 20, 100 }\n"
            "CurveTo { 8.954, 100, 0, 91.046, 0, 80 }\n"
            "LineTo { 0, 20 }\n"
            "CurveTo { 0, 8.954, 8.954, 0, 20, 0 }\n"
            "ClosePath\n");
}

TEST(RoundedCorners, ZeroRadiusGivesTheTenCommandSquarePathAndNoPaint) {
  // One MoveTo, an edge line and a corner line for each of the four sides, then ClosePath. Nothing
  // is filled, stroked or clipped: that is left to the caller.
  const std::string square =
      "MoveTo { 1, 2 }\n"
      "LineTo { 11, 2 }\n"
      "LineTo { 11, 2 }\n"
      "LineTo { 11, 7 }\n"
      "LineTo { 11, 7 }\n"
      "LineTo { 1, 7 }\n"
      "LineTo { 1, 7 }\n"
      "LineTo { 1, 2 }\n"
      "LineTo { 1, 2 }\n"
      "ClosePath\n";
  Canvas a = page();
  rounded_rect_path(a, pt(1), pt(2), pt(10), pt(5), pt(0));
  EXPECT_EQ(recorded(a), square);
  Canvas b = page();
  rounded_rect_corners_path(b, pt(1), pt(2), pt(10), pt(5), ResolvedBorderRadii{});
  EXPECT_EQ(recorded(b), square);
}

TEST(RoundedCorners, DerivedRadii) {
  // Every radius loses 5 and stops at 0: 8 becomes 3, 3 becomes 0, 10 becomes 5.
  EXPECT_EQ(inset_clip_radii(radii(8, 8, 3, 3, 0, 0, 10, 2), pt(5)), radii(3, 3, 0, 0, 0, 0, 5, 0));
  EXPECT_EQ(offset_clip_radii(ResolvedBorderRadii{}, pt(4)), all_radii(4));
  // A negative offset shrinks, again down to 0 at the least: 3 - 4 gives 0.
  EXPECT_EQ(offset_clip_radii(all_radii(3), pt(-4)), ResolvedBorderRadii{});
  // Horizontal radii lose the left or right edge, vertical ones the top or bottom. Top-left: 10 -
  // 8 = 2 across and 10 - 2 = 8 down.
  EXPECT_EQ(inset_clip_radii_edges(all_radii(10), Edges{pt(2), pt(4), pt(6), pt(8)}), radii(2, 8, 6, 8, 6, 4, 2, 4));
  EXPECT_EQ(inset_clip_radii_edges(all_radii(1), Edges{pt(2), pt(2), pt(2), pt(2)}), ResolvedBorderRadii{});
}

TEST(RoundedCorners, ClipIsARectangleWithoutRadiiAndTheRoundedPathWithThem) {
  Canvas a = page();
  apply_clip_rect_or_rounded(pt(10), pt(16), a, pt(0), pt(0), pt(200), pt(50), nullptr);
  EXPECT_EQ(recorded(a), "ClipRect { 0, 0, 200, 50 }\n");

  // 10% horizontally of 200 and 1em vertically: (20, 10) at every corner.
  BorderRadiusSpec h{LengthSpec::Percent(0.1f), LengthSpec::Percent(0.1f), LengthSpec::Percent(0.1f),
                     LengthSpec::Percent(0.1f)};
  BorderRadiusSpec v{LengthSpec::Em(1), LengthSpec::Em(1), LengthSpec::Em(1), LengthSpec::Em(1)};
  BorderRadiiSpec spec{h, v};
  Canvas b = page();
  apply_clip_rect_or_rounded(pt(10), pt(16), b, pt(0), pt(0), pt(200), pt(50), &spec);
  Canvas expected = page();
  rounded_rect_corners_path(expected, pt(0), pt(0), pt(200), pt(50), radii(20, 10, 20, 10, 20, 10, 20, 10));
  EXPECT_EQ(recorded(b), recorded(expected) + "ClipPath { false }\n");

  // All-zero radii still clip to the (square) path.
  BorderRadiiSpec zero;
  Canvas z = page();
  apply_clip_rect_or_rounded(pt(10), pt(16), z, pt(0), pt(0), pt(200), pt(50), &zero);
  // Ten path commands and the ClipPath; only a null spec gives a ClipRect.
  EXPECT_EQ(z.current_commands().size(), 11u);
  EXPECT_EQ(z.current_commands().back(), Command(canvas::cmd::ClipPath{false}));
}

}  // namespace
}  // namespace vellumdex::flowable
