/*
 * Compares the commands that the border painters record on a canvas, as text, with exact expected
 * strings. Each test paints on a fresh page with small round numbers and reads the result back
 * through recorded, sometimes cut down by a prefix filter. The square tests cover filled sides,
 * centre-line strokes, double stripes and shaded halves; the rounded ones cover strokes along an
 * inset path and rings shaded through clip regions. A colour or cap that is already current is not
 * recorded again, so the expected text depends on the order of painting and on the state before
 * it.
 */
#include "layout/paint/border_painter.h"

#include <gtest/gtest.h>

#include <sstream>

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
const Color kGreen{0, 1, 0};
const Color kBlue{0, 0, 1};
// A fresh page already has black as its fill and stroke colour, so painting in it records no
// colour command until another colour has been set.
const Color kBlack = Color::black();

// The values run top, right, bottom, left, and so do the colour arrays passed with them. Painting
// goes top, bottom, left, right, so the expected text does not follow the argument order.
Edges widths(double t, double r, double b, double l) { return Edges{pt(t), pt(r), pt(b), pt(l)}; }
Edges uniform(double w) { return widths(w, w, w, w); }
std::array<S, 4> styles(S s) { return {s, s, s, s}; }
std::array<Color, 4> colors(Color c) { return {c, c, c, c}; }

// Keeps the lines of the recorded text that start with one of the given command names.
std::string only(const std::string& text, std::initializer_list<std::string_view> names) {
  // Matches by prefix and keeps the original order: "SetFill" picks up SetFillColor lines, while
  // "Stroke" does not pick up SetStrokeColor. A line that fits two names is added once.
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    for (auto n : names) {
      if (line.starts_with(n)) {
        out += line + "\n";
        break;
      }
    }
  }
  return out;
}

TEST(SquareBorder, SolidSidesPaintTopBottomLeftRightAndSkipZeroWidths) {
  Canvas c = page();
  // The box spans x 10 to 110 and y 20 to 70, so the 3 pt bottom side starts at 70 - 3 = 67 and
  // the 2 pt right side at 110 - 2 = 108. Left and right run the full height and are painted last,
  // so they cover the corners.
  draw_box_border(c, pt(10), pt(20), pt(100), pt(50), widths(1, 2, 3, 4), {kRed, kGreen, kBlue, kBlack},
                  styles(S::Solid), all_radii(0));
  EXPECT_EQ(recorded(c),
            "SetFillColor(Color { 1.0, 0.0, 0.0 })\n"
            "DrawRect { 10, 20, 100, 1 }\n"
            "SetFillColor(Color { 0.0, 0.0, 1.0 })\n"
            "DrawRect { 10, 67, 100, 3 }\n"
            "SetFillColor(Color { 0.0, 0.0, 0.0 })\n"
            "DrawRect { 10, 20, 4, 50 }\n"
            "SetFillColor(Color { 0.0, 1.0, 0.0 })\n"
            "DrawRect { 108, 20, 2, 50 }\n");

  // A zero-width side (none or hidden) records nothing, not even its colour; the fill colour stays current.
  Canvas d = page();
  // The right side starts at 10 - 1 = 9. Its black is the page's current fill colour, so it
  // records no SetFillColor either.
  draw_box_border(d, pt(0), pt(0), pt(10), pt(10), widths(0, 1, 0, 0), {kRed, kBlack, kBlue, kGreen},
                  styles(S::Solid), all_radii(0));
  EXPECT_EQ(recorded(d), "DrawRect { 9, 0, 1, 10 }\n");

  Canvas none = page();
  draw_box_border(none, pt(0), pt(0), pt(10), pt(10), uniform(0), colors(kRed), styles(S::Dotted), all_radii(5));
  EXPECT_EQ(recorded(none), "");
}

