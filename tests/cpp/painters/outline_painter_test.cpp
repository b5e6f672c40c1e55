/*
 * Checks outlines, which are painted outside a box at a given offset, or inside it when the offset
 * is negative. Solid square outlines are filled bands, dotted, dashed and double ones are strokes
 * along a rectangle, and the shaded styles use band boxes or, around rounded corners, the rounded
 * border painter. The expected paths come from the same path helpers, so the tests pin position,
 * size, radii and command order. Rectangles that shrink to nothing are covered for several styles.
 */
#include "layout/paint/outline_painter.h"

#include <gtest/gtest.h>

#include "layout/paint/border_painter.h"
#include "layout/paint/rounded_corners.h"
#include "painters_test_support.h"

namespace vellumdex::flowable {
namespace {

using test::all_radii;
using test::page;
using test::pt;
using test::recorded;
using S = OutlineLineStyle;

const Color kRed{1, 0, 0};
const ResolvedBorderRadii kSquare{};

// Records the path on a page of its own, so the text holds just the path commands and can be put
// between the expected state commands.
std::string path_of(Pt x, Pt y, Pt w, Pt h, Pt r) {
  Canvas c = page();
  rounded_rect_path(c, x, y, w, h, r);
  return recorded(c);
}

std::string corners_path_of(Pt x, Pt y, Pt w, Pt h, const ResolvedBorderRadii& r) {
  Canvas c = page();
  rounded_rect_corners_path(c, x, y, w, h, r);
  return recorded(c);
}

TEST(Outline, SolidSquareOutlineIsFourBandsThatDoNotOverlap) {
  Canvas c = page();
  // The outer edge lies 3 + 2 = 5 pt outside the box, giving 110 by 60 at (5, 5). The bottom band
  // starts at 65 - 2 = 63, and the sides fill the 60 - 4 = 56 pt between the bands.
  draw_outline(c, pt(10), pt(10), pt(100), pt(50), pt(2), pt(3), S::Solid, kRed, kSquare);
  EXPECT_EQ(recorded(c),
            "SetFillColor(Color { 1.0, 0.0, 0.0 })\n"
            "DrawRect { 5, 5, 110, 2 }\n"
            "DrawRect { 5, 63, 110, 2 }\n"
            "DrawRect { 5, 7, 2, 56 }\n"
            "DrawRect { 113, 7, 2, 56 }\n");

  // An offset that swallows the box leaves only the bands whose side is still positive.
  Canvas inward = page();
  // The outer edge moves in by 30 - 2 = 28, so the width is 100 - 56 = 44 but the height 50 - 56 =
  // -6. Top and bottom keep a positive size, with the bottom at 38 - 6 - 2 = 30, while the sides
  // would be -10 high and are dropped.
  draw_outline(inward, pt(10), pt(10), pt(100), pt(50), pt(2), pt(-30), S::Solid, kRed, kSquare);
  EXPECT_EQ(recorded(inward),
            "SetFillColor(Color { 1.0, 0.0, 0.0 })\n"
            "DrawRect { 38, 38, 44, 2 }\n"
            "DrawRect { 38, 30, 44, 2 }\n");
}

TEST(Outline, StrokedStylesFollowTheRectangleAtTheirDistance) {
  // Dotted, offset 0: the rectangle 1 pt out with corners of radius 1 pt, so the stroke keeps its distance.
  Canvas dotted = page();
  draw_outline(dotted, pt(10), pt(10), pt(100), pt(50), pt(2), pt(0), S::Dotted, kRed, kSquare);
  EXPECT_EQ(recorded(dotted), "SaveState\nSetStrokeColor(Color { 1.0, 0.0, 0.0 })\nSetLineWidth(2)\nSetLineCap(1)\n"
                              "SetDash { [0.02, 4], 0 }\n" +
                                  path_of(pt(9), pt(9), pt(102), pt(52), pt(1)) + "Stroke\nRestoreState\n");

  // Dashed with offset -1 and width 2: distance 0, the plain rectangle of the box.
  Canvas dashed = page();
  draw_outline(dashed, pt(10), pt(10), pt(100), pt(50), pt(2), pt(-1), S::Dashed, kRed, kSquare);
  EXPECT_EQ(recorded(dashed), "SaveState\nSetStrokeColor(Color { 1.0, 0.0, 0.0 })\nSetLineWidth(2)\nSetLineCap(2)\n"
                              "SetDash { [6, 4], 0 }\n" +
                                  path_of(pt(10), pt(10), pt(100), pt(50), pt(0)) + "Stroke\nRestoreState\n");

  // A dotted outline whose rectangle is empty draws nothing at all.
  Canvas empty = page();
  // The stroke's distance is -8 + 1 = -7, which leaves 10 - 14 = -4 pt in each direction.
  draw_outline(empty, pt(0), pt(0), pt(10), pt(10), pt(2), pt(-8), S::Dotted, kRed, kSquare);
  EXPECT_EQ(recorded(empty), "");

  // Solid around a rounded box: the box's radii grown by the distance; cap and dash are left as they are.
  Canvas rounded = page();
  // The distance is the offset plus half the width, 3 + 1 = 4. It moves the rectangle to (6, 6)
  // and turns the radii of 5 into 9.
  draw_outline(rounded, pt(10), pt(10), pt(100), pt(50), pt(2), pt(3), S::Solid, kRed, all_radii(5));
  EXPECT_EQ(recorded(rounded), "SaveState\nSetStrokeColor(Color { 1.0, 0.0, 0.0 })\nSetLineWidth(2)\n" +
                                   corners_path_of(pt(6), pt(6), pt(108), pt(58), all_radii(9)) +
                                   "Stroke\nRestoreState\n");
}

TEST(Outline, DoubleIsTwoThinStrokesAndStopsAtAnEmptyRectangle) {
  Canvas c = page();
  // Each line is 1 pt wide, with centres 0.5 and 3 - 0.5 = 2.5 pt outside the box, the outer one
  // first. No SetLineWidth is expected because 1 is already the current width, unlike the 0.001 in
  // the next case.
  draw_outline(c, pt(10), pt(10), pt(100), pt(50), pt(3), pt(0), S::Double, kRed, kSquare);
  EXPECT_EQ(recorded(c), "SaveState\nSetStrokeColor(Color { 1.0, 0.0, 0.0 })\nSetDash { [], 0 }\n" +
                             path_of(pt(7.5), pt(7.5), pt(105), pt(55), pt(2.5)) + "Stroke\n" +
                             path_of(pt(9.5), pt(9.5), pt(101), pt(51), pt(0.5)) + "Stroke\nRestoreState\n");

  // Width 0.002: a third rounds to 0.001 and is drawn; width 0.001 draws nothing.
  Canvas thin = page();
  draw_outline(thin, pt(10), pt(10), pt(100), pt(50), pt(0.002), pt(0), S::Double, kRed, kSquare);
  EXPECT_EQ(thin.current_commands()[2], Command(canvas::cmd::SetLineWidth{pt(0.001)}));
  Canvas gone = page();
  draw_outline(gone, pt(10), pt(10), pt(100), pt(50), pt(0.001), pt(0), S::Double, kRed, kSquare);
  EXPECT_EQ(recorded(gone), "");

  // The outer line fits, the inner one would be empty: one stroke, then the state is restored.
  Canvas inward = page();
  // The outer line sits at -6 + 2.5 = -3.5 and still encloses 3 by 3 pt, with its radius held at
  // 0. The inner one, at -5.5, would be 10 - 11 = -1 pt wide.
  draw_outline(inward, pt(0), pt(0), pt(10), pt(10), pt(3), pt(-6), S::Double, kRed, kSquare);
  EXPECT_EQ(recorded(inward), "SaveState\nSetStrokeColor(Color { 1.0, 0.0, 0.0 })\nSetDash { [], 0 }\n" +
                                  path_of(pt(3.5), pt(3.5), pt(3), pt(3), pt(0)) + "Stroke\nRestoreState\n");
}

TEST(Outline, InsetOutsetGrooveAndRidgeAroundASquareBoxAreBandBoxes) {
  const Color white = Color::white();
  const std::string light = "SetFillColor(Color { 1.0, 1.0, 1.0 })\n";
  const std::string dark = "SetFillColor(Color { 0.55, 0.55, 0.55 })\n";
  Canvas outset = page();
  // Lightening white changes nothing, so light is white itself and dark is 0.55. Outset gives
  // light to top and left, dark to bottom and right.
  draw_outline(outset, pt(10), pt(10), pt(100), pt(50), pt(2), pt(0), S::Outset, white, kSquare);
  EXPECT_EQ(recorded(outset), "SaveState\n" + light + "DrawRect { 8, 8, 104, 2 }\n" + dark +
                                  "DrawRect { 8, 60, 104, 2 }\n" + light + "DrawRect { 8, 10, 2, 50 }\n" + dark +
                                  "DrawRect { 110, 10, 2, 50 }\nRestoreState\n");
  Canvas inset = page();
  draw_outline(inset, pt(10), pt(10), pt(100), pt(50), pt(2), pt(0), S::Inset, white, kSquare);
  // The 10 is the length of "SaveState" with its newline, so this compares just the start of the
  // record, up to the first shade.
  EXPECT_EQ(recorded(inset).substr(0, 10 + dark.size()), "SaveState\n" + dark);

  // Groove: an outer frame of half the width dark at the top and left, an inner frame light there.
  Canvas groove = page();
  // Each frame is 4 / 2 = 2 pt thick: the outer one starts at 10 - 4 = 6, the inner one at 8. The
  // outer frame ends in light and the inner one begins with it, so the colour is not repeated
  // there.
  draw_outline(groove, pt(10), pt(10), pt(100), pt(50), pt(4), pt(0), S::Groove, white, kSquare);
  EXPECT_EQ(recorded(groove), "SaveState\n" + dark + "DrawRect { 6, 6, 108, 2 }\n" + light +
                                  "DrawRect { 6, 62, 108, 2 }\n" + dark + "DrawRect { 6, 8, 2, 54 }\n" + light +
                                  "DrawRect { 112, 8, 2, 54 }\nDrawRect { 8, 8, 104, 2 }\n" + dark +
                                  "DrawRect { 8, 60, 104, 2 }\n" + light + "DrawRect { 8, 10, 2, 50 }\n" + dark +
                                  "DrawRect { 110, 10, 2, 50 }\nRestoreState\n");
  Canvas ridge = page();
  draw_outline(ridge, pt(10), pt(10), pt(100), pt(50), pt(4), pt(0), S::Ridge, white, kSquare);
  EXPECT_EQ(recorded(ridge).substr(0, 10 + light.size()), "SaveState\n" + light);

  // Nothing when the outline rectangle is empty.
  Canvas empty = page();
  draw_outline(empty, pt(0), pt(0), pt(10), pt(10), pt(2), pt(-10), S::Inset, white, kSquare);
  EXPECT_EQ(recorded(empty), "");
}

TEST(Outline, ThreeDimensionalStylesAroundARoundedBoxUseTheRoundedBorderPainter) {
  Canvas c = page();
  // The painter receives the outline's outer edge, 2 + 4 = 6 pt outside the box: 112 by 62 at (4,
  // 4) with radii 5 + 6 = 11. It finds the centre lines of its rings from there.
  draw_outline(c, pt(10), pt(10), pt(100), pt(50), pt(4), pt(2), S::Groove, kRed, all_radii(5));
  Canvas expected = page();
  expected.save_state();
  draw_rounded_uniform_3d_border(expected, pt(4), pt(4), pt(112), pt(62), pt(4), kRed, S::Groove, all_radii(11));
  expected.restore_state();
  EXPECT_EQ(recorded(c), recorded(expected));
  EXPECT_GT(c.current_commands().size(), 20u);
}

TEST(Outline, BandBoxSkipsEmptyInputAndClampsItsSides) {
  Canvas c = page();
  // The colours are passed in the order top, right, left, bottom, as the four different ones show.
  // At a height of 3 the 2 pt bands overlap, the bottom one starting at 3 - 2 = 1. The sides would
  // be 3 - 4 = -1 high; they are held at 0 and still recorded.
  draw_outline_band_box(c, pt(0), pt(0), pt(10), pt(3), pt(2), Color{1, 0, 0}, Color{0, 1, 0}, Color{0, 0, 1},
                        Color{1, 1, 0});
  EXPECT_EQ(recorded(c),
            "SetFillColor(Color { 1.0, 0.0, 0.0 })\n"
            "DrawRect { 0, 0, 10, 2 }\n"
            "SetFillColor(Color { 1.0, 1.0, 0.0 })\n"
            "DrawRect { 0, 1, 10, 2 }\n"
            "SetFillColor(Color { 0.0, 0.0, 1.0 })\n"
            "DrawRect { 0, 2, 2, 0 }\n"
            "SetFillColor(Color { 0.0, 1.0, 0.0 })\n"
            "DrawRect { 8, 2, 2, 0 }\n");
  Canvas none = page();
  draw_outline_band_box(none, pt(0), pt(0), pt(10), pt(10), pt(0), kRed, kRed, kRed, kRed);
  draw_outline_band_box(none, pt(0), pt(0), pt(0), pt(10), pt(1), kRed, kRed, kRed, kRed);
  EXPECT_EQ(recorded(none), "");
}

}  // namespace
}  // namespace vellumdex::flowable
