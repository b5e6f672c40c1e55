// Clip paths: reference boxes and their radii, the basic shapes in page points, and the clip step.
#include "layout/paint/clip_path_painter.h"

#include <gtest/gtest.h>

#include "painting_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace test;
using S = ClipPathShapeSpec;
using K = ShapeRadius::Keyword;

Rect rect(double x, double y, double w, double h) { return Rect{pt(x), pt(y), pt(w), pt(h)}; }
Edges edges(double t, double r, double b, double l) { return Edges{pt(t), pt(r), pt(b), pt(l)}; }

// Drawn at (10, 20); margins 1 2 3 4, borders 4 2 6 3, paddings 5 6 7 8 (top, right, bottom, left); content
// 50 x 30; so the border box is (14, 21, 69, 52).
ClipBoxGeometry geometry() {
  // The border box is stored next to the values it follows from, so a test that changes an edge
  // must keep in mind that it is not recomputed. Its width is 3 + 8 + 50 + 6 + 2 = 69 and its
  // height 4 + 5 + 30 + 7 + 6 = 52.
  return ClipBoxGeometry{pt(10),  pt(20), edges(1, 2, 3, 4), edges(4, 2, 6, 3), edges(5, 6, 7, 8), pt(50), pt(30),
                         rect(14, 21, 69, 52)};
}

TEST(ClipReferenceBox, RectanglesOfTheFiveBoxes) {
  struct Case {
    ClipPathBox box;
    Rect expected;
  };
  // The half-border box lies in the middle of the borders: x = 14 + 3 / 2 = 15.5 and width = 69 -
  // 1.5 - 1 = 66.5. The padding box takes off the full borders: 69 - 3 - 2 = 64.
  const Case cases[] = {
      {ClipPathBox::MarginBox, rect(10, 20, 75, 56)},      {ClipPathBox::BorderBox, rect(14, 21, 69, 52)},
      {ClipPathBox::HalfBorderBox, rect(15.5, 23, 66.5, 47)}, {ClipPathBox::PaddingBox, rect(17, 25, 64, 42)},
      {ClipPathBox::ContentBox, rect(25, 30, 50, 30)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_clip_path_reference_rect(c.box, geometry()), c.expected) << static_cast<int>(c.box);
  }
  // Borders wider than the box leave no padding box.
  ClipBoxGeometry thick = geometry();
  // The stored border box stays 69 x 52, so the sizes would be 69 - 100 = -31 and 52 - 80 = -28;
  // both must stop at 0.
  thick.border = edges(40, 50, 40, 50);
  EXPECT_EQ(resolve_clip_path_reference_rect(ClipPathBox::PaddingBox, thick).width, Pt{});
  EXPECT_EQ(resolve_clip_path_reference_rect(ClipPathBox::PaddingBox, thick).height, Pt{});
}

TEST(ClipReferenceBox, RadiiFollowTheBox) {
  const ResolvedBorderRadii ten = all_of(10);
  EXPECT_EQ(resolve_clip_path_reference_radii(ClipPathBox::BorderBox, ten, geometry()), ten);
  // Margins grow every radius on their side, square corners too.
  EXPECT_EQ(resolve_clip_path_reference_radii(ClipPathBox::MarginBox, ResolvedBorderRadii{}, geometry()),
            radii8(4, 1, 2, 1, 2, 3, 4, 3));
  // Half of each border comes off: top-left is 10 - 1.5 = 8.5 across and 10 - 2 = 8 down.
  EXPECT_EQ(resolve_clip_path_reference_radii(ClipPathBox::HalfBorderBox, ten, geometry()),
            radii8(8.5, 8, 9, 8, 9, 7, 8.5, 7));
  EXPECT_EQ(resolve_clip_path_reference_radii(ClipPathBox::PaddingBox, ten, geometry()),
            radii8(7, 6, 8, 6, 8, 4, 7, 4));
  // Border and padding both come off, with 0 as the floor: on the left 10 - 3 - 8 gives 0, at the
  // top 10 - 4 - 5 = 1.
  EXPECT_EQ(resolve_clip_path_reference_radii(ClipPathBox::ContentBox, ten, geometry()),
            radii8(0, 1, 2, 1, 2, 0, 0, 0));
}