TEST(SquareBorder, RoundedCornersNeedFourEqualSides) {
  const std::string square =
      "SetFillColor(Color { 1.0, 0.0, 0.0 })\n"
      "DrawRect { 0, 0, 50, 2 }\n"
      "DrawRect { 0, 28, 50, 2 }\n"
      "DrawRect { 0, 0, 2, 30 }\n"
      "DrawRect { 48, 0, 2, 30 }\n";
  Canvas a = page();  // equal sides without a radius: square
  draw_box_border(a, pt(0), pt(0), pt(50), pt(30), uniform(2), colors(kRed), styles(S::Solid), all_radii(0));
  EXPECT_EQ(recorded(a), square);

  // With a radius but one side of another colour, width or style: still square.
  auto rounded = test::radii(0, 0, 4, 4, 0, 0, 0, 0);
  Canvas b = page();
  // A difference of 0.001 in one channel already counts as another colour. Colour lines are
  // filtered out because the left side then records its own, while the rectangles stay those of
  // the square border.
  draw_box_border(b, pt(0), pt(0), pt(50), pt(30), uniform(2), {kRed, kRed, kRed, Color{1, 0, 0.001f}},
                  styles(S::Solid), rounded);
  EXPECT_EQ(only(recorded(b), {"DrawRect", "Stroke"}), only(square, {"DrawRect"}));
  Canvas w = page();
  draw_box_border(w, pt(0), pt(0), pt(50), pt(30), widths(2, 2, 2, 3), colors(kRed), styles(S::Solid), rounded);
  EXPECT_EQ(only(recorded(w), {"Stroke"}), "");
  Canvas s = page();
  draw_box_border(s, pt(0), pt(0), pt(50), pt(30), uniform(2), colors(kRed), {S::Solid, S::Solid, S::Solid, S::Double},
                  rounded);
  EXPECT_EQ(only(recorded(s), {"Stroke"}), "");

  // All four equal: one stroke along the centre line.
  Canvas r = page();
  // Rounding one corner is enough to replace the rectangles by a stroked path; the other radii in
  // rounded are zero.
  draw_box_border(r, pt(0), pt(0), pt(50), pt(30), uniform(2), colors(kRed), styles(S::Solid), rounded);
  EXPECT_EQ(only(recorded(r), {"DrawRect", "Stroke"}), "Stroke\n");
}

TEST(SquareBorder, DottedAndDashedSidesStrokeTheCentreLine) {
  Canvas c = page();
  // The line runs half the width inside the edge, at y = 20 + 4 / 2 = 22. The dash is a hundredth
  // of the width, 0.04, and the gap twice the width, 8; with round caps so short a dash shows as a
  // dot about 4 pt across.
  draw_border_side(c, BoxSide::Top, pt(10), pt(20), pt(100), pt(50), uniform(4), kRed, S::Dotted);
  EXPECT_EQ(recorded(c),
            "SaveState\n"
            "SetStrokeColor(Color { 1.0, 0.0, 0.0 })\n"
            "SetLineWidth(4)\n"
            "SetLineCap(1)\n"
            "SetDash { [0.04, 8], 0 }\n"
            "MoveTo { 10, 22 }\n"
            "LineTo { 110, 22 }\n"
            "Stroke\n"
            "RestoreState\n");

  // The dot's dash never drops below 0.01 pt; the other sides run along their own centre lines.
  Canvas d = page();
  // A hundredth of the 0.5 pt top side is 0.005, which is raised to 0.01. Dashes are three widths
  // long with gaps of two, so 2 pt gives [6, 4]. SetLineCap(2) returns for each dashed side
  // because the RestoreState before it has put the cap back to 0.
  draw_border(d, pt(0), pt(0), pt(100), pt(50), widths(0.5, 2, 2, 2), colors(kBlack),
              {S::Dotted, S::Dashed, S::Dashed, S::Dashed});
  EXPECT_EQ(only(recorded(d), {"SetDash", "SetLineCap", "MoveTo", "LineTo"}),
            "SetLineCap(1)\n"
            "SetDash { [0.01, 1], 0 }\n"
            "MoveTo { 0, 0.25 }\n"
            "LineTo { 100, 0.25 }\n"
            "SetLineCap(2)\n"
            "SetDash { [6, 4], 0 }\n"
            "MoveTo { 0, 49 }\n"
            "LineTo { 100, 49 }\n"
            "SetLineCap(2)\n"
            "SetDash { [6, 4], 0 }\n"
            "MoveTo { 1, 0 }\n"
            "LineTo { 1, 50 }\n"
            "SetLineCap(2)\n"
            "SetDash { [6, 4], 0 }\n"
            "MoveTo { 99, 0 }\n"
            "LineTo { 99, 50 }\n");
  // Each stroke is its own SaveState/RestoreState bracket, so the canvas ends as it began.
  EXPECT_EQ(d.state().line_cap, 0);
}

