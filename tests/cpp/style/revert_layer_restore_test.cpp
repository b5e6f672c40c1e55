// Restoring reverted properties from the style an element had before its current cascade layer.
#include <gtest/gtest.h>

#include "style/computed/revert_layer_restore.h"

namespace vellumdex::style {
namespace {

using flowable::LengthSpec;
using F = RevertFlag;

RevertLayerDelta flags(std::initializer_list<RevertFlag> list) {
  RevertLayerDelta r;
  for (auto f : list) r.set(f, true);
  return r;
}

TEST(RevertLayerRestore, EmptyRequestsTouchNothing) {
  ComputedStyle snap;
  snap.color = Color{1, 0, 0};
  snap.border_style.fill(BorderLineStyle::None);
  ComputedStyle s;
  s.color = Color{0, 0, 1};
  s.border_style.fill(BorderLineStyle::None);
  s.border_width.top = LengthSpec::Points(Pt::new_pt(3));
  const ComputedStyle before = s;
  apply_revert_layer_delta(s, RevertLayerDelta{}, snap);
  EXPECT_EQ(s.color, before.color);
  EXPECT_EQ(s.border_width.top, before.border_width.top);  // no mask run either
}

TEST(RevertLayerRestore, ColourAndFollowingDecorationColour) {
  ComputedStyle snap;
  snap.color = Color{0, 1, 0};
  snap.color_var = "var(--c)";
  ComputedStyle s;
  s.color = Color{1, 0, 0};
  s.text_decoration_color = s.color;
  s.text_decoration_color_is_current_color = true;
  s.border_style.fill(BorderLineStyle::None);
  s.border_width.top = LengthSpec::Points(Pt::new_pt(3));
  apply_revert_layer_delta(s, flags({F::color}), snap);
  EXPECT_EQ(s.color, (Color{0, 1, 0}));
  EXPECT_EQ(s.color_var, "var(--c)");
  EXPECT_EQ(s.text_decoration_color, (Color{0, 1, 0}));
  EXPECT_EQ(s.border_width.top, LengthSpec::Points(Pt::new_pt(3)));  // colour alone does not run the mask
}

TEST(RevertLayerRestore, DirectionIsRestoredBeforeLogicalSides) {
  ComputedStyle snap;
  snap.direction = DirectionMode::Rtl;
  snap.margin.right = LengthSpec::Points(Pt::new_pt(8));
  snap.margin.left = LengthSpec::Points(Pt::new_pt(2));
  ComputedStyle s;
  s.margin.right = LengthSpec::Points(Pt::new_pt(30));
  s.margin.left = LengthSpec::Points(Pt::new_pt(40));

  // Only the margin: the element is ltr, so inline-start is the left side.
  ComputedStyle ltr = s;
  apply_revert_layer_delta(ltr, flags({F::margin_inline_start}), snap);
  EXPECT_EQ(ltr.margin.left, LengthSpec::Points(Pt::new_pt(2)));
  EXPECT_EQ(ltr.margin.right, LengthSpec::Points(Pt::new_pt(30)));

  // With the direction reverted too, rtl maps inline-start to the right side.
  ComputedStyle both = s;
  apply_revert_layer_delta(both, flags({F::margin_inline_start, F::direction}), snap);
  EXPECT_EQ(both.direction, DirectionMode::Rtl);
  EXPECT_EQ(both.margin.right, LengthSpec::Points(Pt::new_pt(8)));
  EXPECT_EQ(both.margin.left, LengthSpec::Points(Pt::new_pt(40)));
}

TEST(RevertLayerRestore, OverflowAxesAndCombinedValue) {
  ComputedStyle snap;
  snap.overflow_x = OverflowMode::Hidden;
  ComputedStyle s;
  apply_revert_layer_delta(s, flags({F::overflow_x}), snap);
  EXPECT_EQ(s.overflow_x, OverflowMode::Hidden);
  // Visible beside hidden computes to auto: both axes hide.
  EXPECT_EQ(s.overflow_y, OverflowMode::Hidden);
  EXPECT_EQ(s.overflow, OverflowMode::Hidden);
  // Clip beside visible stays on its own axis.
  ComputedStyle c;
  ComputedStyle csnap;
  csnap.overflow_x = OverflowMode::Clip;
  apply_revert_layer_delta(c, flags({F::overflow_x}), csnap);
  EXPECT_EQ(c.overflow_x, OverflowMode::Clip);
  EXPECT_EQ(c.overflow_y, OverflowMode::Visible);
  EXPECT_EQ(c.overflow, OverflowMode::Hidden);

  // The inline axis is y in a vertical writing mode.
  ComputedStyle v;
  v.writing_mode = WritingModeMode::VerticalRl;
  ComputedStyle vsnap;
  vsnap.overflow_y = OverflowMode::Hidden;
  apply_revert_layer_delta(v, flags({F::overflow_inline}), vsnap);
  EXPECT_EQ(v.overflow_y, OverflowMode::Hidden);
  EXPECT_EQ(v.overflow_x, OverflowMode::Hidden);
}

TEST(RevertLayerRestore, BorderColours) {
  ComputedStyle snap;
  snap.color = Color{0, 0, 1};
  snap.border_color_var = "var(--all)";
  ComputedStyle s;
  s.border_top_color = Color{1, 0, 0};
  s.border_color = Color{1, 0, 0};
  apply_revert_layer_delta(s, flags({F::border_top_color}), snap);
  EXPECT_EQ(s.border_top_color, (Color{0, 0, 1}));  // no side colour, no common colour: the colour, set
  EXPECT_EQ(s.border_top_color_var, "var(--all)");
  EXPECT_EQ(s.border_color, (Color{1, 0, 0}));  // one side does not restore the common colour

  // The shorthand (all four sides) restores the common colour as it was, unset included.
  ComputedStyle all = s;
  apply_revert_layer_delta(
      all, flags({F::border_top_color, F::border_right_color, F::border_bottom_color, F::border_left_color}), snap);
  EXPECT_FALSE(all.border_color);
  EXPECT_EQ(all.border_color_var, "var(--all)");
  EXPECT_EQ(all.border_left_color, (Color{0, 0, 1}));
}

TEST(RevertLayerRestore, BorderStyleRunsTheMask) {
  ComputedStyle snap;
  snap.border_style[0] = BorderLineStyle::None;
  ComputedStyle s;
  s.border_style[0] = BorderLineStyle::Solid;
  s.border_width.top = LengthSpec::Points(Pt::new_pt(4));
  apply_revert_layer_delta(s, flags({F::border_top_style}), snap);
  EXPECT_EQ(s.border_style[0], BorderLineStyle::None);
  EXPECT_EQ(s.border_width.top, LengthSpec::Points(Pt{}));
}

TEST(RevertLayerRestore, LogicalInsetUnderVerticalWritingMode) {
  ComputedStyle snap;
  snap.inset_right = LengthSpec::Points(Pt::new_pt(6));
  snap.inset_right_var.reset();
  ComputedStyle s;
  s.writing_mode = WritingModeMode::VerticalRl;
  s.inset_right = LengthSpec::Points(Pt::new_pt(1));
  s.inset_right_var = "var(--i)";
  apply_revert_layer_delta(s, flags({F::inset_block_start}), snap);
  EXPECT_EQ(s.inset_right, LengthSpec::Points(Pt::new_pt(6)));
  EXPECT_FALSE(s.inset_right_var);  // the absence is copied too
}

}  // namespace
}  // namespace vellumdex::style
