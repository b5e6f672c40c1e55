// Logical side mapping, declared edge values on a style and the border-style mask.
#include <gtest/gtest.h>

#include "style/computed/box_edges.h"

namespace vellumdex::style {
namespace {

using flowable::LengthSpec;
using W = WritingModeMode;
using D = DirectionMode;
using L = LogicalSide;
using B = BoxSide;

// The writing mode decides which axis a logical side lies on. Direction then picks the end for
// inline sides: inline-start in horizontal-tb is left for left-to-right and right for
// right-to-left. Block sides do not depend on direction, so block-start stays at the top in
// horizontal-tb with right-to-left text.
TEST(BoxEdges, LogicalSidesMapByWritingModeAndDirection) {
  struct Case {
    L side;
    W mode;
    D dir;
    B expected;
  };
  const Case cases[] = {
      {L::InlineStart, W::HorizontalTb, D::Ltr, B::Left},   {L::InlineStart, W::HorizontalTb, D::Rtl, B::Right},
      {L::InlineEnd, W::HorizontalTb, D::Ltr, B::Right},    {L::InlineStart, W::VerticalRl, D::Ltr, B::Top},
      {L::InlineStart, W::VerticalRl, D::Rtl, B::Bottom},   {L::InlineEnd, W::VerticalRl, D::Rtl, B::Top},
      {L::InlineStart, W::SidewaysLr, D::Ltr, B::Top},      {L::BlockStart, W::HorizontalTb, D::Rtl, B::Top},
      {L::BlockEnd, W::HorizontalTb, D::Ltr, B::Bottom},    {L::BlockStart, W::VerticalRl, D::Ltr, B::Right},
      {L::BlockStart, W::VerticalLr, D::Ltr, B::Left},      {L::BlockEnd, W::SidewaysLr, D::Ltr, B::Right},
      {L::BlockStart, W::SidewaysRl, D::Rtl, B::Right},     {L::BlockEnd, W::VerticalRl, D::Ltr, B::Left},
  };
  // The enum values are printed as numbers in the order side, mode, direction, so that a failing
  // row can be found in the table.
  for (const auto& c : cases) {
    EXPECT_EQ(physical_side(c.side, c.mode, c.dir), c.expected)
        << int(c.side) << " " << int(c.mode) << " " << int(c.dir);
  }
}

TEST(BoxEdges, EdgeValuesInheritInitialAndLogicalOverride) {
  SideLengths parent;
  // An em of the parent's: inherit takes it as the parent's font size makes it.
  parent.right = LengthSpec::Em(0.9f);
  // The first size is the one em lengths use: 0.9em of 10pt is 9pt, where 12pt would give 10.8pt.
  const ParentSides from_parent{parent, Pt::new_pt(10), Pt::new_pt(12)};
  SideLengths margin;
  margin.left = LengthSpec::Points(Pt::new_pt(4));

  EdgeDelta physical;
  physical.left = LengthSpec::Points(Pt::new_pt(3));
  // The initial margin is 0pt, not auto. The 5pt set on margin.top below makes sure that the zero
  // was really written.
  physical.top = LengthSpec::Initial();
  physical.bottom = LengthSpec::Auto();
  margin.top = LengthSpec::Points(Pt::new_pt(5));
  apply_edge_delta(margin, physical, from_parent);
  EXPECT_EQ(margin.left, LengthSpec::Points(Pt::new_pt(3)));
  EXPECT_EQ(margin.top, LengthSpec::Points(Pt{}));
  EXPECT_EQ(margin.bottom, LengthSpec::Auto());

  // A logical value lands after the physical one for the same side; inherit reads the parent's mapped side.
  const LengthSpec seven = LengthSpec::Points(Pt::new_pt(7));
  const LengthSpec inherit = LengthSpec::Inherit();
  // One pointer for each logical side, with null for a side that is not declared and so left
  // alone. The first slot is inline-start, which is left in this call and right in the next, where
  // inherit finds the parent's 0.9em and gives 9pt. Reading the parent's left side instead would
  // give its default zero.
  apply_logical_box_edge_delta(margin, from_parent, {&seven, nullptr, nullptr, nullptr}, W::HorizontalTb, D::Ltr);
  EXPECT_EQ(margin.left, seven);
  apply_logical_box_edge_delta(margin, from_parent, {&inherit, nullptr, nullptr, nullptr}, W::HorizontalTb, D::Rtl);
  EXPECT_EQ(margin.right, LengthSpec::Points(Pt::new_pt(9)));
}

TEST(BoxEdges, InsetsAndSideColours) {
  ComputedStyle parent;
  parent.color = Color{0, 0, 1};
  parent.border_color = Color{0, 1, 0};
  parent.inset_right = LengthSpec::Points(Pt::new_pt(2));
  ComputedStyle s;
  s.color = Color{1, 0, 0};
  // Both texts have to go when their side gets a value, even if that value is inherit or initial.
  s.inset_right_var = "var(--x)";
  s.inset_top_var = "var(--y)";

  apply_inset_to_side(s, B::Right, LengthSpec::Inherit(), parent);
  EXPECT_EQ(s.inset_right, LengthSpec::Points(Pt::new_pt(2)));
  EXPECT_FALSE(s.inset_right_var);
  // Set first so that the reset can be seen; the initial inset is auto, where an initial margin is
  // 0pt.
  s.inset_top = LengthSpec::Points(Pt::new_pt(1));
  apply_inset_to_side(s, B::Top, LengthSpec::Initial(), parent);
  EXPECT_EQ(s.inset_top, LengthSpec::Auto());
  EXPECT_FALSE(s.inset_top_var);

  s.border_left_color_var = "var(--c)";
  // The parent has no colour of its own for the left side, so the lookup goes on to its common
  // border colour, green, and once that is reset to its text colour, blue.
  apply_border_color_to_side(s, B::Left, DeclaredColor::Inherit(), parent);
  EXPECT_EQ(s.border_left_color, (Color{0, 1, 0}));  // the parent's common colour
  EXPECT_FALSE(s.border_left_color_var);
  parent.border_color.reset();
  apply_border_color_to_side(s, B::Left, DeclaredColor::Inherit(), parent);
  EXPECT_EQ(s.border_left_color, (Color{0, 0, 1}));  // then the parent's colour
  // currentcolor refers to the style's own red, not to the parent's blue.
  apply_border_color_to_side(s, B::Top, DeclaredColor::CurrentColor(), parent);
  EXPECT_EQ(s.border_top_color, (Color{1, 0, 0}));
  apply_border_color_to_side(s, B::Top, DeclaredColor::Initial(), parent);
  EXPECT_EQ(s.border_top_color, Color::black());
  // Setting single sides leaves the common colour unset; apply_border_style_mask is what fills it
  // in.
  EXPECT_FALSE(s.border_color);
  set_pending_border_color_var_for_side(s, B::Bottom, "var(--b)");
  EXPECT_EQ(s.border_bottom_color_var, "var(--b)");
}

TEST(BoxEdges, BorderStyleMask) {
  const Color red{1, 0, 0};
  const Color blue{0, 0, 1};
  const LengthSpec one = LengthSpec::Points(Pt::new_pt(1));
  ComputedStyle s;
  // The order is top, right, bottom, left. None and hidden both remove the width, so the top goes
  // from 4pt to 0 and the bottom from 1pt to 0, while the solid right side keeps its 1pt. The
  // outline loses its 3pt because it is not visible.
  s.border_style = {BorderLineStyle::None, BorderLineStyle::Solid, BorderLineStyle::Hidden, BorderLineStyle::Solid};
  s.border_width = {LengthSpec::Points(Pt::new_pt(4)), one, one, one};
  s.outline_width = LengthSpec::Points(Pt::new_pt(3));
  s.outline_visible = false;
  apply_border_style_mask(s);
  EXPECT_EQ(s.border_width.top, LengthSpec::Points(Pt{}));
  EXPECT_EQ(s.border_width.bottom, LengthSpec::Points(Pt{}));
  EXPECT_EQ(s.border_width.right, one);
  EXPECT_EQ(s.outline_width, LengthSpec::Points(Pt{}));

  // Widths on top and bottom only: a shared colour there becomes the common colour; zero-width sides do not count.
  ComputedStyle c;
  c.border_style.fill(BorderLineStyle::Solid);
  // A percentage of 1e-8 is small enough to count as zero, so the blue left side has no say and
  // the red of top and bottom becomes the common colour.
  c.border_width = {one, LengthSpec::Points(Pt{}), one, LengthSpec::Percent(1e-8f)};
  c.border_top_color = red;
  c.border_bottom_color = red;
  c.border_left_color = blue;
  // The mask changes its argument in place, so each case works on a fresh copy of c.
  ComputedStyle shared = c;
  apply_border_style_mask(shared);
  EXPECT_EQ(shared.border_color, red);

  ComputedStyle unset_side = c;
  // A side that has a width but no colour prevents a common colour, even though the other counted
  // side has one.
  unset_side.border_bottom_color.reset();
  apply_border_style_mask(unset_side);
  EXPECT_FALSE(unset_side.border_color);

  ComputedStyle differ = c;
  differ.border_bottom_color = blue;
  apply_border_style_mask(differ);
  EXPECT_FALSE(differ.border_color);

  ComputedStyle zero = c;
  // Auto does not count as a width either. With no side left to count, no common colour is set,
  // although top and bottom are both red.
  zero.border_width = {LengthSpec::Auto(), LengthSpec::Points(Pt{}), LengthSpec::Auto(), LengthSpec::Points(Pt{})};
  apply_border_style_mask(zero);
  EXPECT_FALSE(zero.border_color);
}

}  // namespace
}  // namespace vellumdex::style