TEST(SquareBorder, StrokeStyleRecordsTheCapOnlyOnChangeAndTheDashAlways) {
  Canvas c = page();
  // No save and restore surrounds these calls, so the cap set by the first is still current for
  // the second. Groove has no pattern here: it puts the cap back to 0 and clears the dash, so the
  // dotted style does not leak into a later stroke.
  apply_outline_stroke_style(c, S::Dotted, pt(2));
  apply_outline_stroke_style(c, S::Dotted, pt(2));
  apply_outline_stroke_style(c, S::Groove, pt(2));
  EXPECT_EQ(recorded(c),
            "SetLineCap(1)\n"
            "SetDash { [0.02, 4], 0 }\n"
            "SetDash { [0.02, 4], 0 }\n"
            "SetLineCap(0)\n"
            "SetDash { [], 0 }\n");
}

TEST(SquareBorder, DoubleSidesAreTwoStripesOfAThird) {
  Canvas c = page();
  // Each stripe is 3 / 3 = 1 pt thick and lies against one edge of its side, with 1 pt left empty
  // between them. The bottom side begins at 50 - 3 = 47, so its stripes are at 47 and 49.
  draw_border(c, pt(0), pt(0), pt(100), pt(50), uniform(3), colors(kRed), styles(S::Double));
  EXPECT_EQ(recorded(c),
            "SetFillColor(Color { 1.0, 0.0, 0.0 })\n"
            "DrawRect { 0, 0, 100, 1 }\n"
            "DrawRect { 0, 2, 100, 1 }\n"
            "DrawRect { 0, 47, 100, 1 }\n"
            "DrawRect { 0, 49, 100, 1 }\n"
            "DrawRect { 0, 0, 1, 50 }\n"
            "DrawRect { 2, 0, 1, 50 }\n"
            "DrawRect { 97, 0, 1, 50 }\n"
            "DrawRect { 99, 0, 1, 50 }\n");

  // A third of 0.002 rounds to 0.001 and is drawn; a third of 0.001 rounds to 0 and nothing is recorded.
  Canvas thin = page();
  draw_border_side(thin, BoxSide::Top, pt(0), pt(0), pt(10), pt(10), uniform(0.002), kRed, S::Double);
  EXPECT_EQ(recorded(thin),
            "SetFillColor(Color { 1.0, 0.0, 0.0 })\n"
            "DrawRect { 0, 0, 10, 0.001 }\n"
            "DrawRect { 0, 0.001, 10, 0.001 }\n");
  Canvas gone = page();
  // The vanished stripe is noticed before the colour is set; otherwise a red SetFillColor would
  // remain in the record.
  draw_border_side(gone, BoxSide::Top, pt(0), pt(0), pt(10), pt(10), uniform(0.001), kRed, S::Double);
  EXPECT_EQ(recorded(gone), "");
}

