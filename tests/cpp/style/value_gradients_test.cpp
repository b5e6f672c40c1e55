// Gradient layer texts on the static and the element-dependent road.
#include <gtest/gtest.h>

#include "style/values/value_gradients.h"

namespace vellumdex::style {
namespace {

using flowable::BackgroundPaint;

// Checks the gradient readers on two roads: the static one, which needs only the text, and the
// dynamic one, which asks an element for var(), currentcolor and lengths. Both split a gradient
// into a direction or preamble and its colour stops, then fill in and order the stop offsets. The
// dynamic entry point tries its own reader first and falls back to the static readers when a stop
// cannot be resolved. Mostly only offsets are compared, with a small tolerance where they are
// interpolated.
std::vector<float> offsets(const std::vector<types::ShadingStop>& stops) {
  std::vector<float> out;
  for (const auto& s : stops) out.push_back(s.offset);
  return out;
}

void expect_offsets(const std::vector<types::ShadingStop>& stops, std::vector<float> want, const char* what) {
  // In a helper a fatal assertion leaves only the helper, so the calling test goes on; it still
  // keeps the loop below from indexing past the stops.
  ASSERT_EQ(stops.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(stops[i].offset, want[i], 1e-6) << what << " stop " << i;
}

TEST(LinearGradient, AnglesAndOffsets) {
  struct Case {
    const char* text;
    float angle;
    std::vector<float> offsets;
  };
  // Open first and last stops become 0 and 1, and open ones between are spread evenly. A stop may
  // not lie before an earlier one, so blue at 20% after red at 80% is raised to 0.8. Positions are
  // clamped too: "150%" ends at 1.
  const Case cases[] = {
      {"linear-gradient(red, blue)", 180, {0, 1}},
      {"linear-gradient(to right, red, blue)", 90, {0, 1}},
      {"linear-gradient(to top left, red, blue)", 315, {0, 1}},
      {"linear-gradient(to bottom right, red, blue)", 135, {0, 1}},
      {"linear-gradient(45deg, red, blue)", 45, {0, 1}},
      {"linear-gradient(0.25turn, red, blue)", 180, {0, 1}},  // no angle; the part is an unreadable stop
      {"linear-gradient(red, green, blue)", 180, {0, 0.5f, 1}},
      {"linear-gradient(red 20%, green, blue 60%)", 180, {0.2f, 0.4f, 0.6f}},
      {"linear-gradient(red 80%, blue 20%)", 180, {0.8f, 0.8f}},
      {"linear-gradient(red 10px, blue)", 180, {0, 1}},
      {"repeating-linear-gradient(red, blue 10%)", 180, {0, 0.1f}},
      {"Linear-Gradient(To Left, RED, blue 150%)", 270, {0, 1}},
  };
  for (const auto& c : cases) {
    auto g = parse_linear_gradient_str(c.text);
    ASSERT_TRUE(g) << c.text;
    EXPECT_EQ(g->angle_deg, c.angle) << c.text;
    expect_offsets(g->stops, c.offsets, c.text);
  }
  // The static road drops a stop's alpha.
  EXPECT_EQ(parse_linear_gradient_str("linear-gradient(rgba(255,0,0,0.5), blue)")->stops[0].color, (Color{1, 0, 0}));
  // A non-finite angle is no angle: the part counts as an (unreadable) stop.
  EXPECT_EQ(parse_linear_gradient_str("linear-gradient(infdeg, red, blue)")->angle_deg, 180);
  EXPECT_FALSE(parse_linear_gradient_str("radial-gradient(red, blue)"));
  EXPECT_FALSE(parse_linear_gradient_str("linear-gradient(red)"));
  // Unreadable stops are skipped on this road, but then only red remains, and a gradient needs two
  // stops.
  EXPECT_FALSE(parse_linear_gradient_str("linear-gradient(bogus, red)"));
  EXPECT_FALSE(parse_linear_gradient_str("linear-gradient(red, blue"));
  EXPECT_FALSE(parse_gradient_angle("infdeg"));
  EXPECT_FALSE(parse_gradient_angle("to left right"));

  // Stops placed by lengths are kept as written, for the painter to place along its line: on a line of 200 pt,
  // 0 at the start, 75 pt (100px) and 5em of 10 pt.
  const auto placed = parse_linear_gradient_str("linear-gradient(to right, red 0, red 100px, green 5em, blue 7, "
                                                "black)");
  ASSERT_TRUE(placed);
  // All five stops are kept once one of them uses a length, including those with a plain offset or
  // none.
  ASSERT_EQ(placed->placed.size(), 5u);
  EXPECT_EQ(placed->placed[0].offset, 0.0f);
  EXPECT_EQ(placed->placed[1].length, LengthSpec::Points(Pt::new_pt(75)));
  EXPECT_EQ(placed->placed[2].length, LengthSpec::Em(5));
  EXPECT_FALSE(placed->placed[3].length || placed->placed[3].offset) << "a bare number is no position";
  // 75 / 200 is 0.375. 5em is 50 pt, or 0.25, and is raised to 0.375. Blue has no position and
  // lies midway to the end: (0.375 + 1) / 2 = 0.6875.
  expect_offsets(flowable::place_gradient_stops(placed->placed, Pt::new_pt(200), Pt::new_pt(10), Pt::new_pt(12)),
                 {0, 0.375f, 0.375f, 0.6875f, 1}, "placed on 200 pt");  // 5em lies before 100px
  // Zero and percentages need no line length, so the ordinary offsets are enough and nothing is
  // left for the painter to place.
  EXPECT_TRUE(parse_linear_gradient_str("linear-gradient(red 0, blue 50%)")->placed.empty());
}

TEST(RadialAndConicGradients, CentresAndStarts) {
  auto circle = parse_radial_gradient_str("radial-gradient(circle, red, blue)");
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->center_x_pct, 0.5f);
  auto at = parse_radial_gradient_str("radial-gradient(ellipse at 25% 75%, red, blue)");
  ASSERT_TRUE(at);
  EXPECT_EQ(at->center_x_pct, 0.25f);
  EXPECT_EQ(at->center_y_pct, 0.75f);
  auto px = parse_radial_gradient_str("radial-gradient(at 10px 10px, red, blue)");
  ASSERT_TRUE(px);
  // The centre is stored as a fraction of the box, which a pixel value cannot give without the box
  // size, so it stays in the middle. The "at" part is still consumed and not counted as a stop.
  EXPECT_EQ(px->center_x_pct, 0.5f);
  EXPECT_EQ(px->stops.size(), 2u);

  auto from = parse_conic_gradient_str("conic-gradient(from 90deg, red, blue)");
  ASSERT_TRUE(from);
  EXPECT_EQ(from->start_angle_deg, 90);
  EXPECT_EQ(from->center_y_pct, 0.5f);
  expect_offsets(parse_conic_gradient_str("conic-gradient(red 0deg, blue 360deg)")->stops, {0, 1}, "full turn");
  // Stop angles are fractions of a full turn: 90 / 360 is 0.25.
  expect_offsets(parse_conic_gradient_str("conic-gradient(red 90deg, blue)")->stops, {0.25f, 1}, "quarter");
  auto both = parse_conic_gradient_preamble("from 0.5turn at right bottom");
  ASSERT_TRUE(both);
  // The order is start angle, horizontal centre, vertical centre; half a turn is 180 degrees, and
  // right bottom is 1 on both axes.
  EXPECT_EQ(*both, std::make_tuple(180.0f, 1.0f, 1.0f));
  EXPECT_FALSE(parse_conic_gradient_preamble("from bogus"));

  EXPECT_EQ(parse_conic_position("right bottom"), std::pair(1.0f, 1.0f));
  EXPECT_EQ(parse_conic_position("left 30%"), std::pair(0.3f, 0.5f));
  // Percentages outside the box are clamped to 0..1, whereas a length or nan gives no position at
  // all.
  EXPECT_EQ(parse_conic_position("150% -5%"), std::pair(1.0f, 0.0f));
  EXPECT_FALSE(parse_conic_position("10px"));
  EXPECT_FALSE(parse_conic_position("nan%"));

  // Angles wrap around the circle: -90 is 270 degrees, and 270 / 360 is 0.75. A bare number is not
  // wrapped, so "2" is refused.
  EXPECT_EQ(parse_conic_stop_offset("-90deg"), 0.75f);
  EXPECT_EQ(parse_conic_stop_offset("0.5"), 0.5f);
  EXPECT_FALSE(parse_conic_stop_offset("2"));
}

TEST(GradientStops, Normalisation) {
  const Color c;
  // The colour is the same for every stop, as only the offsets are looked at.
  auto norm = [&](std::vector<std::optional<float>> given) {
    std::vector<GradientStopSpec> stops;
    for (auto o : given) stops.push_back({c, o});
    return offsets(normalize_gradient_stops(stops));
  };
  // Fewer than two stops give an empty list, not a one-colour gradient.
  EXPECT_TRUE(norm({0.5f}).empty());
  EXPECT_EQ(norm({std::nullopt, std::nullopt, std::nullopt, std::nullopt}), (std::vector<float>{0, 1 / 3.0f, 2 / 3.0f, 1}));
  // The gap from 0.2 to 0.8 is split into three equal steps of 0.2.
  const auto between = norm({0.2f, std::nullopt, std::nullopt, 0.8f});
  ASSERT_EQ(between.size(), 4u);
  EXPECT_NEAR(between[1], 0.4f, 1e-6);
  EXPECT_NEAR(between[2], 0.6f, 1e-6);
  // The third stop is raised from 0.1 to 0.5, so the open stop before it has no room and lands on
  // 0.5 as well; the open last stop goes to 1.
  EXPECT_EQ(norm({0.5f, std::nullopt, 0.1f, std::nullopt}), (std::vector<float>{0.5f, 0.5f, 0.5f, 1}));
  // A position below an earlier one is raised first; the open stop then lies between 0.8 and 1.
  const auto raised = norm({0.2f, 0.8f, 0.4f, std::nullopt, 1});
  ASSERT_EQ(raised.size(), 5u);
  EXPECT_NEAR(raised[3], 0.9f, 1e-6);
}

// A stand-in for the element's custom properties: --accent is teal at half alpha, --pos is 30 %, --n is 0.25.
GradientElementContext stand_in_element() {
  GradientElementContext e;
  e.current_color = Color{0, 0, 1};
  // Only the exact var() text is answered. Plain colours such as "red" get nothing here, so the
  // reader has to parse those itself.
  e.resolve_color = [](std::string_view text, size_t) -> std::optional<ColorWithAlpha> {
    if (text == "var(--accent)") return ColorWithAlpha{Color{0, 0.5f, 0.5f}, 0.5f};
    return std::nullopt;
  };
  e.resolve_length = [](std::string_view text) -> std::optional<LengthSpec> {
    if (text == "var(--pos)") return LengthSpec::Percent(0.3f);
    if (text == "10px") return LengthSpec::Points(Pt::from_millis(7500));
    return std::nullopt;
  };
  e.resolve_number = [](std::string_view text, size_t) -> std::optional<float> {
    if (text == "var(--n)") return 0.25f;
    // Readable but outside 0..1, for the case where a number resolves and still gives no position.
    if (text == "var(--big)") return 7.0f;
    return std::nullopt;
  };
  return e;
}

TEST(DynamicGradients, ResolveThroughTheElement) {
  const auto e = stand_in_element();
  auto paint = resolve_dynamic_background_paint(e, "linear-gradient(to right, var(--accent), currentcolor var(--pos), red var(--n))");
  ASSERT_TRUE(paint);
  const auto* g = std::get_if<BackgroundPaint::LinearGradient>(&paint->value);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->angle_deg, 90);
  ASSERT_EQ(g->stops.size(), 3u);
  // Half of the colour plus half of white: 0.5 * 0 + 0.5 = 0.5 for red, and 0.5 * 0.5 + 0.5 = 0.75
  // for green and blue.
  EXPECT_EQ(g->stops[0].color, (Color{0.5f, 0.75f, 0.75f}));  // laid over white
  EXPECT_EQ(g->stops[1].color, (Color{0, 0, 1}));
  EXPECT_EQ(offsets(g->stops), (std::vector<float>{0, 0.3f, 0.3f}));  // 0.25 after 0.3 is raised