// Runs the clip step alone on a new page and returns what it recorded. The step saves the graphics
// state but does not restore it, so a caller that draws inside the clip has to record the restore
// afterwards.
std::vector<std::string> clip_lines(const ClipPathShapeSpec& shape, ClipPathBox box = ClipPathBox::BorderBox,
                                    const ResolvedBorderRadii& radii = {}, ClipBoxGeometry g = geometry()) {
  Canvas canvas = page();
  apply_clip_path(canvas, shape, box, g, radii, pt(10), pt(16));
  return lines(canvas.current_commands());
}

TEST(ClipStep, ReferenceBoxAlone) {
  const S keyword{S::ReferenceBox{}};
  EXPECT_EQ(clip_lines(keyword), (std::vector<std::string>{"SaveState", "ClipRect { 14, 21, 69, 52 }"}));
  // One rounded corner is enough to switch from ClipRect to a path: SaveState, ten path commands
  // and ClipPath make 12.
  const auto rounded = clip_lines(keyword, ClipPathBox::BorderBox, radii8(0, 0, 3, 3, 0, 0, 0, 0));
  EXPECT_EQ(rounded.size(), 12u);
  EXPECT_EQ(rounded.back(), "ClipPath { false }");
  // 10 pt margins on a box without radii: a rounded margin-box clip, 20 pt wider and higher than the border box.
  ClipBoxGeometry g = geometry();
  g.margin = edges(10, 10, 10, 10);
  const auto margin = clip_lines(keyword, ClipPathBox::MarginBox, {}, g);
  // The stored border box still starts at (14, 21), so this start shows that the margin box is
  // placed at the drawing position (10, 20): 10 + radius 10 = 20.
  EXPECT_EQ(margin[1], "MoveTo { 20, 20 }");
  EXPECT_EQ(margin[2], "LineTo { 89, 20 }");  // 10 + 89 - 10
  EXPECT_EQ(margin.back(), "ClipPath { false }");
}

TEST(ClipShapes, InsetXywhAndRect) {
  const Rect ref = rect(5, 5, 100, 100);
  // Opposite insets of 60% add up to more than the box. The size becomes 0 while the origin stays
  // at the top-left inset, 5 + 60 = 65.
  S::Inset over{pc(0.6f), pc(0.6f), pc(0.6f), pc(0.6f), std::nullopt};
  EXPECT_EQ(resolve_clip_path_inset_rect(pt(10), pt(16), over, ref), rect(65, 65, 0, 0));
  // Order is top, right, bottom, left. The right inset of -5 counts as 0, so the width is 100 - 10
  // = 90; the height is 100 - 10 - 25 = 65, and 1em is 10 here.
  S::Inset mixed{P(10), P(-5), pc(0.25f), LengthSpec::Em(1), std::nullopt};
  EXPECT_EQ(resolve_clip_path_inset_rect(pt(10), pt(16), mixed, ref), rect(15, 15, 90, 65));

  // The origin is relative to the reference box, 5 + 10 and 5 + 50, and the negative width becomes
  // 0.
  EXPECT_EQ(resolve_clip_path_xywh_rect(pt(10), pt(16), S::Xywh{P(10), pc(0.5f), P(-3), pc(0.2f), std::nullopt}, ref),
            rect(15, 55, 0, 20));

  // Edges left empty fall on those of the reference box.
  EXPECT_EQ(resolve_clip_path_rect(pt(10), pt(16), S::Rect{{}, {}, {}, {}, std::nullopt}, ref), ref);
  // All four edges are measured from the top-left of the box, unlike insets. The right edge at 5
  // lies before the left edge at 20, so the width is 0; the height is 30 - 10 = 20.
  EXPECT_EQ(resolve_clip_path_rect(pt(10), pt(16), S::Rect{P(10), P(5), P(30), P(20), std::nullopt}, ref),
            rect(25, 15, 0, 20));

  // Own radii make a rounded clip; without them a ClipRect.
  EXPECT_EQ(clip_lines(S{over}), (std::vector<std::string>{"SaveState", "ClipRect { 55.4, 52.2, 0, 0 }"}));
  const auto round = clip_lines(S{S::Inset{P(1), P(1), P(1), P(1), uniform_radius(5)}});
  // Border box 14 + inset 1 + radius 5 = 20 across, and 21 + 1 = 22 down.
  EXPECT_EQ(round[1], "MoveTo { 20, 22 }");
  EXPECT_EQ(round.back(), "ClipPath { false }");
}