TEST(SquareBorder, ThreeDimensionalSidesUseDarkAndLightShades) {
  // A shade moves each channel 45% of the way to 0 or to 1, so black cannot get darker and white
  // cannot get lighter.
  EXPECT_EQ(dark_shade(kBlack), kBlack);
  EXPECT_EQ(light_shade(kBlack), (Color{0.45f, 0.45f, 0.45f}));
  EXPECT_EQ(light_shade(Color::white()), Color::white());
  // Repeats the interpolation in float arithmetic because the colours are compared exactly, and a
  // plain 0.55f might differ in the last bit. The near check below ties the value to 0.55.
  const float d = 1.0f + (0.0f - 1.0f) * 0.45f;
  EXPECT_EQ(dark_shade(Color::white()), (Color{d, d, d}));
  EXPECT_NEAR(d, 0.55f, 1e-6f);

  const std::string dark = "SetFillColor(Color { 0.0, 0.0, 0.0 })\n";
  const std::string light = "SetFillColor(Color { 0.45, 0.45, 0.45 })\n";
  Canvas g = page();
  g.set_fill_color(kRed);  // so that the first shade is recorded too
  // Each side splits into halves of 1.5 pt, the outer one painted first. Top and left are dark
  // outside and light inside, bottom and right the reverse, so a side's inner half has the shade
  // the next side starts with. That is why the bottom, left and right outer halves record no
  // colour.
  draw_border(g, pt(0), pt(0), pt(100), pt(50), uniform(3), colors(kBlack), styles(S::Groove));
  EXPECT_EQ(recorded(g, 1),
            dark + "DrawRect { 0, 0, 100, 1.5 }\n" + light + "DrawRect { 0, 1.5, 100, 1.5 }\n" +  // top
                "DrawRect { 0, 48.5, 100, 1.5 }\n" + dark + "DrawRect { 0, 47, 100, 1.5 }\n" +    // bottom
                "DrawRect { 0, 0, 1.5, 50 }\n" + light + "DrawRect { 1.5, 0, 1.5, 50 }\n" +       // left
                "DrawRect { 98.5, 0, 1.5, 50 }\n" + dark + "DrawRect { 97, 0, 1.5, 50 }\n");      // right

  Canvas r = page();
  r.set_fill_color(kRed);
  // The eight halves give five colour commands: two from the top side, then one for the inner half
  // of each following side.
  draw_border(r, pt(0), pt(0), pt(100), pt(50), uniform(3), colors(kBlack), styles(S::Ridge));
  // Ridge is groove's reverse; a shade already current is not recorded again.
  EXPECT_EQ(only(recorded(r, 1), {"SetFill"}), light + dark + light + dark + light);

  Canvas tiny = page();
  draw_border_side(tiny, BoxSide::Left, pt(0), pt(0), pt(10), pt(10), uniform(0.001), kBlack, S::Groove);
  EXPECT_EQ(recorded(tiny), "");

  // Inset: dark top and left, light bottom and right; outset the reverse.
  Canvas in = page();
  in.set_fill_color(kRed);
  draw_border(in, pt(0), pt(0), pt(100), pt(50), uniform(2), colors(kBlack), styles(S::Inset));
  EXPECT_EQ(recorded(in, 1), dark + "DrawRect { 0, 0, 100, 2 }\n" + light + "DrawRect { 0, 48, 100, 2 }\n" + dark +
                                 "DrawRect { 0, 0, 2, 50 }\n" + light + "DrawRect { 98, 0, 2, 50 }\n");
  Canvas out = page();
  out.set_fill_color(kRed);
  draw_border(out, pt(0), pt(0), pt(100), pt(50), uniform(2), colors(kBlack), styles(S::Outset));
  EXPECT_EQ(only(recorded(out, 1), {"SetFill"}), light + dark + light + dark);
}

