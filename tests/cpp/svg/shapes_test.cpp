/*
 * Covers the step from SVG shape elements to path segments, and the parsing and use of transform
 * lists. The shape tests parse one XML element, pick the converter by its name and compare the
 * resulting path as text, with "none" standing for no path. The transform tests compare matrices
 * directly, or map points and segments through them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "svg/shapes.h"
#include "svg/transform_list.h"
#include "svg_test_support.h"

namespace vellumdex::svg {
namespace {

using test::path_text;
using test::Xml;

std::string shape(const char* xml) {
  Xml x(xml);
  const pugi::xml_node n = x.root();
  const std::string name = n.name();
  std::optional<Path> p;
  if (name == "line") p = line_to_path(n);
  else if (name == "rect") p = rect_to_path(n);
  else if (name == "circle") p = circle_to_path(n);
  else if (name == "ellipse") p = ellipse_to_path(n);
  else if (name == "polygon") p = poly_points_to_path(n, true);
  else if (name == "polyline") p = poly_points_to_path(n, false);
  return p ? path_text(*p) : "none";
}

TEST(SvgShapes, ShapesToSegments) {
  struct Case {
    const char* xml;
    const char* path;
  };
  // In a points list an unreadable token is dropped alone and later numbers move up: 0,0 1px,2 3,4
  // leaves 0 0 2 3 4, so the points are (0, 0) and (2, 3) and the odd 4 is lost. An unreadable
  // line coordinate counts as 0, but a rect without a readable positive size gives no path.
  const Case cases[] = {
      {"<line x2='10' y1='abc' y2='5mm'/>", "M 0 0, L 10 5"},
      {"<rect x='1' y='2' width='3' height='4'/>", "M 1 2, L 4 2, L 4 6, L 1 6, Z"},
      {"<rect x='1' y='2' width='3' height='4' rx='5'/>", "M 1 2, L 4 2, L 4 6, L 1 6, Z"},
      {"<rect width='0' height='4'/>", "none"},
      {"<rect width='3'/>", "none"},
      {"<rect width='nan' height='4'/>", "none"},
      {"<circle r='-1'/>", "none"},
      {"<circle cx='10' cy='10' r='inf'/>", "none"},
      {"<ellipse rx='auto' ry='2'/>", "none"},
      {"<polygon points='0,0 10,0 10,10 5'/>", "M 0 0, L 10 0, L 10 10, Z"},
      {"<polyline points='0,0'/>", "none"},
      {"<polyline points='0,0 1px,2 3,4'/>", "M 0 0, L 2 3"},
      {"<polyline points='1,,2 3 4'/>", "M 1 2, L 3 4"},
      {"<polygon/>", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(shape(c.xml), c.path) << c.xml;
}

TEST(SvgShapes, PercentagesOfTheViewport) {
  // A 200 x 100 viewport: x and widths of 200, y and heights of 100, radii of sqrt((200^2 + 100^2) / 2).
  const Viewport vp{200, 100};
  auto with_viewport = [&](const char* xml) {
    Xml x(xml);
    const pugi::xml_node n = x.root();
    const std::string name = n.name();
    std::optional<Path> p;
    if (name == "line") p = line_to_path(n, vp);
    else if (name == "rect") p = rect_to_path(n, vp);
    else if (name == "circle") p = circle_to_path(n, vp);
    else if (name == "ellipse") p = ellipse_to_path(n, vp);
    return p ? path_text(*p) : "none";
  };
  EXPECT_EQ(with_viewport("<rect x='10%' y='10%' width='50%' height='50%'/>"),
            "M 20 10, L 120 10, L 120 60, L 20 60, Z");
  EXPECT_EQ(with_viewport("<line x1='100%' y2='100%'/>"), "M 200 0, L 0 100");
  // The comparison is on round-trip digits, so r has to match the converter's float exactly.
  const float r = 10.0f / 100.0f * std::sqrt(25000.0f);
  EXPECT_EQ(with_viewport("<circle cx='50%' cy='50%' r='10%'/>"), path_text(ellipse_to_path_impl(100, 50, r, r)));
  // An ellipse's radii go by their own axes, not by the diagonal as the circle's does: 25% of 200
  // is 50 and 25% of 100 is 25.
  EXPECT_EQ(with_viewport("<ellipse rx='25%' ry='25%'/>"), path_text(ellipse_to_path_impl(0, 0, 50, 25)));
  EXPECT_EQ(with_viewport("<rect width='0%' height='10'/>"), "none");
  // Without a viewport a percentage does not read.
  EXPECT_EQ(shape("<rect width='100%' height='100%'/>"), "none");
  EXPECT_EQ(shape("<line x2='50%' y2='5'/>"), "M 0 0, L 0 5");
}

TEST(SvgShapes, EllipseQuartersStartOnThePositiveXAxis) {
  // Control points lie about 0.5523 of a radius from the quarter's ends: 20 + 2 * 0.5523 gives
  // 21.10457 and 10 + 4 * 0.5523 gives 12.209139.
  EXPECT_EQ(path_text(ellipse_to_path_impl(10, 20, 4, 2)),
            "M 14 20, C 14 21.10457 12.209139 22 10 22, C 7.790861 22 6 21.10457 6 20, "
            "C 6 18.89543 7.790861 18 10 18, C 12.209139 18 14 18.89543 14 20, Z");
  EXPECT_EQ(shape("<circle cx='1' cy='1' r='1'/>"), path_text(ellipse_to_path_impl(1, 1, 1, 1)));
}

TEST(SvgTransforms, TransformLists) {
  struct Case {
    const char* text;
    Matrix m;
  };
  // The list is multiplied left to right, so the 10 of translate(10) scale(2) is not scaled. An
  // unreadable argument is dropped and the next takes its place: translate(10px, 5) moves x by 5.
  // The comma in scale(2), translate(5) costs the second function, and names are case-sensitive.
  const Case cases[] = {
      {"translate(10) scale(2)", {2, 0, 0, 2, 10, 0}},
      {"skewX(30)", {}},
      {"skewY(30)", {}},
      {"matrix(1 0 0 1 5)", {}},
      {"matrix(1,2,3,4,5,6)", {1, 2, 3, 4, 5, 6}},
      {"translate(10px, 5)", {1, 0, 0, 1, 5, 0}},
      {"scale(2), translate(5)", {2, 0, 0, 2, 0, 0}},
      {"rotate(45", {}},
      {"translate()", {}},
      {"scale(2 3)", {2, 0, 0, 3, 0, 0}},
      {"  translate(1 2)\ttranslate(3,4)  ", {1, 0, 0, 1, 4, 6}},
      {"Translate(5)", {}},
      {"translate(nan 5)", {1, 0, 0, 1, 5, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_transform(c.text), c.m) << c.text;
}

TEST(SvgTransforms, RotationAboutACentre) {
  float x = 0, y = 0;
  // Relative to the centre (10, 10) the point is (0, -10); a quarter turn makes it (10, 0), and
  // adding the centre back gives (20, 10).
  parse_transform("rotate(90 10 10)").apply(10, 0, x, y);
  EXPECT_NEAR(x, 20, 1e-5);
  EXPECT_NEAR(y, 10, 1e-5);
  // Only two arguments: the centre is ignored.
  parse_transform("rotate(90 10)").apply(1, 0, x, y);
  EXPECT_NEAR(x, 0, 1e-6);
  EXPECT_NEAR(y, 1, 1e-6);
}

TEST(SvgTransforms, PathSegmentsAreMapped) {
  const Path in = {PathSeg{PathSeg::MoveTo{1, 2}}, PathSeg{PathSeg::CurveTo{1, 1, 2, 2, 3, 3}},
                   PathSeg{PathSeg::ClosePath{}}};
  // The translation reaches control points too: (2, 2) becomes (2 * 2 + 10, 2 * 3) = (14, 6).
  EXPECT_EQ(path_text(transform_path_segs(in, Matrix{2, 0, 0, 3, 10, 0})), "M 12 6, C 12 3 14 6 16 9, Z");
}

}  // namespace
}  // namespace vellumdex::svg