  // On this road a half-transparent stop is flattened; on the static road it is not.
  auto flat = resolve_dynamic_background_paint(e, "linear-gradient(rgba(255,0,0,0.5), currentcolor)");
  ASSERT_TRUE(flat);
  EXPECT_EQ(std::get<BackgroundPaint::LinearGradient>(flat->value).stops[0].color, (Color{1, 0.5f, 0.5f}));

  // One unreadable stop fails the dynamic reader; the static readers then skip it.
  auto fallback = resolve_dynamic_background_paint(e, "linear-gradient(var(--missing), red, blue)");
  ASSERT_TRUE(fallback);
  // Two stops, red and blue, show that the static reader answered: it skipped the var() it cannot
  // read.
  EXPECT_EQ(std::get<BackgroundPaint::LinearGradient>(fallback->value).stops.size(), 2u);

  // A length places the stop when painted; a number outside 0..1 leaves it open; a token that is neither drops
  // the stop.
  EXPECT_EQ(parse_gradient_stop_with_style(e, "red 10px"),
            (GradientStopSpec{Color{1, 0, 0}, std::nullopt, LengthSpec::Points(Pt::from_millis(7500))}));
  EXPECT_EQ(parse_gradient_stop_with_style(e, "red var(--big)"), (GradientStopSpec{Color{1, 0, 0}, std::nullopt}));
  EXPECT_FALSE(parse_gradient_stop_with_style(e, "red bogus"));