TEST(RoundedBorder, EachStyleOfAUniformRoundedBorderGoesToItsPainter) {
  const auto r = all_radii(8);
  // Paints the border through draw_box_border and through the painter expected for the style, then
  // compares the records. This pins the choice of painter without repeating its output, which the
  // tests below spell out.
  for (S style : {S::Solid, S::Dotted, S::Dashed, S::Double, S::Groove, S::Ridge, S::Inset, S::Outset}) {
    Canvas got = page();
    draw_box_border(got, pt(5), pt(5), pt(80), pt(40), uniform(3), colors(kRed), styles(style), r);
    Canvas want = page();
    switch (style) {
      case S::Double:
        draw_rounded_uniform_double_border(want, pt(5), pt(5), pt(80), pt(40), pt(3), kRed, r);
        break;
      case S::Groove:
      case S::Ridge:
      case S::Inset:
      case S::Outset:
        draw_rounded_uniform_3d_border(want, pt(5), pt(5), pt(80), pt(40), pt(3), kRed, style, r);
        break;
      default:
        draw_rounded_uniform_border_stroke(want, pt(5), pt(5), pt(80), pt(40), pt(3), kRed, style, r);
        break;
    }
    EXPECT_EQ(recorded(got), recorded(want)) << outline_line_style_name(style);
    // Two empty records would be equal too, so this makes sure that something was drawn.
    EXPECT_NE(recorded(got), "") << outline_line_style_name(style);
  }
  // Outset: light left half, dark right half (inset's reverse).
  Canvas out = page();
  // The clip regions are halves of the 100 by 60 box, extended outwards by twice the line width, 8
  // pt: the top one runs from -8 to 30 and is 38 high. Light is set again for the left half
  // because each region restores the state when it ends.
  draw_rounded_uniform_3d_border(out, pt(0), pt(0), pt(100), pt(60), pt(4), kBlack, S::Outset, all_radii(10));
  // (Black is the canvas's stroke colour already and is not recorded.)
  EXPECT_EQ(only(recorded(out), {"ClipRect", "SetStrokeColor"}),
            "ClipRect { -8, -8, 116, 38 }\nSetStrokeColor(Color { 0.45, 0.45, 0.45 })\n"
            "ClipRect { -8, 30, 116, 38 }\n"
            "ClipRect { -8, -8, 58, 76 }\nSetStrokeColor(Color { 0.45, 0.45, 0.45 })\n"
            "ClipRect { 50, -8, 58, 76 }\n");
}

TEST(RoundedBorder, UniformStrokeFollowsTheCentreLineWithReducedRadii) {
  Canvas c = page();
  // Half the width, 2 pt, comes off each edge and each radius, giving a 96 by 56 path at (2, 2)
  // with radii 10 - 2 = 8. A 4 pt stroke on it covers the band from the box edge to 4 pt inside.
  draw_rounded_uniform_border_stroke(c, pt(0), pt(0), pt(100), pt(60), pt(4), kRed, S::Solid, all_radii(10));
  Canvas path = page();
  rounded_rect_corners_path(path, pt(2), pt(2), pt(96), pt(56), all_radii(8));
  EXPECT_EQ(recorded(c),
            "SaveState\n"
            "SetStrokeColor(Color { 1.0, 0.0, 0.0 })\n"
            "SetLineWidth(4)\n"
            "SetDash { [], 0 }\n" +
                recorded(path) +
                "Stroke\n"
                "RestoreState\n");

  Canvas dashed = page();
  draw_rounded_uniform_border_stroke(dashed, pt(0), pt(0), pt(100), pt(60), pt(2), kRed, S::Dashed, all_radii(10));
  EXPECT_EQ(only(recorded(dashed), {"SetLineCap", "SetDash"}), "SetLineCap(2)\nSetDash { [6, 4], 0 }\n");

  // A box not wider or taller than the border draws nothing.
  Canvas narrow = page();
  // A box width equal to the border, 4 against 4, leaves a centre line of width 0 and counts as
  // empty, like the height of 3 in the next call.
  draw_rounded_uniform_border_stroke(narrow, pt(0), pt(0), pt(4), pt(60), pt(4), kRed, S::Solid, all_radii(10));
  draw_rounded_uniform_border_stroke(narrow, pt(0), pt(0), pt(60), pt(3), pt(4), kRed, S::Solid, all_radii(10));
  EXPECT_EQ(recorded(narrow), "");
}

