// Gradient stops to PDF functions and shading dictionaries, the stop colours and the shading key.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pdf/pdf_shadings.h"

namespace vellumdex::pdf {
namespace {

using types::AxialShading;
using types::RadialShading;
using types::ShadingStop;

constexpr Color kRed{1, 0, 0};
constexpr Color kBlue{0, 0, 1};
constexpr Color kGreen{0, 1, 0};

AxialShading axial(std::vector<ShadingStop> stops) { return AxialShading{0, 0, 100, 0, std::move(stops)}; }

TEST(Shadings, TwoStopsGiveOneFunctionAndTheShading) {
  const ShadingObjects o = shading_to_objects(axial({{0, kRed}, {1, kBlue}}), 10, Pt::new_pt(800), false);
  ASSERT_EQ(o.texts.size(), 2u);
  EXPECT_EQ(o.texts[0], "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>");
  EXPECT_EQ(o.texts[1],
            "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 800 100 800] /Function 10 0 R "
            "/Extend [true true] >>");
  EXPECT_EQ(o.shading_id, 11u);
  EXPECT_EQ(o.next_id, 12u);
}

TEST(Shadings, ThreeStopsAreStitched) {
  const ShadingObjects o =
      shading_to_objects(axial({{0, kRed}, {0.5f, kGreen}, {1, kBlue}}), 7, Pt::from_millis(841890), false);
  ASSERT_EQ(o.texts.size(), 4u);
  EXPECT_EQ(o.texts[0], "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >>");
  EXPECT_EQ(o.texts[1], "<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >>");
  EXPECT_EQ(o.texts[2],
            "<< /FunctionType 3 /Domain [0 1] /Functions [7 0 R 8 0 R] /Bounds [0.5] /Encode [0 1 0 1] >>");
  EXPECT_EQ(o.texts[3],
            "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 841.89 100 841.89] /Function 9 0 R "
            "/Extend [true true] >>");
  EXPECT_EQ(o.shading_id, 10u);
  EXPECT_EQ(o.next_id, 11u);
}

TEST(Shadings, RadialCoordinatesAndCmykColours) {
  const RadialShading r{50, 60, 0, 50, 60, 25.5f, {{0, Color::white()}, {1, Color::black()}}};
  const ShadingObjects o = shading_to_objects(r, 4, Pt::new_pt(100), true);
  ASSERT_EQ(o.texts.size(), 2u);
  EXPECT_EQ(o.texts[0], "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0 0 1] /N 1 >>");
  EXPECT_EQ(o.texts[1],
            "<< /ShadingType 3 /ColorSpace /DeviceCMYK /Coords [50 40 0 50 40 25.5] /Function 4 0 R "
            "/Extend [true true] >>");
}

TEST(Shadings, CoordinatesAreFlippedAboutTheStreamHeight) {
  // A shading dictionary has no matrix: its coordinates are in the painting stream's (y-up) user space.
  const ShadingObjects o =
      shading_to_objects(AxialShading{5, 10, 5.0004f, 60.0006f, {{0, kRed}, {1, kBlue}}}, 1, Pt::new_pt(50), false);
  EXPECT_NE(o.texts[1].find("/Coords [5 40 5 -10.001]"), std::string::npos) << o.texts[1];
}

TEST(Shadings, StopColourComponents) {
  auto text = [](Color c, bool cmyk) {
    const ColorComponents k = color_components(c, cmyk);
    std::string s;
    for (int i = 0; i < k.count; ++i) s += (i ? " " : "") + std::to_string(k.values[i]).substr(0, 4);
    return s;
  };
  EXPECT_EQ(text(kRed, true), "0.00 1.00 1.00 0.00");
  EXPECT_EQ(text(Color::white(), true), "0.00 0.00 0.00 0.00");
  EXPECT_EQ(text(Color::black(), true), "0.00 0.00 0.00 1.00");
  EXPECT_EQ(text(Color{std::nanf(""), 2, -1}, true), "1.00 0.00 1.00 0.00");
  // RGB components are written as given, without clamping.
  EXPECT_EQ(text(Color{1.5f, 0, 0}, false), "1.50 0.00 0.00");
  const ShadingObjects o = shading_to_objects(axial({{0, Color{1.5f, 0, 0}}, {1, kBlue}}), 1, Pt::new_pt(10), false);
  EXPECT_EQ(o.texts[0], "<< /FunctionType 2 /Domain [0 1] /C0 [1.5 0 0] /C1 [0 0 1] /N 1 >>");
}

std::string offsets(const std::vector<ShadingStop>& stops) {
  std::string s;
  for (const ShadingStop& st : stops) {
    if (!s.empty()) s += ' ';
    s += std::isnan(st.offset) ? "nan" : std::to_string(st.offset).substr(0, 4);
  }
  return s;
}

TEST(Shadings, StopsAreRepairedClampedSortedAndExtended) {
  // Inner stops gain constant-colour ends.
  auto s = normalized_stops({{0.2f, kRed}, {0.8f, kBlue}});
  EXPECT_EQ(offsets(s), "0.00 0.20 0.80 1.00");
  EXPECT_EQ(s.front().color, kRed);
  EXPECT_EQ(s.back().color, kBlue);
  // One stop spreads over the whole range; none is black to black.
  s = normalized_stops({{0.5f, kGreen}});
  EXPECT_EQ(offsets(s), "0.00 0.50 1.00");
  for (const ShadingStop& st : s) EXPECT_EQ(st.color, kGreen);
  s = normalized_stops({});
  EXPECT_EQ(offsets(s), "0.00 1.00");
  EXPECT_EQ(s[0].color, Color::black());
  // Out-of-range offsets are clamped; reversed stops sorted; equal offsets keep their order.
  EXPECT_EQ(offsets(normalized_stops({{-0.5f, kRed}, {1.5f, kBlue}})), "0.00 1.00");
  s = normalized_stops({{1, kBlue}, {0, kRed}});
  EXPECT_EQ(s[0].color, kRed);
  s = normalized_stops({{0, kRed}, {0.5f, kGreen}, {0.5f, kBlue}, {1, kRed}});
  EXPECT_EQ(s[1].color, kGreen);
  EXPECT_EQ(s[2].color, kBlue);
}

TEST(Shadings, ManyStopsSortStablyLikeFewStops) {
  // 40 stops in descending pairs of equal offsets: the merge path must keep each pair's given order.
  std::vector<ShadingStop> stops;
  for (int i = 19; i >= 0; --i) {
    stops.push_back({i / 19.0f, Color{static_cast<float>(i), 0, 0}});
    stops.push_back({i / 19.0f, Color{static_cast<float>(i), 1, 0}});
  }
  const auto s = normalized_stops(stops);
  ASSERT_EQ(s.size(), 40u);
  for (size_t k = 0; k < 40; k += 2) {
    EXPECT_EQ(s[k].color.r, static_cast<float>(k / 2));
    EXPECT_EQ(s[k].color.g, 0.0f);
    EXPECT_EQ(s[k + 1].color.g, 1.0f);
  }
  // A NaN offset neither crashes the sort nor is treated as an end.
  const auto n = normalized_stops({{std::nanf(""), kRed}, {0.5f, kBlue}});
  EXPECT_EQ(n.size(), 3u);
  const ShadingObjects o = shading_to_objects(axial(stops), 1, Pt::new_pt(10), false);
  EXPECT_EQ(o.texts.size(), 41u);  // 39 functions, the stitching function, the shading
}

TEST(Shadings, KeyCoversKindCoordinatesStopsAndFlipHeight) {
  const types::Shading a = axial({{0, kRed}, {1, kBlue}});
  const Pt h = Pt::new_pt(800);
  EXPECT_EQ(hash_shading(a, h), hash_shading(axial({{0, kRed}, {1, kBlue}}), h));
  EXPECT_NE(hash_shading(a, h), hash_shading(axial({{0, kRed}, {1, kGreen}}), h));
  EXPECT_NE(hash_shading(a, h), hash_shading(AxialShading{0, 0, 100, 1, {{0, kRed}, {1, kBlue}}}, h));
  EXPECT_NE(hash_shading(a, h), hash_shading(a, Pt::new_pt(50)));
  // The key is taken before repair: the same colours given in another order are another key.
  EXPECT_NE(hash_shading(a, h), hash_shading(axial({{1, kBlue}, {0, kRed}}), h));
  const types::Shading r = RadialShading{0, 0, 0, 100, 0, 0, {{0, kRed}, {1, kBlue}}};
  EXPECT_NE(hash_shading(a, h), hash_shading(r, h));
}

}  // namespace
}  // namespace vellumdex::pdf
