// One layer of each background property, and the layer collectors.
#include <gtest/gtest.h>

#include "style/values/value_backgrounds.h"

namespace vellumdex::style {
namespace {

using flowable::BackgroundAnchor;
using flowable::LengthSpec;
using flowable::BackgroundPaint;
using flowable::BackgroundPositionSpec;
using flowable::BackgroundRepeatMode;
using flowable::BackgroundSizeMode;
using flowable::BackgroundSizeSpec;
using A = BackgroundAnchor;

// Checks the readers that turn one layer of a background property into a typed spec, or into
// nothing when the text is unreadable, and the collectors that run over a list of layer texts and
// keep what reads. Expected lengths are built in points from CSS pixels, at 750 thousandths of a
// point each, so 10 px is 7500 thousandths, or 7.5 pt. Each comparison is on whole specs, so an
// axis the text leaves out has to come back with its default too.
LengthSpec px(int v) { return LengthSpec::Points(Pt::from_millis(v * 750)); }
const LengthSpec kZero = LengthSpec::Points(Pt{});

TEST(BackgroundLayers, ImageUrls) {
  // Unwraps the paint to its source string. std::get throws if the reader gives another kind of
  // paint, so a wrong kind fails the test as well.
  auto source = [](const char* text) -> std::optional<std::string> {
    auto p = parse_background_image_url_str(text);
    if (!p) return std::nullopt;
    return std::get<BackgroundPaint::Image>(p->value).source;
  };
  EXPECT_EQ(source("url('a b.png')"), "a b.png");
  EXPECT_EQ(source("URL( Img.png )"), "Img.png");
  EXPECT_EQ(source("url(\"x\")"), "x");
  // The whole text has to be one url() with a non-empty source; a word after it, as in "url(a.png)
  // no-repeat", makes the layer unreadable.
  for (const char* text : {"url()", "url('')", "none", "", "url(a.png) no-repeat", "image.png"})
    EXPECT_FALSE(source(text)) << text;
}

TEST(BackgroundLayers, Positions) {
  struct Case {
    const char* text;
    std::optional<BackgroundPositionSpec> want;
  };
  // Each spec is horizontal anchor and offset, then vertical anchor and offset. A lone "top" sets
  // the vertical axis and centres the other, and in "left 10px" the length belongs to the vertical
  // axis, not to the left edge.
  const Case cases[] = {
      {"center", BackgroundPositionSpec{A::Center, kZero, A::Center, kZero}},
      {"top", BackgroundPositionSpec{A::Center, kZero, A::Start, kZero}},
      {"25%", BackgroundPositionSpec{A::Start, LengthSpec::Percent(0.25f), A::Center, kZero}},
      {"left bottom", BackgroundPositionSpec{A::Start, kZero, A::End, kZero}},
      {"right 10px bottom 20px", BackgroundPositionSpec{A::End, px(10), A::End, px(20)}},
      {"left 10px", BackgroundPositionSpec{A::Start, kZero, A::Start, px(10)}},
      {"top center", BackgroundPositionSpec{A::Center, kZero, A::Start, kZero}},
      {"top bottom", BackgroundPositionSpec{A::Start, kZero, A::End, kZero}},
      {"10px 20px 30px", BackgroundPositionSpec{A::Start, px(10), A::Start, px(20)}},
      {"LEFT foo", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_background_position_layer(c.text), c.want) << c.text;
}

TEST(BackgroundLayers, SizesRepeatsBoxes) {
  const LengthSpec kAuto = LengthSpec::Auto();
  EXPECT_EQ(parse_background_size_layer("Cover"), (BackgroundSizeSpec{kAuto, kAuto, BackgroundSizeMode::Cover}));
  // A single size is the width; the height stays auto.
  EXPECT_EQ(parse_background_size_layer("50%"), (BackgroundSizeSpec{LengthSpec::Percent(0.5f), kAuto, BackgroundSizeMode::Explicit}));
  EXPECT_EQ(parse_background_size_layer("auto 20px"), (BackgroundSizeSpec{kAuto, px(20), BackgroundSizeMode::Explicit}));
  for (const char* text : {"-10px", "10px 20px 30px", "", "big"}) EXPECT_FALSE(parse_background_size_layer(text)) << text;

  using R = BackgroundRepeatMode;
  EXPECT_EQ(parse_background_repeat_layer("repeat-x"), (flowable::BackgroundRepeatSpec{R::Repeat, R::NoRepeat}));
  EXPECT_EQ(parse_background_repeat_layer("space round"), (flowable::BackgroundRepeatSpec{R::Space, R::Round}));
  EXPECT_EQ(parse_background_repeat_layer("no-repeat"), (flowable::BackgroundRepeatSpec{R::NoRepeat, R::NoRepeat}));
  EXPECT_FALSE(parse_background_repeat_layer("repeat repeat repeat"));
  // "repeat-x" already stands for both axes, so no second word may follow it.
  EXPECT_FALSE(parse_background_repeat_layer("repeat-x repeat"));

  EXPECT_EQ(parse_background_clip_layer("Padding-Box"), flowable::BackgroundBox::PaddingBox);
  EXPECT_FALSE(parse_background_clip_layer("text"));
}

TEST(BackgroundLayers, CollectorsDropUnreadableLayers) {
  // The unreadable layer leaves no gap: "10px" is third in the input and second in the result.
  const auto sizes = collect_background_size_layers({"cover", "bogus", "10px"});
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].mode, BackgroundSizeMode::Cover);
  EXPECT_EQ(sizes[1].width, px(10));

  const auto paints = collect_background_paint_layers({"url(a.png)", "none", "linear-gradient(to right, red 20%, green, blue 60%)"});
  ASSERT_EQ(paints.size(), 2u);
  EXPECT_EQ(std::get<BackgroundPaint::Image>(paints[0].value).source, "a.png");
  const auto& g = std::get<BackgroundPaint::LinearGradient>(paints[1].value);
  EXPECT_EQ(g.angle_deg, 90);
  ASSERT_EQ(g.stops.size(), 3u);
  // Green has no position and lies midway between its neighbours: (0.2 + 0.6) / 2 = 0.4.
  EXPECT_NEAR(g.stops[1].offset, 0.4f, 1e-6);

  // "inherit" is no blend mode of a single layer, so it is dropped like any unreadable word.
  EXPECT_EQ(collect_background_blend_mode_layers({"multiply", "inherit", "screen"}),
            (std::vector<MixBlendMode>{MixBlendMode::Multiply, MixBlendMode::Screen}));
  EXPECT_EQ(collect_background_origin_layers({"content-box", "x"}).size(), 1u);
}

}  // namespace
}  // namespace vellumdex::style