TEST(RoundedBorder, DoubleStrokesTheOuterAndInnerThirds) {
  Canvas c = page();
  // Each line is 6 / 3 = 2 pt wide. The outer one is centred 1 pt inside the box with radii 9, the
  // inner one 6 - 1 = 5 pt inside with radii 5, so they touch the border's outer and inner edges.
  // Both share one save and restore.
  draw_rounded_uniform_double_border(c, pt(0), pt(0), pt(100), pt(60), pt(6), kRed, all_radii(10));
  Canvas outer = page();
  rounded_rect_corners_path(outer, pt(1), pt(1), pt(98), pt(58), all_radii(9));
  Canvas inner = page();
  rounded_rect_corners_path(inner, pt(5), pt(5), pt(90), pt(50), all_radii(5));
  EXPECT_EQ(recorded(c), "SaveState\nSetStrokeColor(Color { 1.0, 0.0, 0.0 })\nSetLineWidth(2)\nSetDash { [], 0 }\n" +
                             recorded(outer) + "Stroke\n" + recorded(inner) + "Stroke\nRestoreState\n");

  Canvas gone = page();
  draw_rounded_uniform_double_border(gone, pt(0), pt(0), pt(100), pt(60), pt(0.001), kRed, all_radii(10));
  EXPECT_EQ(recorded(gone), "");
}

TEST(RoundedBorder, InsetRingIsDarkOnTheLeftHalfAndLightOnTheRightHalf) {
  Canvas c = page();
  // The dark shade of black is the current stroke colour, so dark regions list no SetStrokeColor.
  // The left and right passes paint over the first two, so their order decides the final shades.
  draw_box_border(c, pt(0), pt(0), pt(100), pt(60), uniform(4), colors(kBlack), styles(S::Inset), all_radii(10));
  // Top half, bottom half, then left and right halves over them: the left half in the dark shade, the right
  // half (including the right half of the bottom edge) in the light one.
  EXPECT_EQ(only(recorded(c), {"ClipRect", "SetStrokeColor", "Stroke"}),
            "ClipRect { -8, -8, 116, 38 }\n"
            "Stroke\n"
            "ClipRect { -8, 30, 116, 38 }\n"
            "SetStrokeColor(Color { 0.45, 0.45, 0.45 })\n"
            "Stroke\n"
            "ClipRect { -8, -8, 58, 76 }\n"
            "Stroke\n"
            "ClipRect { 50, -8, 58, 76 }\n"
            "SetStrokeColor(Color { 0.45, 0.45, 0.45 })\n"
            "Stroke\n");
  // One region in full: the ring at inset 2 with radii 8, a 4 pt butt-capped solid line.
  Canvas ring = page();
  rounded_rect_corners_path(ring, pt(2), pt(2), pt(96), pt(56), all_radii(8));
  const std::string all = recorded(c);
  const std::string first = "SaveState\nClipRect { -8, -8, 116, 38 }\nSetLineWidth(4)\nSetDash { [], 0 }\n" +
                            recorded(ring) + "Stroke\nRestoreState\n";
  // substr stops at the end of the text, so a record that is too short fails the comparison
  // instead of throwing.
  EXPECT_EQ(all.substr(0, first.size()), first);
}

