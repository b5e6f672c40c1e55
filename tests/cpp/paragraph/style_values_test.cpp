// The numbering and text forms of the style enumerations text layout reads, and the default text style.
#include <gtest/gtest.h>

#include "layout/text/text_style.h"
#include "style/style_enums.h"
#include "style/text_values.h"

namespace vellumdex::style {
namespace {

// The casts pin the numbers themselves, so inserting or reordering an enumerator ahead of a
// checked one fails here even where code that uses the names still compiles.
TEST(StyleEnums, NumberingAndNames) {
  EXPECT_EQ(static_cast<int>(TextWrapMode::Wrap), 0);  // the reverse of a flex container's wrap mode
  EXPECT_EQ(static_cast<int>(WhiteSpaceMode::PreserveSpaces), 6);
  EXPECT_EQ(static_cast<int>(WordBreakMode::Anywhere), 4);
  EXPECT_EQ(static_cast<int>(LineBreakMode::Strict), 3);
  EXPECT_EQ(static_cast<int>(WritingModeMode::SidewaysLr), 4);
  EXPECT_EQ(static_cast<int>(TextJustifyMode::InterCharacter), 3);
  EXPECT_EQ(static_cast<int>(HyphensMode::Auto), 2);
  EXPECT_EQ(static_cast<int>(TextOverflowMode::Ellipsis), 1);
  EXPECT_EQ(static_cast<int>(TextDecorationStyleMode::Wavy), 4);
  // Holds the enum to one byte of storage; a wider underlying type would fail here.
  EXPECT_EQ(sizeof(WritingModeMode), 1u);
  EXPECT_STREQ(name(WordBreakMode::BreakAll), "BreakAll");
  EXPECT_STREQ(name(WritingModeMode::SidewaysLr), "SidewaysLr");
  EXPECT_STREQ(name(TextJustifyMode::InterCharacter), "InterCharacter");
  EXPECT_STREQ(name(WhiteSpaceMode::PreWrap), "PreWrap");
  EXPECT_STREQ(name(TextWrapMode::NoWrap), "NoWrap");
  EXPECT_STREQ(name(HyphensMode::None), "None");
  EXPECT_STREQ(name(LineBreakMode::Loose), "Loose");
  EXPECT_STREQ(name(TextOverflowMode::Clip), "Clip");
  // Unlike name(), which returns the enumerator's own spelling, css_name() returns the lowercase
  // CSS keyword.
  EXPECT_STREQ(css_name(TextDecorationStyleMode::Dashed), "dashed");
}

TEST(TextStyle, Defaults) {
  flowable::TextStyle s;
  EXPECT_EQ(*s.font_name, "Helvetica");
  EXPECT_EQ(s.font_name, flowable::TextStyle{}.font_name);  // one shared default name
  EXPECT_EQ(s.font_weight, 400);
  EXPECT_EQ(s.font_style, FontStyleSpec::normal());
  EXPECT_EQ(s.tab_size, TabSizeSpec::Spaces(8));
  EXPECT_EQ(s.text_indent, flowable::LengthSpec::Points(Pt{}));
  EXPECT_EQ(s.text_decoration_thickness, TextDecorationThicknessSpec::Auto());
  // Unset is distinct from an offset of zero, so a reader must check for a value first.
  EXPECT_FALSE(s.text_underline_offset.has_value());
  // The outer parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the comma inside the braces.
  EXPECT_EQ(s.text_underline_position, (TextUnderlinePosition{UnderlineVertical::Auto, UnderlineSide::None}));
  // Equals 16 CSS pixels: 16 * 72 / 96 = 12.
  EXPECT_EQ(s.root_font_size, Pt::new_pt(12));
  EXPECT_EQ(s.writing_mode, WritingModeMode::HorizontalTb);
  EXPECT_TRUE(s.visible);
  // The automatic thickness and position above do not by themselves count as a decoration line.
  EXPECT_FALSE(s.has_decoration_line());
}

}  // namespace
}  // namespace vellumdex::style
