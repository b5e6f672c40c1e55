// color, background-color, the background layer longhands and the background shorthand.
#include <gtest/gtest.h>

#include <string>

#include "decl_harness.h"
#include "style/declarations/decl_backgrounds.h"
#include "style/deferred_declaration.h"

namespace vellumdex::style {
namespace {

using flowable::BackgroundPaint;
using testing::apply_css;
using testing::dump_css;

// Reduces the layers to short labels that are easy to compare. An unset list and an explicitly
// empty one both give an empty result, so tests that care about the difference also check
// has_background_layers().
std::vector<std::string> paint_kinds(const StyleDelta& d) {
  std::vector<std::string> out;
  if (!d.background_layers()) return out;
  for (const auto& p : *d.background_layers()) {
    // Only images carry a label with their source; gradients are named by type, and what is left
    // after the two tests below is taken as conic.
    if (const auto* img = std::get_if<BackgroundPaint::Image>(&p.value)) out.push_back("image " + img->source);
    else if (std::holds_alternative<BackgroundPaint::LinearGradient>(p.value)) out.push_back("linear");
    else if (std::holds_alternative<BackgroundPaint::RadialGradient>(p.value)) out.push_back("radial");
    else out.push_back("conic");
  }
  return out;
}

// Compares the dumped delta for each text. An empty dump means the declaration changed nothing,
// and "deferred" marks a text that waits for substitution.
TEST(ColorDeclarations, ValuesKeywordsAndDeferredTexts) {
  struct Case {
    const char* css;
    const char* dump;
  };
  // Translucent colours are flattened over white. Alpha 0.5 is held as 128 of 255, so a channel of
  // 0 becomes 1 - 128/255, about 0.498, while a channel of 255 stays 1.0.
  const Case cases[] = {
      {"color: currentcolor", "color: inherit\n"},
      {"background-color: currentcolor", "background_color: currentcolor\n"},
      {"color: rgb(0 0 255 / 0.5)", "color: rgb(0.4980392, 0.4980392, 1.0)\n"},  // alpha held as a byte
      {"color: transparent", "color: rgb(1.0, 1.0, 1.0)\n"},
      // A transparent background is no background, not white over the parent.
      {"background-color: transparent", "background_color: initial\n"},
      {"background-color: rgba(255, 0, 0, 0)", "background_color: initial\n"},
      {"background-color: #ff000080", "background_color: rgb(1.0, 0.4980392, 0.4980392)\n"},
      {"color: var(--Brand)", "color_var: \"var(--brand)\"\n"},
      {"color: var(--brand); color: red", "color: rgb(1.0, 0.0, 0.0)\n"},
      {"color: red; color: var(--brand)", "color_var: \"var(--brand)\"\n"},
      // var() as part of a value waits to be substituted as token text.
      {"color: rgb(var(--r) 0 0)", "deferred color: rgb(var(--r) 0 0)\n"},
      {"background-color: color-mix(in srgb, red, blue)", "background_color: rgb(0.5, 0.0, 0.5)\n"},
      {"background-color: color-mix(in srgb, currentcolor, blue)",
       "background_color_var: \"color-mix(in srgb, currentcolor, #0000ff)\"\n"},
      {"color: inherit", "color: inherit\n"},
      {"background-color: unset", "background_color: initial\n"},
      {"color: canvas", ""},  // a system colour has no value here
  };
  for (const auto& c : cases) EXPECT_EQ(dump_css(c.css), c.dump) << c.css;
}

// The paint list is replaced as a whole, and the colour is left to its own property throughout.
TEST(BackgroundImageDeclarations, PaintsClearingAndDeferral) {
  auto two = apply_css("background-image: url(a.png), linear-gradient(to right, red 20%, green, blue 60%)");
  EXPECT_EQ(paint_kinds(two), (std::vector<std::string>{"image a.png", "linear"}));
  ASSERT_TRUE(two.background_paint());
  const auto& g = std::get<BackgroundPaint::LinearGradient>((*two.background_layers())[1].value);
  // "to right" is 90 degrees, as CSS angles start at the top and run clockwise.
  EXPECT_EQ(g.angle_deg, 90);
  ASSERT_EQ(g.stops.size(), 3u);
  EXPECT_NEAR(g.stops[0].offset, 0.2f, 1e-6);
  // green has no position, so it is placed midway between its neighbours: (0.2 + 0.6) / 2 is 0.4.
  EXPECT_NEAR(g.stops[1].offset, 0.4f, 1e-6);
  EXPECT_NEAR(g.stops[2].offset, 0.6f, 1e-6);
  // The image longhand must not touch the colour, or it would override one set elsewhere.
  EXPECT_FALSE(two.has_background_color());

  // none is an explicit empty list, so it clears images set before.
  EXPECT_EQ(dump_css("background-image: url(a.png); background-image: none"), "background_layers: []\n");

  // var() waits for substitution; the colour before it stays.
  auto deferred = apply_css("background-color: red; background-image: linear-gradient(var(--Accent), blue)");
  EXPECT_TRUE(deferred.has_background_color());
  // No layers are stored while the text is waiting; the single deferred entry is the only trace of
  // the declaration.
  EXPECT_FALSE(deferred.has_background_layers());
  ASSERT_TRUE(deferred.deferred());
  EXPECT_EQ(deferred.deferred()->size(), 1u);
}

// A layer list replaces the earlier one in full instead of merging entry by entry.
TEST(BackgroundLayerDeclarations, ListsReplaceWhole) {
  // Offsets from right and bottom are kept as distances from the end edge: 10px is 7.5pt and 20px
  // is 15pt. A lone center serves both axes.
  EXPECT_EQ(dump_css("background-position: right 10px bottom 20px, center"),
            "background_positions: [position(end 7.500pt, end 15.000pt), position(center 0.000pt, center "
            "0.000pt)]\n");
  // repeat-x is expanded to its two-axis form, repeat across and no-repeat down.
  EXPECT_EQ(dump_css("background-repeat: repeat-x, space round"),
            "background_repeats: [repeat(repeat, no-repeat), repeat(space, round)]\n");
  // The dump has its own field order, so origins come before clips although the clip was declared
  // first.
  EXPECT_EQ(dump_css("background-clip: content-box; background-origin: border-box"),
            "background_origins: [border-box]\nbackground_clips: [content-box]\n");

  // The layer grammar refuses "bogus", so the declaration arrives by name and the unreadable layer is dropped.
  EXPECT_EQ(dump_css("background-size: cover, bogus, 10px"),
            "background_sizes: [size(auto, auto, cover), size(7.500pt, auto, explicit)]\n");
  // initial becomes an explicit one-entry list, which overrides an earlier list; inherit below
  // records nothing.
  EXPECT_EQ(dump_css("background-blend-mode: initial"), "background_blend_modes: [Normal]\n");
  EXPECT_EQ(dump_css("background-blend-mode: inherit"), "");

  StyleDelta d;
  // Calls the text reader directly, which drops an unreadable layer and keeps the others in order.
  apply_background_size_from_string("cover, bogus, 10px", d);
  EXPECT_EQ(dump_style_delta(d), "background_sizes: [size(auto, auto, cover), size(7.500pt, auto, explicit)]\n");
  apply_background_size_from_string("bogus", d);  // nothing readable: the list stays
  EXPECT_EQ(d.background_sizes()->size(), 2u);

  StyleDelta blend;
  // An unknown mode is skipped, so later modes move up one place: screen becomes the second entry.
  apply_background_blend_mode_from_string("multiply, nonsense, screen", blend);
  EXPECT_EQ(dump_style_delta(blend), "background_blend_modes: [Multiply, Screen]\n");
  // inherit leaves the existing two modes alone.
  apply_background_blend_mode_from_string("inherit", blend);
  EXPECT_EQ(blend.background_blend_modes()->size(), 2u);
  // The keyword is matched without regard to case or outer spaces, and it replaces both earlier
  // modes with one.
  apply_background_blend_mode_from_string(" Initial ", blend);
  EXPECT_EQ(dump_style_delta(blend), "background_blend_modes: [Normal]\n");
}

// The shorthand sets every background part, so the parts it omits must be reset explicitly and not
// left unset.
TEST(BackgroundShorthand, ColourImagesAndDeferral) {
  auto image = apply_css("background: url(a.png)");
  EXPECT_EQ(paint_kinds(image), (std::vector<std::string>{"image a.png"}));
  ASSERT_TRUE(image.background_color());
  EXPECT_EQ(*image.background_color(), DeclaredColor::Initial());  // the omitted colour paints nothing

  auto red = apply_css("background: url(a.png); background: red");
  // The later shorthand wins for both parts: its colour is stored and the earlier image is gone.
  EXPECT_EQ(*red.background_color(), DeclaredColor::Rgb(Color{1, 0, 0}));
  EXPECT_TRUE(paint_kinds(red).empty());
  EXPECT_TRUE(red.has_background_layers());  // the shorthand resets the images

  auto none = apply_css("background-image: url(a.png); background: none");
  // The list is present but empty. An absent list would let an image from an earlier rule show
  // through.
  EXPECT_TRUE(none.has_background_layers());
  EXPECT_TRUE(paint_kinds(none).empty());

  // Each layer's own image counts, also where the layer carries more than its image.
  auto layers = apply_css("background: url(a.png), url(b.png) no-repeat");
  EXPECT_EQ(paint_kinds(layers), (std::vector<std::string>{"image a.png", "image b.png"}));
  ASSERT_TRUE(layers.background_repeats());
  // The first layer names no repeat, yet it gets an entry, so that the repeat list stays in step
  // with the two images.
  EXPECT_EQ(layers.background_repeats()->size(), 2u);

  // The parts are recognized by what they are, so the colour may come last, after the repeat
  // keyword.
  auto gradient = apply_css("background: linear-gradient(45deg, red, blue) no-repeat #00f");
  EXPECT_EQ(paint_kinds(gradient), (std::vector<std::string>{"linear"}));
  EXPECT_EQ(*gradient.background_color(), DeclaredColor::Rgb(Color{0, 0, 1}));

  // With var() anywhere in the value nothing can be split into parts yet, so the whole shorthand
  // is deferred.
  EXPECT_EQ(dump_css("background: var(--bg)"), "deferred background: var(--bg)\n");
  EXPECT_EQ(dump_css("background: inherit"), "");
  // The url is written with quotes and keeps its case, since the file name may be case-sensitive.
  EXPECT_EQ(dump_css("background: var(--Bg) url(Hero.PNG)"), "deferred background: var(--Bg) url(\"Hero.PNG\")\n");
  // This helper trims the outer spaces and lower-cases what lies outside quotes, variable names
  // included, while the quoted A.png is left alone.
  EXPECT_EQ(deferred_background_text("  URL('A.png') Var(--X)  "), "url('A.png') var(--x)");
}

}  // namespace
}  // namespace vellumdex::style