TEST(RoundedBorder, GrooveAndRidgeAreTwoShadedRings) {
  Canvas c = page();
  // Starting from red makes both shades differ from the current colour. Each region ends by
  // restoring red, so each one has to record its shade.
  c.set_stroke_color(kRed);
  // The outer path is inset by 1 with radii 9 and starts at x = 1 + 9 = 10; the inner one is inset
  // by 3 with radii 7 and starts at 3 + 7 = 10. The MoveTo lines therefore share x and differ in
  // y, which tells the rings apart. The clip margin is twice the ring width, 4 pt.
  draw_rounded_uniform_3d_border(c, pt(0), pt(0), pt(100), pt(60), pt(4), kBlack, S::Groove, all_radii(10));
  // Outer ring: inset 1, width 2, dark then light; inner ring: inset 3, width 2, light then dark.
  EXPECT_EQ(only(recorded(c, 1), {"ClipRect", "SetStrokeColor", "SetLineWidth", "MoveTo"}),
            "ClipRect { -4, -4, 108, 34 }\n"
            "SetStrokeColor(Color { 0.0, 0.0, 0.0 })\nSetLineWidth(2)\nMoveTo { 10, 1 }\n"
            "ClipRect { -4, 30, 108, 34 }\n"
            "SetStrokeColor(Color { 0.45, 0.45, 0.45 })\nSetLineWidth(2)\nMoveTo { 10, 1 }\n"
            "ClipRect { -4, -4, 54, 68 }\n"
            "SetStrokeColor(Color { 0.0, 0.0, 0.0 })\nSetLineWidth(2)\nMoveTo { 10, 1 }\n"
            "ClipRect { 50, -4, 54, 68 }\n"
            "SetStrokeColor(Color { 0.45, 0.45, 0.45 })\nSetLineWidth(2)\nMoveTo { 10, 1 }\n"
            "ClipRect { -4, -4, 108, 34 }\n"
            "SetStrokeColor(Color { 0.45, 0.45, 0.45 })\nSetLineWidth(2)\nMoveTo { 10, 3 }\n"
            "ClipRect { -4, 30, 108, 34 }\n"
            "SetStrokeColor(Color { 0.0, 0.0, 0.0 })\nSetLineWidth(2)\nMoveTo { 10, 3 }\n"
            "ClipRect { -4, -4, 54, 68 }\n"
            "SetStrokeColor(Color { 0.45, 0.45, 0.45 })\nSetLineWidth(2)\nMoveTo { 10, 3 }\n"
            "ClipRect { 50, -4, 54, 68 }\n"
            "SetStrokeColor(Color { 0.0, 0.0, 0.0 })\nSetLineWidth(2)\nMoveTo { 10, 3 }\n");

  Canvas r = page();
  r.set_stroke_color(kRed);
  draw_rounded_uniform_3d_border(r, pt(0), pt(0), pt(100), pt(60), pt(4), kBlack, S::Ridge, all_radii(10));
  EXPECT_EQ(only(recorded(r, 1), {"SetStrokeColor"}), "SetStrokeColor(Color { 0.45, 0.45, 0.45 })\n"
                                                      "SetStrokeColor(Color { 0.0, 0.0, 0.0 })\n"
                                                      "SetStrokeColor(Color { 0.45, 0.45, 0.45 })\n"
                                                      "SetStrokeColor(Color { 0.0, 0.0, 0.0 })\n"
                                                      "SetStrokeColor(Color { 0.0, 0.0, 0.0 })\n"
                                                      "SetStrokeColor(Color { 0.45, 0.45, 0.45 })\n"
                                                      "SetStrokeColor(Color { 0.0, 0.0, 0.0 })\n"
                                                      "SetStrokeColor(Color { 0.45, 0.45, 0.45 })\n");

  // Other styles, and a ring that vanishes, draw nothing.
  Canvas none = page();
  draw_rounded_uniform_3d_border(none, pt(0), pt(0), pt(100), pt(60), pt(4), kBlack, S::Solid, all_radii(10));
  draw_rounded_uniform_3d_border(none, pt(0), pt(0), pt(100), pt(60), pt(0.001), kBlack, S::Groove, all_radii(10));
  // An inset of 5 from both sides of a 10 pt wide box leaves a path of width 0.
  draw_rounded_shaded_border_stroke(none, pt(0), pt(0), pt(10), pt(60), pt(5), pt(1), kBlack, kRed, all_radii(3));
  EXPECT_EQ(recorded(none), "");
}

}  // namespace
}  // namespace vellumdex::flowable