  auto conic = resolve_dynamic_background_paint(e, "conic-gradient(from 90deg, currentcolor, red var(--pos), blue 1)");
  ASSERT_TRUE(conic);
  const auto& cg = std::get<BackgroundPaint::ConicGradient>(conic->value);
  EXPECT_EQ(cg.start_angle_deg, 90);
  // The open first stop starts at 0, the property gives 0.3, and the bare 1 is already a fraction
  // of the turn. The "from" angle turns the whole gradient and does not shift these offsets.
  EXPECT_EQ(offsets(cg.stops), (std::vector<float>{0, 0.3f, 1}));

  // The same entry point also takes image layers, which need nothing from the element.
  auto image = resolve_dynamic_background_paint(e, "url('a b.png')");
  ASSERT_TRUE(image);
  EXPECT_EQ(std::get<BackgroundPaint::Image>(image->value).source, "a b.png");
  // When neither the element nor the static readers can make sense of the text, there is no paint.
  EXPECT_FALSE(resolve_dynamic_background_paint(e, "var(--nothing)"));
  // The keyword is matched in any letter case and marks the gradient as dependent on the element,
  // even without a var().
  EXPECT_TRUE(has_dynamic_gradient_expression("linear-gradient(CurrentColor, red)"));
  EXPECT_FALSE(has_dynamic_gradient_expression("linear-gradient(red, blue)"));
}

}  // namespace
}  // namespace vellumdex::style
