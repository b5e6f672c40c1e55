// Box-edge declarations carried through delta application: the deferred expression text resolves as a whole.
#include <gtest/gtest.h>

#include <string_view>

#include "decl_harness.h"
#include "style/apply_delta.h"

namespace vellumdex::style {
namespace {

SideLengths margins_of(std::string_view css, std::string_view g) {
  ComputedStyle parent = ComputedStyle::root_default();
  parent.set_custom_property_raw_value("--g", std::string(g));
  ComputedStyle s = ComputedStyle::inherit_from(parent);
  apply_delta(s, testing::apply_css(css), RegisteredProperties{}, parent, parent.font_size, parent.line_height,
              parent.root_font_size, ElementInfo{}, Pt::new_pt(600), Pt::new_pt(800));
  return s.margin;
}

TEST(AppliedEdges, ExpressionTextResolvesWhole) {
  const auto twice = margins_of("margin-inline: calc(var(--g)*2)", "5pt");
  EXPECT_EQ(twice.left, LengthSpec::Points(Pt::new_pt(10)));
  EXPECT_EQ(twice.right, LengthSpec::Points(Pt::new_pt(10)));
  // The added term survives capture.
  const auto sum = margins_of("margin-top: calc(var(--g) + 10px)", "5pt");
  EXPECT_EQ(sum.top, LengthSpec::Points(Pt::from_f32(12.5f)));
}

}  // namespace
}  // namespace vellumdex::style
