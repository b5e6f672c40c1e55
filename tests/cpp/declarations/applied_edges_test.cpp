// Box-edge declarations carried through delta application: the deferred expression text resolves as a whole.
#include <gtest/gtest.h>

#include <string_view>

#include "decl_harness.h"
#include "style/computed/apply_delta.h"
#include "style/computed/deferred_apply.h"

namespace vellumdex::style {
namespace {

// Returns the margins of a child whose parent defines --g as the given text. The declarations go
// through the deferral step, which needs the parent's raw custom values to substitute var() before
// a delta can be applied.
SideLengths margins_of(std::string_view css, std::string_view g) {
  ComputedStyle parent = ComputedStyle::root_default();
  // Set before the child is created, so that the child inherits the property.
  parent.set_custom_property_raw_value("--g", std::string(g));
  ComputedStyle s = ComputedStyle::inherit_from(parent);
  apply_with_deferred(testing::apply_css(css), &parent.custom_raw_values(), [&](const StyleDelta& d) {
    apply_delta(s, d, RegisteredProperties{}, parent, parent.font_size, parent.line_height, parent.root_font_size,
                ElementInfo{}, Pt::new_pt(600), Pt::new_pt(800));
  });
  return s.margin;
}

// Checks that calc() is evaluated after var() has been replaced in the complete expression, not on
// the variable alone.
TEST(AppliedEdges, ExpressionTextResolvesWhole) {
  const auto twice = margins_of("margin-inline: calc(var(--g)*2)", "5pt");
  // 5pt times 2 is 10pt, and the inline margin lands on both left and right.
  EXPECT_EQ(twice.left, LengthSpec::Points(Pt::new_pt(10)));
  EXPECT_EQ(twice.right, LengthSpec::Points(Pt::new_pt(10)));
  // The added term survives capture.
  const auto sum = margins_of("margin-top: calc(var(--g) + 10px)", "5pt");
  // A CSS pixel is 0.75pt, so 10px is 7.5pt and the sum with 5pt is 12.5pt. Dropping the second
  // term would give 5pt.
  EXPECT_EQ(sum.top, LengthSpec::Points(Pt::from_f32(12.5f)));
}

}  // namespace
}  // namespace vellumdex::style

namespace vellumdex::style {
namespace {

// Applies each block as its own delta onto the same style, in order, so later blocks override what
// earlier ones left. Borders can thus be tested across rules and not just inside one.
ComputedStyle applied(std::initializer_list<std::string_view> blocks) {
  const ComputedStyle parent = ComputedStyle::root_default();
  ComputedStyle s = ComputedStyle::inherit_from(parent);
  for (std::string_view css : blocks) {
    apply_delta(s, testing::apply_css(css), RegisteredProperties{}, parent, parent.font_size, parent.line_height,
                parent.root_font_size, ElementInfo{}, Pt::new_pt(600), Pt::new_pt(800));
  }
  return s;
}

// A transparent border still takes up space in the layout, so transparency is a flag per side next
// to the width, not a width of zero.
TEST(AppliedBorders, TransparentSidesKeepWidthAndPaintNothing) {
  const ComputedStyle s = applied({"border: 2px solid transparent"});
  EXPECT_EQ(s.border_transparent, (std::array<bool, 4>{true, true, true, true}));
  // 2px times 0.75 is 1.5pt.
  EXPECT_EQ(s.border_width.top, LengthSpec::Points(Pt::from_f32(1.5f)));
  const ComputedStyle t = applied({"border: 2px solid transparent; border-left-color: red"});
  // Sides are ordered top, right, bottom, left, so the red left border clears the last flag alone.
  EXPECT_EQ(t.border_transparent, (std::array<bool, 4>{true, true, true, false}));
  // A later block's colour or reference paints the side again.
  const ComputedStyle u = applied({"border-top: 1px solid transparent", "border-top-color: var(--c)"});
  EXPECT_FALSE(u.border_transparent[0]);
  // Half-opaque black still paints: only alpha 0 sets the flag.
  const ComputedStyle v = applied({"border-top: 1px solid rgba(0, 0, 0, 0.5)"});
  EXPECT_FALSE(v.border_transparent[0]);
}

}  // namespace
}  // namespace vellumdex::style
