// Typed values that the declaration arms convert directly must give the same delta as their CSS text read by
// the text grammars (the road token lists and custom properties take).
#include <gtest/gtest.h>

#include <functional>

#include "css/typed_value.h"
#include "style/decl_effects.h"
#include "style/value_effects.h"
#include "style/value_fonts.h"
#include "style/value_shadows_filters.h"
#include "decl_test_support.h"

namespace vellumdex::style {
namespace {

using TextRoad = std::function<void(StyleDelta&, const std::string&)>;

// Compares two ways of getting a declaration into a delta: applying the parsed typed value
// directly, and writing that value back as CSS text for a text parser to read. The road functions
// are the second way, one per property, and each must treat unreadable text as the direct way
// does. For the weight that means clearing it, while shadows and opacity leave the delta alone.
void font_weight_road(StyleDelta& d, const std::string& text) {
  if (const auto w = parse_font_weight_spec_str(text)) d.set_font_weight(*w);
  else d.clear_font_weight();
}
void box_shadow_road(StyleDelta& d, const std::string& text) {
  if (auto s = parse_box_shadow_list_str(text)) set_delta_box_shadows(d, std::move(*s));
}
void opacity_road(StyleDelta& d, const std::string& text) {
  if (const auto o = parse_opacity_spec_str(text)) d.set_opacity(*o);
}

TEST(TypedDifferential, DirectEqualsWrittenBackText) {
  const struct {
    const char* declaration;
    TextRoad road;
  } cases[] = {
      {"font-weight: bold", font_weight_road},
      {"font-weight: normal", font_weight_road},
      {"font-weight: bolder", font_weight_road},
      {"font-weight: lighter", font_weight_road},
      {"font-weight: 550.5", font_weight_road},
      {"font-weight: +700", font_weight_road},
      {"font-weight: 1", font_weight_road},
      {"font-weight: 1000", font_weight_road},
      {"box-shadow: 2px 2px red, 4px 4px blue", box_shadow_road},
      {"box-shadow: none", box_shadow_road},
      {"box-shadow: inset 0 0 4px 2px red", box_shadow_road},
      {"box-shadow: red 2px 3px inset", box_shadow_road},
      {"box-shadow: 1px 2px 3px -4px rgba(0, 0, 255, 0.25)", box_shadow_road},
      {"box-shadow: 1em 2rem currentcolor", box_shadow_road},
      {"box-shadow: calc(1px + 1em) 0 transparent", box_shadow_road},
      {"box-shadow: 1px 2px 3px hsl(120 50% 50%)", box_shadow_road},
      {"opacity: 50%", opacity_road},
      {"opacity: -1", opacity_road},
      {"opacity: 2", opacity_road},
      {"opacity: 0.25", opacity_road},
  };
  for (const auto& c : cases) {
    const auto block = css::parse_declaration_list(c.declaration);
    ASSERT_TRUE(block.ok()) << c.declaration;
    // The comparison means something only if the parser produced a typed value, so a declaration
    // held in another form fails here.
    const auto* typed = std::get_if<css::TypedDeclaration>(&block->normal.at(0).value);
    ASSERT_TRUE(typed) << c.declaration;
    StyleDelta direct;
    apply_properties(block->normal, direct);
    StyleDelta text_road;
    // The text road reads the typed value written back by to_css, not the declaration's original
    // spelling, so a loss in writing would also show up as a difference.
    c.road(text_road, css::to_css(typed->value));
    EXPECT_EQ(direct, text_road) << c.declaration << " written as " << css::to_css(typed->value);
    // Two empty deltas would compare equal without proving anything. Only the fractional weight
    // 550.5 may leave the delta empty.
    EXPECT_FALSE(direct.is_empty() && std::string_view(c.declaration) != "font-weight: 550.5") << c.declaration;
  }
}

}  // namespace
}  // namespace vellumdex::style
