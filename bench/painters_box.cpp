// Cost of box painting on the main road: a decorated box (rounded border, outline, gradient background, inset
// shadow) and a layer of repeated image tiles sharing one large source.
#include <benchmark/benchmark.h>

#include "core/canvas.h"
#include "layout/paint/background_painter.h"
#include "layout/paint/border_painter.h"
#include "layout/paint/box_shadow_painter.h"
#include "layout/boxes/container_flowable.h"
#include "layout/paint/outline_painter.h"

using namespace vellumdex;
using namespace vellumdex::flowable;

namespace {

// Both benchmarks call the painters directly on a canvas, without layout, so only the making of
// drawing commands is timed. The box and its geometry are prepared once before the loop. Each
// iteration starts with a new canvas, since commands pile up on a canvas and would otherwise grow
// from one iteration to the next. Rates come from totals counted over all iterations.
Pt pt(double v) { return Pt::from_f64(v); }

ContainerFlowable decorated_box() {
  ContainerFlowable box = ContainerFlowable::new_pt({}, pt(12), pt(12));
  box.background_color = Color{0.9f, 0.9f, 1.0f};
  box.background_layers = {
      BackgroundPaint{BackgroundPaint::LinearGradient{135, {{0, Color{1, 1, 1}}, {1, Color{0.8f, 0.8f, 0.9f}}}}}};
  BoxShadowSpec shadow;
  // Marks the shadow for draw_inset_box_shadows, which the benchmark calls.
  shadow.inset = true;
  shadow.blur = LengthSpec::Points(pt(6));
  shadow.alpha = 0.4f;
  box.box_shadows = {shadow};
  return box;
}

void BM_DecoratedBox(benchmark::State& state) {
  const ContainerFlowable box = decorated_box();
  ResolvedBorderRadii radii;
  radii.values.fill(pt(6));
  // The sizes depend on each other: 500 less two 2 pt borders and two 8 pt insets is 480, and 80
  // less the same is 60. Change them together.
  const BackgroundGeometry g{pt(36), pt(36), pt(500), pt(80), Edges{pt(2), pt(2), pt(2), pt(2)}, pt(8), pt(8),
                             pt(480), pt(60), radii};
  const std::array<Color, 4> colors{Color{0.2f, 0.2f, 0.5f}, Color{0.2f, 0.2f, 0.5f}, Color{0.2f, 0.2f, 0.5f},
                                    Color{0.2f, 0.2f, 0.5f}};
  const std::array<OutlineLineStyle, 4> styles{OutlineLineStyle::Solid, OutlineLineStyle::Solid,
                                               OutlineLineStyle::Solid, OutlineLineStyle::Solid};
  int64_t boxes = 0;
  for (auto _ : state) {
    Canvas c(Size{pt(595), pt(842)});
    // A hundred boxes per canvas make the cost of creating the canvas small beside the painting.
    for (int i = 0; i < 100; ++i) {
      // Follows the CSS painting order: colour, image layers, inset shadow, border, then the
      // outline; later commands cover earlier ones.
      draw_background_color(c, box, g);
      draw_background_layers(c, box, g);
      draw_inset_box_shadows(c, box, g.x, g.y, g.width, g.height, radii);
      draw_box_border(c, g.x, g.y, g.width, g.height, g.border, colors, styles, radii);
      draw_outline(c, g.x, g.y, g.width, g.height, pt(1), pt(2), OutlineLineStyle::Dashed, colors[0], radii);
    }
    benchmark::DoNotOptimize(c.current_commands().data());
    boxes += 100;
  }
  state.counters["boxes/s"] = benchmark::Counter(static_cast<double>(boxes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecoratedBox);

void BM_TiledImageLayer(benchmark::State& state) {
  ContainerFlowable box = ContainerFlowable::new_pt({}, pt(12), pt(12));
  // A 64 KiB source that is not a decodable image: no intrinsic size, so the explicit 10 pt tile is used.
  box.background_layers = {BackgroundPaint{BackgroundPaint::Image{"data:image/png," + std::string(65536, 'a')}}};
  // A 10 pt tile fits 50 times across 500 pt and 70 times down 700 pt, which makes 3,500 tiles.
  box.background_sizes = {BackgroundSizeSpec{LengthSpec::Points(pt(10)), LengthSpec::Points(pt(10)), {}}};
  const BackgroundGeometry g{pt(0), pt(0), pt(500), pt(700), Edges{}, pt(0), pt(0), pt(500), pt(700), {}};
  int64_t tiles = 0;
  for (auto _ : state) {
    Canvas c(Size{pt(595), pt(842)});
    draw_background_layers(c, box, g);
    // Three commands are taken as not being tiles, so 3,503 commands count as 3,500. If the
    // painter emits a different number around the tiles, this has to follow.
    tiles += static_cast<int64_t>(c.current_commands().size() - 3);
    benchmark::DoNotOptimize(c.current_commands().data());
  }
  state.counters["tiles/s"] = benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TiledImageLayer);

}  // namespace
