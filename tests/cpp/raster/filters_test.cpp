// Backdrop filters and filtered forms: the colour chain, blur, drop shadows and opacity.
#include <gtest/gtest.h>

#include <numbers>

#include "raster/filters.h"
#include "raster_test_support.h"

namespace vellumdex::raster::test {
namespace {

// Black left half, white right half, then the backdrop filter over the whole page.
Image filtered_edge(const PaintFilterSpec& filter, uint32_t dpi = 72) {
  return render(one_page(40, 20, {DrawRect{pt(0), pt(0), pt(20), pt(20)},
                                  ApplyBackdropFilter{pt(0), pt(0), pt(40), pt(20), pt(0), filter}}),
                dpi);
}

TEST(BackdropFilter, NeutralAndOpacityOnlyLeavePixelsAlone) {
  const Image plain = filtered_edge(PaintFilterSpec{});
  PaintFilterSpec half;
  half.opacity = 0.5f;
  const Image opacity = filtered_edge(half);
  EXPECT_EQ(share_differing(plain, opacity, 1), 0.0);
  EXPECT_EQ(plain.at(5, 5).r, 0);
  EXPECT_EQ(plain.at(35, 5).r, 255);
}

TEST(BackdropFilter, ColourStepsBlurAndRegion) {
  PaintFilterSpec inv;
  inv.invert = 1;
  const Image inverted = filtered_edge(inv);
  EXPECT_EQ(inverted.at(5, 5).r, 255);
  EXPECT_EQ(inverted.at(35, 5).r, 0);

  PaintFilterSpec blur;
  blur.blur_radius = pt(3);
  const Image soft = filtered_edge(blur);
  // The edge at x = 20 is softened; far from it the colours stay.
  EXPECT_GT(soft.at(18, 10).r, 20);
  EXPECT_LT(soft.at(21, 10).r, 235);
  EXPECT_LT(soft.at(2, 10).r, 5);
  EXPECT_GT(soft.at(38, 10).r, 250);

  // A region with a huge corner radius and one wholly off the page.
  inv.invert = 1;
  Image rounded = render(one_page(40, 40, {DrawRect{pt(0), pt(0), pt(40), pt(40)},
                                           ApplyBackdropFilter{pt(0), pt(0), pt(40), pt(40), pt(100), inv},
                                           ApplyBackdropFilter{pt(100), pt(100), pt(10), pt(10), pt(0), inv}}));
  EXPECT_EQ(rounded.at(20, 20).r, 255);  // inside the circle the radius became
  EXPECT_EQ(rounded.at(1, 1).r, 0);      // the corner is outside it
}

TEST(BackdropFilter, ShadowsAreOverwrittenInsideTheRegion) {
  PaintFilterSpec f;
  f.saturate = 0.5f;  // any non-neutral step
  FilterDropShadowSpec shadow;
  shadow.offset_x = pt(10);
  shadow.color = Color{1, 0, 0};
  f.drop_shadows.push_back(shadow);
  Image img = render(one_page(60, 20, {DrawRect{pt(0), pt(0), pt(20), pt(20)},
                                       ApplyBackdropFilter{pt(0), pt(0), pt(20), pt(20), pt(0), f}}));
  // The shadow shows right of the region only: inside, the filtered backdrop is written over it.
  EXPECT_EQ(img.at(25, 10).r, 255);
  EXPECT_EQ(img.at(25, 10).g, 0);
  EXPECT_EQ(img.at(15, 10).r, 0);
  EXPECT_EQ(img.at(35, 10).g, 255);
}

Document filtered_form(const PaintFilterSpec& filter) {
  return one_page(60, 40, {DefineForm{"f", pt(20), pt(20), {DrawRect{pt(0), pt(0), pt(10), pt(10)}}},
                           DrawFilteredForm{pt(10), pt(10), pt(20), pt(20), "f", filter}});
}

TEST(FilteredForm, NeutralFilterStillPaintsAndTransparencyStays) {
  Image plain = render(filtered_form(PaintFilterSpec{}));
  EXPECT_EQ(plain.at(15, 15).r, 0);
  EXPECT_EQ(plain.at(25, 25).r, 255);
  PaintFilterSpec inv;
  inv.invert = 1;
  Image inverted = render(filtered_form(inv));
  EXPECT_EQ(inverted.at(15, 15).r, 255);  // the black square turns white
  EXPECT_EQ(inverted.at(25, 25).r, 255);  // transparent pixels are not inverted into black
  PaintFilterSpec half;
  half.opacity = 0.5f;
  EXPECT_NEAR(render(filtered_form(half)).at(15, 15).r, 128, 1);
}

TEST(FilteredForm, DropShadowOffsetScalesWithDpi) {
  PaintFilterSpec f;
  FilterDropShadowSpec shadow;
  shadow.offset_x = pt(15);
  shadow.color = Color{0, 0, 1};
  f.drop_shadows.push_back(shadow);
  for (uint32_t dpi : {72u, 144u}) {
    const int k = static_cast<int>(dpi / 72);
    Image img = render(filtered_form(f), dpi);
    // The square spans x 10..20 pt; its shadow 25..35 pt, below the square where they overlap.
    EXPECT_EQ(img.at(15 * k, 15 * k).r, 0);
    EXPECT_EQ(img.at(15 * k, 15 * k).b, 0);
    EXPECT_EQ(img.at(24 * k + k - 1, 15 * k).b, 255) << dpi;
    EXPECT_EQ(img.at(25 * k, 15 * k).b, 255) << dpi;
    EXPECT_EQ(img.at(25 * k, 15 * k).r, 0) << dpi;
    EXPECT_EQ(img.at(35 * k, 15 * k).r, 255) << dpi;
  }
}

TEST(FilterChain, HueRotateFullTurnAndSteps) {
  for (auto rgb : {std::array<float, 3>{200, 40, 90}, {0, 255, 128}, {12, 12, 12}}) {
    float r = rgb[0], g = rgb[1], b = rgb[2];
    apply_hue_rotate_rgb(r, g, b, 2 * std::numbers::pi_v<float>);
    EXPECT_NEAR(r, rgb[0], 1);
    EXPECT_NEAR(g, rgb[1], 1);
    EXPECT_NEAR(b, rgb[2], 1);
  }
  PaintFilterSpec filter;
  filter.hue_rotate = 2 * std::numbers::pi_v<float>;
  filter.brightness = -1;  // raised to 0
  ColorFilterChain chain(filter);
  float r = 100, g = 150, b = 200;
  chain.apply(r, g, b);
  EXPECT_EQ(r + g + b, 0);
  EXPECT_EQ(backdrop_blur_sigma_px(pt(2), Affine::scale(2, 2)), 4.0f);
  EXPECT_EQ(backdrop_blur_sigma_px(pt(-2), Affine::scale(2, 2)), 0.0f);
}

TEST(FilterChain, BlurKeepsFlatAreasAndCostDoesNotGrowWithSigma) {
  std::vector<uint8_t> flat(64 * 64 * 4, 77);
  gaussian_blur_rgba(flat, 64, 64, 5, BlurEdges::Extend);
  for (uint8_t v : flat) ASSERT_EQ(v, 77);
  // A huge sigma on a small image finishes at once and spreads a dot evenly.
  std::vector<uint8_t> dot(16 * 16 * 4, 0);
  dot[(8 * 16 + 8) * 4 + 3] = 255;
  gaussian_blur_rgba(dot, 16, 16, 1e9f, BlurEdges::Transparent);
  EXPECT_LE(dot[3], 2);
}

}  // namespace
}  // namespace vellumdex::raster::test
