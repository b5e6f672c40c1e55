// Effect declarations: box shadows, opacity, filters with their raw text, and the backdrop-root flags.
#include <gtest/gtest.h>

#include "style/declarations/decl_effects.h"
#include "decl_harness.h"

namespace vellumdex::style {
namespace {

// Checks the StyleDelta fields written by box-shadow, opacity, filter, backdrop-filter, mask-image
// and will-change. Blocks go through delta_of, while the two set_delta_*_from_raw functions are
// fed bare value text. The checks keep three outcomes apart: a recorded value, a recorded empty or
// false value, and nothing recorded because the text was refused or waits for var().
StyleDelta delta_of(std::string_view css) { return testing::apply_css(css); }

TEST(EffectDeclarations, BoxShadows) {
  StyleDelta d = delta_of("box-shadow: 2px 2px red, 4px 4px blue");
  ASSERT_TRUE(d.box_shadows());
  ASSERT_EQ(d.box_shadows()->size(), 2u);
  ASSERT_TRUE(d.box_shadow());
  EXPECT_EQ(d.box_shadow()->color, (Color{1, 0, 0}));
  EXPECT_EQ((*d.box_shadows())[1].color, (Color{0, 0, 1}));

  // none records an empty list, which is present and so overrides the earlier shadow, while the
  // single box_shadow() is gone.
  d = delta_of("box-shadow: 2px 2px red; box-shadow: none");
  EXPECT_TRUE(d.box_shadows() && d.box_shadows()->empty());
  EXPECT_FALSE(d.box_shadow());

  // A lone 2px is no valid shadow and var() cannot be read yet, so the red shadow from the first
  // declaration stays.
  d = delta_of("box-shadow: 2px 2px red; box-shadow: 2px; box-shadow: var(--s)");
  ASSERT_TRUE(d.box_shadow());
  EXPECT_EQ(d.box_shadow()->color, (Color{1, 0, 0}));
}

TEST(EffectDeclarations, Opacity) {
  EXPECT_EQ(*delta_of("opacity: 50%").opacity(), OpacitySpec::of(0.5f));
  EXPECT_EQ(*delta_of("opacity: 0.25").opacity(), OpacitySpec::of(0.25f));
  EXPECT_EQ(*delta_of("opacity: inherit").opacity(), OpacitySpec::Inherit());
  EXPECT_EQ(*delta_of("opacity: unset").opacity(), OpacitySpec::Initial());
  EXPECT_FALSE(delta_of("opacity: var(--o)").opacity());
}

TEST(EffectDeclarations, FiltersKeepTheirText) {
  StyleDelta d = delta_of("filter: grayscale(1) blur(1em)");
  ASSERT_TRUE(d.filter());
  EXPECT_EQ(d.filter()->saturate, 0);
  // 1em comes out as 12pt, which is 16px at 0.75pt to the pixel.
  EXPECT_EQ(d.filter()->blur_radius, Pt::new_pt(12));
  ASSERT_TRUE(d.filter_text());
  EXPECT_EQ(*d.filter_text(), "grayscale(1) blur(1em)");

  // The url() reference does not displace the sepia value read before it.
  d = delta_of("filter: sepia(1); filter: url(#f)");
  ASSERT_TRUE(d.filter());
  EXPECT_EQ(d.filter()->sepia, 1);

  d = delta_of("backdrop-filter: brightness(2)");
  ASSERT_TRUE(d.backdrop_filter());
  EXPECT_EQ(d.backdrop_filter()->brightness, 2);
  EXPECT_FALSE(d.filter());
}

TEST(EffectDeclarations, BackdropRoots) {
  const struct {
    const char* text;
    std::optional<bool> mask;
  } masks[] = {
      {"none", false}, {"inherit", true}, {"url(m.png)", true}, {"none, url(m.png)", true},
      {"none, none", false}, {"url(m.png),", std::nullopt}, {"none repeat", false}, {"var(--m)", std::nullopt},
      {"  ", std::nullopt},
  };
  for (const auto& c : masks) {
    StyleDelta d;
    set_delta_mask_backdrop_root_from_raw(d, c.text);
    // Testing the field before reading it keeps a recorded false apart from no record: none gives
    // false, url(m.png) with a trailing comma gives nothing. One image among several layers is
    // enough for true.
    EXPECT_EQ(d.mask_backdrop_root() ? std::optional<bool>(*d.mask_backdrop_root()) : std::nullopt, c.mask) << c.text;
  }
  EXPECT_EQ(*delta_of("mask-image: url(m.png)").mask_backdrop_root(), true);
  EXPECT_EQ(*delta_of("mask-image: none").mask_backdrop_root(), false);

  const struct {
    const char* text;
    std::optional<bool> root;
  } changes[] = {{"transform, opacity", true}, {"scroll-position", false}, {"auto", false}, {"a,,b", std::nullopt}};
  for (const auto& c : changes) {
    StyleDelta d;
    set_delta_will_change_backdrop_root_from_raw(d, c.text);
    EXPECT_EQ(d.will_change_backdrop_root() ? std::optional<bool>(*d.will_change_backdrop_root()) : std::nullopt,
              c.root)
        << c.text;
  }
}

}  // namespace
}  // namespace vellumdex::style