TEST(ClipShapes, CircleRadii) {
  struct Case {
    const char* name;
    Rect ref;
    LengthSpec cx, cy;
    ShapeRadius radius;
    ClipCircle expected;
  };
  // A plain percentage is taken of the diagonal divided by the square root of 2, but the
  // percentage in a calc length of the width: 1 + 0.1 x 300 = 31. Side distances are absolute, so
  // a centre at x = -20 is 20 away from the left side and the nearest side is the top, at 10. A
  // negative radius becomes 0.
  const Case cases[] = {
      {"closest-side centred", rect(0, 0, 200, 100), pc(0.5f), pc(0.5f), ShapeRadius::of_keyword(K::ClosestSide),
       {pt(100), pt(50), pt(50)}},
      {"farthest-side centred", rect(0, 0, 200, 100), pc(0.5f), pc(0.5f), ShapeRadius::of_keyword(K::FarthestSide),
       {pt(100), pt(50), pt(100)}},
      {"50% of the diagonal", rect(0, 0, 300, 400), pc(0.5f), pc(0.5f), ShapeRadius::of_length(pc(0.5f)),
       {pt(150), pt(200), Pt::from_f32(0.5f * (500.0f / 1.4142135f))}},
      {"farthest corner", rect(0, 0, 30, 40), P(0), P(0), ShapeRadius::of_keyword(K::FarthestCorner),
       {pt(0), pt(0), pt(50)}},
      {"closest corner", rect(0, 0, 30, 40), P(0), P(0), ShapeRadius::of_keyword(K::ClosestCorner),
       {pt(0), pt(0), pt(0)}},
      {"closest side from outside", rect(0, 0, 100, 100), P(-20), P(10), ShapeRadius::of_keyword(K::ClosestSide),
       {pt(-20), pt(10), pt(10)}},
      {"calc percent of the width", rect(0, 0, 300, 400), P(0), P(0),
       ShapeRadius::of_length(LengthSpec::Calc(CalcLength{pt(1), 0.1f, 0, 0})), {pt(0), pt(0), pt(31)}},
      {"negative length", rect(0, 0, 10, 10), P(0), P(0), ShapeRadius::of_length(P(-4)), {pt(0), pt(0), pt(0)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_clip_path_circle(pt(10), pt(16), S::Circle{c.cx, c.cy, c.radius}, c.ref), c.expected) << c.name;
  }
  EXPECT_EQ(Pt::from_f32(0.5f * (500.0f / 1.4142135f)), pt(176.777));

  // A circle is a rounded square of its diameter; radius 0 still clips (to nothing).
  const auto zero = clip_lines(S{S::Circle{P(5), P(5), ShapeRadius::of_length(P(0))}});
  EXPECT_EQ(zero.size(), 12u);
  // The square around a circle of radius 0 shrinks to its centre, (14 + 5, 21 + 5).
  EXPECT_EQ(zero[1], "MoveTo { 19, 26 }");
  EXPECT_EQ(zero.back(), "ClipPath { false }");
}

TEST(ClipShapes, Ellipses) {
  const Rect ref = rect(0, 0, 200, 100);
  const ShapeRadius cc = ShapeRadius::of_keyword(K::ClosestCorner), fc = ShapeRadius::of_keyword(K::FarthestCorner);
  const ShapeRadius cs = ShapeRadius::of_keyword(K::ClosestSide), fs = ShapeRadius::of_keyword(K::FarthestSide);
  // The two axes are resolved apart: the nearer side across is min(50, 150) = 50, the farther one
  // down is max(30, 70) = 70.
  const ClipEllipse sides = resolve_clip_path_ellipse(pt(10), pt(16), S::Ellipse{P(50), P(30), cs, fs}, ref);
  EXPECT_EQ(sides, (ClipEllipse{pt(50), pt(30), pt(50), pt(70)}));
  // For an ellipse the corner keywords give the same radii as the side keywords.
  EXPECT_EQ(resolve_clip_path_ellipse(pt(10), pt(16), S::Ellipse{P(50), P(30), cc, fc}, ref), sides);
  // Percentages refer to the width and the height, not to the diagonal as for a circle: 10% gives
  // 20 and 10.
  EXPECT_EQ(resolve_clip_path_ellipse(pt(10), pt(16),
                                      S::Ellipse{P(50), P(30), ShapeRadius::of_length(pc(0.1f)),
                                                 ShapeRadius::of_length(pc(0.1f))},
                                      ref),
            (ClipEllipse{pt(50), pt(30), pt(20), pt(10)}));

  Canvas canvas = page();
  // The path starts at the rightmost point and goes through the bottom, left and top points, one
  // curve per quarter.
  ellipse_path(canvas, pt(100), pt(50), pt(40), pt(20));
  // 40 x 0.5522848 = 22.091, 20 x 0.5522848 = 11.046
  EXPECT_EQ(lines(canvas.current_commands()),
            (std::vector<std::string>{"MoveTo { 140, 50 }", "CurveTo { 140, 61.046, 122.091, 70, 100, 70 }",
                                      "CurveTo { 77.909, 70, 60, 61.046, 60, 50 }",
                                      "CurveTo { 60, 38.954, 77.909, 30, 100, 30 }",
                                      "CurveTo { 122.091, 30, 140, 38.954, 140, 50 }", "ClosePath"}));
}

TEST(ClipShapes, PolygonsAndEmptyShapes) {
  // Points are offsets from the border box (14, 21, 69, 52): 100% across is 14 + 69 = 83, and the
  // tip is at 14 + 34.5 = 48.5 and 21 + 52 = 73.
  S::Polygon triangle{{{P(0), P(0)}, {pc(1), P(0)}, {pc(0.5f), pc(1)}}, true, true};
  EXPECT_EQ(clip_lines(S{triangle}),
            (std::vector<std::string>{"SaveState", "MoveTo { 14, 21 }", "LineTo { 83, 21 }", "LineTo { 48.5, 73 }",
                                      "ClosePath", "ClipPath { true }"}));
  Canvas canvas = page();
  // A single point already counts as a path, so the result is true although it encloses no area.
  EXPECT_TRUE(polygon_path(pt(10), pt(16), canvas, {{P(1), P(2)}}, rect(0, 0, 10, 10)));
  EXPECT_EQ(lines(canvas.current_commands()), (std::vector<std::string>{"MoveTo { 1, 2 }", "ClosePath"}));

  // Nothing to draw: the box stays unclipped, only the saved state is recorded.
  for (const S& empty : {S{S::Polygon{}}, S{S::Path{}}, S{S::Shape{}}}) {
    // The state is saved even without a clip, so the caller's restore has its match in this case
    // too.
    EXPECT_EQ(clip_lines(empty), (std::vector<std::string>{"SaveState"}));
  }
}

}  // namespace
}  // namespace vellumdex::flowable
