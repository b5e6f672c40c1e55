// Numbering and text forms of the style enumerations, and the text form of a symbols() definition.
#include <gtest/gtest.h>

#include "style/box_values.h"
#include "style/declared_values.h"
#include "style/list_style.h"
#include "style/style_enums.h"

namespace vellumdex::style {
namespace {

// Compares each enumerator, passed through n() as an int, with a fixed literal, so inserting or
// reordering a value breaks a test instead of silently shifting the codes. The later tests build
// on that numbering: the name lookups must match it, and the inherit and initial codes are counted
// on from it. The last test fills a symbols definition by hand and compares its whole text,
// escapes included. The tests share no state and can run in any order.
template <typename E>
int n(E v) {
  return static_cast<int>(v);
}

TEST(StyleEnums, NumberingThatCallersRelyOn) {
  // A value-initialised DisplayMode is 0 and therefore not None, so code must set None explicitly.
  EXPECT_EQ(n(DisplayMode::None), 19);  // not 0
  EXPECT_EQ(n(DisplayMode::Contents), 20);
  EXPECT_EQ(n(DisplayMode::InlineListItem), 4);
  // Wrap is 0 here but 1 in FlexWrapMode, so a raw number means nothing without its enumeration.
  EXPECT_EQ(n(TextWrapMode::Wrap), 0);
  EXPECT_EQ(n(FlexWrapMode::Wrap), 1);
  EXPECT_EQ(n(AlignItemsMode::Stretch), 3);
  EXPECT_EQ(n(ListStyleTypeMode::Decimal), 5);
  EXPECT_EQ(n(ListStyleTypeMode::Malayalam), 28);
  EXPECT_EQ(n(ListStyleTypeMode::TradChineseInformal), 39);
  EXPECT_EQ(n(ListStyleTypeMode::DisclosureClosed), 51);
  EXPECT_EQ(n(ListStyleTypeMode::AnonymousSymbols), 54);
  EXPECT_EQ(n(VerticalAlignMode::Bottom), 7);
  EXPECT_EQ(n(AnonymousListStyleSymbolsSystem::Fixed), 4);
  EXPECT_EQ(n(ContainerTypeMode::ScrollState), 3);
  EXPECT_EQ(n(BorderLineStyle::None), 8);
  EXPECT_EQ(n(BorderLineStyle::Hidden), 9);
  EXPECT_EQ(n(ClipPathBoxMode::PaddingBox), 3);
  EXPECT_EQ(sizeof(DisplayMode), 1u);
  EXPECT_EQ(sizeof(ListStyleTypeMode), 1u);
}

TEST(StyleEnums, NamesAreTheValueNames) {
  EXPECT_STREQ(name(DisplayMode::TableRowGroup), "TableRowGroup");
  EXPECT_STREQ(name(DisplayMode::None), "None");
  EXPECT_STREQ(name(TextJustifyMode::InterCharacter), "InterCharacter");
  EXPECT_STREQ(name(WritingModeMode::SidewaysLr), "SidewaysLr");
  EXPECT_STREQ(name(AlignContentMode::SpaceEvenly), "SpaceEvenly");
  EXPECT_STREQ(name(ListStyleTypeMode::CjkEarthlyBranch), "CjkEarthlyBranch");
  EXPECT_STREQ(name(ListStyleTypeMode::KoreanHanjaInformal), "KoreanHanjaInformal");
  EXPECT_STREQ(name(ListStyleTypeMode::CustomCounterStyleName), "CustomCounterStyleName");
  EXPECT_STREQ(name(TextWrapStyleMode::AvoidOrphans), "AvoidOrphans");
  EXPECT_STREQ(name(ListStylePositionMode::Inside), "Inside");
  EXPECT_STREQ(name(EmptyCellsMode::Hide), "Hide");
  // css_name() gives the CSS keyword, lower case with hyphens, where name() gives the enumerator's
  // own spelling.
  EXPECT_STREQ(css_name(TextDecorationStyleMode::Wavy), "wavy");
  EXPECT_STREQ(css_name(ClipPathBoxMode::HalfBorderBox), "half-border-box");
  // Out-of-range bytes never index past the tables.
  EXPECT_STREQ(name(static_cast<DisplayMode>(200)), "");
}

TEST(StyleEnums, DeclaredKeywordMarkersFollowTheValues) {
  // Inherit and Initial take the two codes after the last value: Contents is 20, so they are 21
  // and 22. For HyphensMode Initial is 4, which leaves 0 to 2 for its values. Appending a value to
  // an enumeration moves both markers.
  EXPECT_EQ(declared_keyword_code(DeclaredKeyword<DisplayMode>::of(DisplayMode::Contents)), 20);
  EXPECT_EQ(declared_keyword_code(DeclaredKeyword<DisplayMode>::Inherit()), 21);
  EXPECT_EQ(declared_keyword_code(DeclaredKeyword<DisplayMode>::Initial()), 22);
  EXPECT_EQ(declared_keyword_code(DeclaredKeyword<HyphensMode>::Initial()), 4);
}

TEST(AnonymousListStyleSymbols, TextForm) {
  AnonymousListStyleSymbols s;
  s.system = AnonymousListStyleSymbolsSystem::Cyclic;
  s.symbols = {"*", "\"q\\", "a\tb\x01"};
  s.suffix = " ";
  s.fixed_start = -3;
  EXPECT_EQ(s.to_text(),
            "AnonymousListStyleSymbols { system: Cyclic, symbols: [\"*\", \"\\\"q\\\\\", \"a\\tb\\u{1}\"], "
            "suffix: \" \", fixed_start: -3 }");

  AnonymousListStyleSymbols empty;
  empty.system = AnonymousListStyleSymbolsSystem::Numeric;
  // The two bytes of the UTF-8 letter pass through unescaped while the newline is escaped.
  // fixed_start is left unset here and prints its default of 1.
  empty.suffix = "\xC3\xA9\n";
  EXPECT_EQ(empty.to_text(),
            "AnonymousListStyleSymbols { system: Numeric, symbols: [], suffix: \"\xC3\xA9\\n\", fixed_start: 1 }");
}

}  // namespace
}  // namespace vellumdex::style
