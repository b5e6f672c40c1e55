// path() and shape() clip shapes: the exact paths they record in page points.
#include "layout/paint/shape_functions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "painting_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace test;
using SC = ShapeCommand;
using A = ControlPointAnchor;

Rect rect(double x, double y, double w, double h) { return Rect{pt(x), pt(y), pt(w), pt(h)}; }

ShapeControlPoint cp(double x, double y, A anchor) { return ShapeControlPoint{P(x), P(y), anchor}; }

std::vector<std::string> shape_lines(std::vector<SC> commands, LengthSpec from_x = P(0), LengthSpec from_y = P(0),
                                     Rect ref = rect(0, 0, 200, 100)) {
  ClipPathShapeSpec::Shape shape;
  shape.commands = std::move(commands);
  shape.from_x = from_x;
  shape.from_y = from_y;
  Canvas canvas = page();
  EXPECT_TRUE(css_shape_function_path(pt(10), pt(16), canvas, shape, ref));
  return lines(canvas.current_commands());
}

TEST(CssPath, SegmentsPlacedAtTheReferenceOriginUnscaled) {
  using Seg = ClipPathSegment;
  const std::vector<Seg> segs{Seg{Seg::MoveTo{pt(0), pt(0)}}, Seg{Seg::LineTo{pt(10), pt(0)}},
                              Seg{Seg::CubicTo{pt(1), pt(2), pt(3), pt(4), pt(10), pt(10)}}, Seg{Seg::Close{}}};
  Canvas canvas = page();
  EXPECT_TRUE(css_path(canvas, segs, pt(100), pt(200)));
  EXPECT_EQ(lines(canvas.current_commands()),
            (std::vector<std::string>{"MoveTo { 100, 200 }", "LineTo { 110, 200 }",
                                      "CurveTo { 101, 202, 103, 204, 110, 210 }", "ClosePath"}));
  Canvas empty = page();
  EXPECT_FALSE(css_path(empty, {}, pt(100), pt(200)));
  EXPECT_FALSE(css_shape_function_path(pt(10), pt(16), empty, ClipPathShapeSpec::Shape{}, rect(0, 0, 10, 10)));
  EXPECT_TRUE(empty.current_commands().empty());
}

TEST(CssShape, LinesPercentagesAndRelativeForms) {
  EXPECT_EQ(shape_lines({SC{SC::Line{pc(0.9f), pc(0.1f), false}}, SC{SC::Line{pc(0), pc(0.8f), true}}, SC{SC::Close{}}},
                        pc(0.1f), pc(0.1f)),
            (std::vector<std::string>{"MoveTo { 20, 10 }", "LineTo { 180, 10 }", "LineTo { 180, 90 }", "ClosePath"}));
  // hline by 5 from (10, 20); vline to 50 % of a 100 pt high reference; all moved by the reference origin.
  EXPECT_EQ(shape_lines({SC{SC::HLine{P(5), true}}, SC{SC::VLine{pc(0.5f), false}}}, P(10), P(20),
                        rect(3, 4, 200, 100)),
            (std::vector<std::string>{"MoveTo { 13, 24 }", "LineTo { 18, 24 }", "LineTo { 18, 54 }"}));
  // After a close, a relative line starts from the subpath start (the last move), not the last point.
  EXPECT_EQ(shape_lines({SC{SC::Line{P(50), P(50), false}}, SC{SC::Move{P(5), P(5), true}},
                         SC{SC::Line{P(20), P(0), true}}, SC{SC::Close{}}, SC{SC::Line{P(10), P(0), true}}}),
            (std::vector<std::string>{"MoveTo { 0, 0 }", "LineTo { 50, 50 }", "MoveTo { 55, 55 }",
                                      "LineTo { 75, 55 }", "ClosePath", "LineTo { 65, 55 }"}));
}

