/*
 * Tests the step that turns an outline, a style, a matrix and a gradient table into a compiled
 * path item. Each test calls push_compiled_path on its own item list and reads back the result: no
 * item when there is nothing to paint, otherwise mapped points, scaled stroke values and possibly
 * a resolved fill shading. The gradient tests separate two cases that treat the element's matrix
 * differently, user-space coordinates and fractions of the bounding box. Where no shading can be
 * resolved, the fill keeps its url.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "svg/path_emission.h"
#include "svg_test_support.h"

namespace vellumdex::svg {
namespace {

using test::path_text;

Path box(float x0, float y0, float x1, float y1) {
  return Path{PathSeg{PathSeg::MoveTo{x0, y0}}, PathSeg{PathSeg::LineTo{x1, y0}}, PathSeg{PathSeg::LineTo{x1, y1}},
              PathSeg{PathSeg::LineTo{x0, y1}}, PathSeg{PathSeg::ClosePath{}}};
}

// The fill is cleared because a default style already paints one, which would give an item even
// without the stroke.
SvgStyle stroked(float width) {
  SvgStyle s;
  s.fill = SvgPaint{};
  s.stroke.color = types::Color{1, 0, 0};
  s.stroke_width = width;
  return s;
}

// Returns a reference into the list, so the list must outlive it. EXPECT is used because ASSERT
// needs a void function; an empty list then makes at(0) throw.
const CompiledPath& only_path(const CompiledItems& items) {
  EXPECT_EQ(items.size(), 1u);
  return std::get<CompiledPath>(items.at(0).value);
}

TEST(SvgPathEmission, ElementsWithoutPaintGiveNoItem) {
  CompiledItems items;
  // One style is changed between the three calls: a coloured stroke of zero width, a width without
  // a colour, then a colour with a NaN width. The clip in the first call does not produce an item
  // by itself.
  SvgStyle none;
  none.fill = SvgPaint{};
  none.stroke.color = types::Color{};
  none.stroke_width = 0;
  push_compiled_path(items, box(0, 0, 1, 1), none, Matrix{}, {}, SvgClip{box(0, 0, 1, 1), false});
  none.stroke = SvgPaint{};
  none.stroke_width = 2;
  push_compiled_path(items, box(0, 0, 1, 1), none, Matrix{}, {}, std::nullopt);
  none.stroke.color = types::Color{};
  none.stroke_width = NAN;
  push_compiled_path(items, box(0, 0, 1, 1), none, Matrix{}, {}, std::nullopt);
  EXPECT_TRUE(items.empty());
}

TEST(SvgPathEmission, StrokeWidthAndDashesScaleWithTheMatrix) {
  struct Case {
    Matrix m;
    float width;
  };
  // The expected factor is the square root of the determinant: for scales 2 and 8 it is sqrt(16) =
  // 4, so width 2 becomes 8. An arithmetic mean would give 10.
  for (const Case& c : {Case{{3, 0, 0, 3, 0, 0}, 6}, Case{{2, 0, 0, 8, 0, 0}, 8}}) {
    CompiledItems items;
    push_compiled_path(items, box(0, 0, 1, 1), stroked(2), c.m, {}, std::nullopt);
    EXPECT_EQ(only_path(items).style.stroke_width, c.width);
  }
  CompiledItems items;
  SvgStyle s = stroked(1);
  s.dash_array = {5, 5};
  s.dash_offset = 1;
  push_compiled_path(items, box(0, 0, 1, 1), s, Matrix{2, 0, 0, 2, 0, 0}, {}, std::nullopt);
  EXPECT_EQ(only_path(items).style.dash_array, (std::vector<float>{10, 10}));
  EXPECT_EQ(only_path(items).style.dash_offset, 2);

  // Fill only: nothing is scaled.
  CompiledItems fill_only;
  // The default style has no stroke, so the width stays 1 and the dashes stay 5 under a matrix
  // that doubles lengths.
  SvgStyle f;
  f.dash_array = {5, 5};
  push_compiled_path(fill_only, box(0, 0, 1, 1), f, Matrix{2, 0, 0, 2, 0, 0}, {}, std::nullopt);
  EXPECT_EQ(only_path(fill_only).style.stroke_width, 1);
  EXPECT_EQ(only_path(fill_only).style.dash_array, (std::vector<float>{5, 5}));
}

TEST(SvgPathEmission, PointsLandOnTheMilliPointGrid) {
  CompiledItems items;
  const Path in = {PathSeg{PathSeg::MoveTo{1.0f / 3.0f, 0.0005f}}, PathSeg{PathSeg::LineTo{NAN, INFINITY}},
                   PathSeg{PathSeg::CurveTo{1, 2, 3, 4, 5, 6}}};
  push_compiled_path(items, in, SvgStyle{}, Matrix{1, 0, 0, 1, 10, 0}, {}, std::nullopt);
  const CompiledPath& p = only_path(items);
  // 0.0005 rounds up to one milli-point, whose nearest float is just below 0.001.
  EXPECT_EQ(path_text(p.segments), "M 10.333 0.0009999999, L 0 0, C 11 2 13 4 15 6");
  EXPECT_EQ(std::get<PathSeg::MoveTo>(p.segments[0].value).y, types::Pt::from_millis(1).to_f32());
  EXPECT_FALSE(p.style.fill_shading.has_value());

  CompiledItems empty;
  // An outline without segments still gives an item as long as its style paints.
  push_compiled_path(empty, {}, SvgStyle{}, Matrix{}, {}, std::nullopt);
  EXPECT_TRUE(only_path(empty).segments.empty());
}

GradientTable table_with(const char* id, GradientDef def) {
  GradientTable t;
  t.emplace(id, std::move(def));
  return t;
}

SvgStyle gradient_fill(const char* id) {
  SvgStyle s;
  s.fill = SvgPaint{id, std::nullopt};
  return s;
}

const std::vector<types::ShadingStop> kStops = {{0, {1, 0, 0}}, {1, {0, 0, 1}}};

TEST(SvgPathEmission, GradientsResolveOverTheBoundingBox) {
  LinearGradientDef lin;
  lin.stops = kStops;
  CompiledItems items;
  push_compiled_path(items, box(10, 20, 110, 70), gradient_fill("g"), Matrix{}, table_with("g", lin), std::nullopt);
  // The default line runs from 0% to 100% of the box width along its top edge: 10 + 0 * 100 = 10
  // and 10 + 1 * 100 = 110, both at y 20.
  EXPECT_EQ(only_path(items).style.fill_shading, (types::Shading{types::AxialShading{10, 20, 110, 20, kStops}}));

  RadialGradientDef rad;
  rad.stops = kStops;
  CompiledItems r;
  push_compiled_path(r, box(0, 0, 100, 50), gradient_fill("g"), Matrix{}, table_with("g", rad), std::nullopt);
  EXPECT_EQ(only_path(r).style.fill_shading, (types::Shading{types::RadialShading{50, 25, 0, 50, 25, 25, kStops}}));
}

TEST(SvgPathEmission, UserSpaceGradients) {
  // Absolute user-space coordinates are carried through the element's matrix, like its outline.
  LinearGradientDef lin;
  lin.stops = kStops;
  lin.user_space = true;
  lin.x1 = {10, false};
  lin.x2 = {90, false};
  CompiledItems items;
  push_compiled_path(items, box(0, 0, 50, 50), gradient_fill("g"), Matrix{1, 0, 0, 1, 100, 0},
                     table_with("g", lin), std::nullopt);
  EXPECT_EQ(only_path(items).style.fill_shading, (types::Shading{types::AxialShading{110, 0, 190, 0, kStops}}));

  // Under a scale and a rotation by 90 degrees the gradient turns with the shape.
  CompiledItems turned;
  push_compiled_path(turned, box(0, 0, 100, 10), gradient_fill("g"), Matrix{0, 0.5f, -0.5f, 0, 20, 0},
                     table_with("g", lin), std::nullopt);
  // The matrix maps (x, y) to (20 - 0.5y, 0.5x), so (10, 0) becomes (20, 5) and (90, 0) becomes
  // (20, 45).
  EXPECT_EQ(only_path(turned).style.fill_shading, (types::Shading{types::AxialShading{20, 5, 20, 45, kStops}}));

  lin.x1 = {0, true};
  lin.x2 = {1, true};  // "100%"
  CompiledItems pct;
  push_compiled_path(pct, box(20, 0, 60, 10), gradient_fill("g"), Matrix{}, table_with("g", lin), std::nullopt);
  // Percentages are still taken of the bounding box in user-space units: 20 + 100% of 40 is 60.
  EXPECT_EQ(std::get<types::AxialShading>(*only_path(pct).style.fill_shading).x1, 60);

  // The gradient's own transform applies, and scales a radial radius.
  RadialGradientDef rad;
  rad.stops = kStops;
  rad.transform = Matrix{2, 0, 0, 2, 1, 0};
  CompiledItems tr;
  push_compiled_path(tr, box(0, 0, 10, 10), gradient_fill("g"), Matrix{}, table_with("g", rad), std::nullopt);
  // The box gives centre (5, 5) and radius 5; doubling and moving by 1 in x gives (11, 10) and 10.
  EXPECT_EQ(only_path(tr).style.fill_shading, (types::Shading{types::RadialShading{11, 10, 0, 11, 10, 10, kStops}}));

  // A user-space radial gradient: its own transform first, then the element's matrix, radius scaled by both.
  rad.user_space = true;
  rad.cx = {4, false};
  rad.cy = {8, false};
  rad.r = {2, false};
  CompiledItems us;
  // This matrix tells the two orders apart: applied first, it would leave (4, 8) in place and the
  // centre would end at (9, 16).
  push_compiled_path(us, box(0, 0, 10, 10), gradient_fill("g"), Matrix{0.75f, 0, 0, 0.75f, 1, 2},
                     table_with("g", rad), std::nullopt);
  // (4, 8) -> (9, 16) -> (7.75, 14); r 2 -> 4 -> 3.
  EXPECT_EQ(only_path(us).style.fill_shading, (types::Shading{types::RadialShading{7.75f, 14, 0, 7.75f, 14, 3, kStops}}));
}

TEST(SvgPathEmission, BoundingBoxGradientsFollowTheMappedBox) {
  // The element's matrix only moves the box the fractions are taken of.
  LinearGradientDef lin;
  lin.stops = kStops;
  lin.transform = Matrix{1, 0, 0, 1, 5, 0};
  CompiledItems items;
  push_compiled_path(items, box(0, 0, 40, 10), gradient_fill("g"), Matrix{0.5f, 0, 0, 0.5f, 100, 50},
                     table_with("g", lin), std::nullopt);
  // The mapped box spans x 100 to 120 from y 50. The gradient's own shift of 5 is added after
  // that, unscaled, giving 105 and 125; scaled by the element's matrix it would give 102.5.
  EXPECT_EQ(only_path(items).style.fill_shading, (types::Shading{types::AxialShading{105, 50, 125, 50, kStops}}));
}

TEST(SvgPathEmission, UnresolvedGradientsKeepTheUrl) {
  LinearGradientDef lin;
  lin.stops = kStops;
  LinearGradientDef no_stops;
  struct Case {
    const char* name;
    Path path;
    GradientTable table;
  };
  const Case cases[] = {
      {"flat box", box(0, 5, 100, 5), table_with("g", lin)},
      {"unknown id", box(0, 0, 10, 10), table_with("other", lin)},
      {"empty table", box(0, 0, 10, 10), {}},
      {"no stops", box(0, 0, 10, 10), table_with("g", no_stops)},
      {"no points", {}, table_with("g", lin)},
  };
  // In all five cases the item is still emitted, with no shading and the url intact. The flat box
  // has zero height, which leaves no area to take fractions of.
  for (const Case& c : cases) {
    CompiledItems items;
    push_compiled_path(items, c.path, gradient_fill("g"), Matrix{}, c.table, std::nullopt);
    const CompiledPath& p = only_path(items);
    EXPECT_FALSE(p.style.fill_shading.has_value()) << c.name;
    EXPECT_EQ(p.style.fill.url, "g") << c.name;
  }
}

}  // namespace
}  // namespace vellumdex::svg