TEST(CssShape, CurvesAndSmoothCurves) {
  // A quadratic to (30, 0) over (15, 30), then a smooth quadratic reflecting (15, 30) about (30, 0).
  EXPECT_EQ(shape_lines({SC{SC::Curve{P(30), P(0), cp(15, 30, A::Origin), std::nullopt, false}},
                         SC{SC::Smooth{P(60), P(0), std::nullopt, false}}}),
            (std::vector<std::string>{"MoveTo { 0, 0 }", "CurveTo { 10, 20, 20, 20, 30, 0 }",
                                      "CurveTo { 40, -20, 50, -20, 60, 0 }"}));
  // A cubic with anchored control points, then a smooth cubic by (30, 0) reflecting (25, 10) to (35, -10).
  EXPECT_EQ(shape_lines({SC{SC::Curve{P(30), P(0), cp(5, 10, A::Start), cp(-5, 10, A::End), false}},
                         SC{SC::Smooth{P(30), P(0), std::nullopt, true}}}),
            (std::vector<std::string>{"MoveTo { 0, 0 }", "CurveTo { 5, 10, 25, 10, 30, 0 }",
                                      "CurveTo { 33.333, -6.667, 43.333, -6.667, 60, 0 }"}));
  // The control point of a quadratic by (30, 0) from (10, 10), offset (15, 30), per anchor.
  struct Case {
    A anchor;
    const char* curve;
  };
  for (const Case& k : {Case{A::Start, "CurveTo { 20, 30, 30, 30, 40, 10 }"},
                        Case{A::End, "CurveTo { 40, 30, 50, 30, 40, 10 }"},
                        Case{A::Origin, "CurveTo { 13.333, 23.333, 23.333, 23.333, 40, 10 }"}}) {
    EXPECT_EQ(shape_lines({SC{SC::Curve{P(30), P(0), cp(15, 30, k.anchor), std::nullopt, true}}}, P(10), P(10))[1],
              k.curve);
  }
  // A smooth curve first, or after a line, uses the current point as its implied control.
  EXPECT_EQ(shape_lines({SC{SC::Smooth{P(30), P(0), std::nullopt, false}}})[1], "CurveTo { 0, 0, 10, 0, 30, 0 }");
  EXPECT_EQ(shape_lines({SC{SC::Curve{P(30), P(0), cp(15, 30, A::Origin), std::nullopt, false}},
                         SC{SC::Line{P(40), P(0), false}}, SC{SC::Smooth{P(70), P(0), std::nullopt, false}}})[3],
            "CurveTo { 40, 0, 50, 0, 70, 0 }");
}

TEST(CssShape, Arcs) {
  auto arc = [](double r, bool sweep, LengthSpec x = P(100)) {
    return SC{SC::Arc{x, P(0), P(r), P(r), 0, false, false, sweep}};
  };
  const auto cw = shape_lines({arc(50, true)}, P(0), P(0), rect(10, 20, 200, 100));
  ASSERT_EQ(cw.size(), 3u);
  auto ends_at = [](const std::string& line, const std::string& end) {
    return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
  };
  EXPECT_TRUE(ends_at(cw[1], " 60, -30 }")) << cw[1];  // through (50, -50) plus the origin: above the chord
  EXPECT_TRUE(ends_at(cw[2], " 110, 20 }")) << cw[2];
  const auto ccw = shape_lines({arc(50, false)}, P(0), P(0), rect(10, 20, 200, 100));
  EXPECT_TRUE(ends_at(ccw[1], " 60, 70 }")) << ccw[1];  // (50, 50): below
  // Radii too small are scaled up; a negative radius acts as its magnitude.
  EXPECT_EQ(shape_lines({arc(10, true)}, P(0), P(0), rect(10, 20, 200, 100)), cw);
  EXPECT_EQ(shape_lines({arc(-50, true)}, P(0), P(0), rect(10, 20, 200, 100)), cw);
  // A zero radius, or an arc that ends where it starts, is one line.
  EXPECT_EQ(shape_lines({arc(0, true)}), (std::vector<std::string>{"MoveTo { 0, 0 }", "LineTo { 100, 0 }"}));
  EXPECT_EQ(shape_lines({arc(50, true, P(0))}), (std::vector<std::string>{"MoveTo { 0, 0 }", "LineTo { 0, 0 }"}));
  // The current point after an arc is the end point as resolved.
  EXPECT_EQ(shape_lines({arc(50, true), SC{SC::Line{P(1), P(1), true}}}).back(), "LineTo { 101, 1 }");
  // A rotation that is not a number draws the straight line, never coordinates at 0 from infinities.
  EXPECT_EQ(shape_lines({SC{SC::Arc{P(100), P(0), P(50), P(50), NAN, false, false, true}}})[1], "LineTo { 100, 0 }");
}

}  // namespace
}  // namespace vellumdex::flowable
