/*
 * Turns keyword enumeration values into constant text. Each function keeps its own static table of
 * string literals and uses the value's number as the index, so the order of strings in a table is
 * the whole mapping. The lookups share one bounds-checked helper, which answers an out-of-range
 * number with an empty string. Nothing is allocated, and the returned pointers stay valid for the
 * life of the program.
 */
#include "style/style_enums.h"

namespace vellumdex::style {
namespace {

// Taking the array by reference lets N be deduced from the table itself, so the bound follows the
// table's length without a separate constant.
template <size_t N>
const char* pick(const char* const (&names)[N], uint8_t v) {
  // A one-byte enumeration can hold numbers beyond its last value, such as an inherit marker equal
  // to the value count. For TextWrapMode, with two names, 1 gives "NoWrap" and 2 gives "", never a
  // null pointer.
  return v < N ? names[v] : "";
}

}  // namespace

// Defines one overload of name(). The names are variadic because their number differs per
// enumeration. The assertion stops the build when the table's length differs from
// enum_value_count, but it compares counts only: two swapped strings still compile and print the
// wrong names.
#define VD_NAMES(Enum, ...)                                                              \
  const char* name(Enum v) {                                                             \
    static constexpr const char* kNames[] = {__VA_ARGS__};                               \
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == enum_value_count<Enum>());       \
    return pick(kNames, static_cast<uint8_t>(v));                                        \
  }

// Strings must follow the declaration order: DisplayMode::None is 19, so "None" is the twentieth
// entry. FlexWrapMode and TextWrapMode list the same two words in opposite orders, so their rows
// can't be interchanged.
VD_NAMES(DisplayMode, "Block", "Inline", "InlineBlock", "ListItem", "InlineListItem", "Table", "InlineTable",
         "TableRowGroup", "TableHeaderGroup", "TableFooterGroup", "TableRow", "TableCell", "TableColumnGroup",
         "TableColumn", "TableCaption", "Flex", "InlineFlex", "Grid", "InlineGrid", "None", "Contents")
VD_NAMES(HyphensMode, "None", "Manual", "Auto")
VD_NAMES(FlexWrapMode, "NoWrap", "Wrap")
VD_NAMES(OverflowMode, "Visible", "Hidden", "Clip")
VD_NAMES(PositionMode, "Static", "Relative", "Absolute", "Fixed")
VD_NAMES(TextWrapMode, "Wrap", "NoWrap")
VD_NAMES(AlignSelfMode, "Auto", "FlexStart", "FlexEnd", "Center", "Stretch")
VD_NAMES(DirectionMode, "Ltr", "Rtl")
VD_NAMES(LineBreakMode, "Auto", "Loose", "Normal", "Strict", "Anywhere")
VD_NAMES(ObjectFitMode, "Fill", "Contain", "Cover", "None", "ScaleDown")
VD_NAMES(TextAlignMode, "Start", "End", "Left", "Center", "Right", "Justify", "JustifyAll")
VD_NAMES(WordBreakMode, "Normal", "BreakWord", "BreakAll", "KeepAll", "Anywhere")
VD_NAMES(AlignItemsMode, "FlexStart", "FlexEnd", "Center", "Stretch")
VD_NAMES(VisibilityMode, "Visible", "Hidden", "Collapse")
VD_NAMES(WhiteSpaceMode, "Normal", "Pre", "NoWrap", "PreWrap", "BreakSpaces", "PreLine", "PreserveSpaces")
VD_NAMES(CaptionSideMode, "Top", "Bottom")
VD_NAMES(TextJustifyMode, "Auto", "None", "InterWord", "InterCharacter")
VD_NAMES(WritingModeMode, "HorizontalTb", "VerticalRl", "VerticalLr", "SidewaysRl", "SidewaysLr")
VD_NAMES(AlignContentMode, "FlexStart", "FlexEnd", "Center", "SpaceBetween", "SpaceAround", "SpaceEvenly")
VD_NAMES(TextOverflowMode, "Clip", "Ellipsis")
VD_NAMES(FlexDirectionMode, "Row", "Column")
VD_NAMES(ListStyleTypeMode, "Auto", "None", "Disc", "Circle", "Square", "Decimal", "DecimalLeadingZero",
         "ArabicIndic", "Armenian", "Bengali", "Cambodian", "CjkDecimal", "CjkEarthlyBranch", "CjkHeavenlyStem",
         "Devanagari", "EthiopicNumeric", "Georgian", "Gujarati", "Gurmukhi", "Hebrew", "JapaneseInformal",
         "JapaneseFormal", "Kannada", "KoreanHangulFormal", "KoreanHanjaInformal", "KoreanHanjaFormal", "Lao",
         "LowerArmenian", "Malayalam", "Mongolian", "Myanmar", "Oriya", "Persian", "SimpChineseInformal",
         "SimpChineseFormal", "Tamil", "Telugu", "Thai", "Tibetan", "TradChineseInformal", "TradChineseFormal",
         "LowerRoman", "UpperRoman", "LowerAlpha", "UpperAlpha", "LowerGreek", "Hiragana", "HiraganaIroha",
         "Katakana", "KatakanaIroha", "DisclosureOpen", "DisclosureClosed", "CustomString",
         "CustomCounterStyleName", "AnonymousSymbols")
VD_NAMES(TextAlignLastMode, "Auto", "Start", "End", "Left", "Center", "Right", "Justify")
VD_NAMES(TextTransformMode, "None", "Uppercase", "Lowercase", "Capitalize")
VD_NAMES(TextWrapStyleMode, "Auto", "Balance", "Stable", "Pretty", "AvoidOrphans")
VD_NAMES(VerticalAlignMode, "Baseline", "Sub", "Super", "TextTop", "Top", "Middle", "TextBottom", "Bottom")
VD_NAMES(ListStylePositionMode, "Outside", "Inside")
VD_NAMES(AnonymousListStyleSymbolsSystem, "Cyclic", "Numeric", "Alphabetic", "Symbolic", "Fixed")
VD_NAMES(EmptyCellsMode, "Show", "Hide")

#undef VD_NAMES

const char* css_name(TextDecorationStyleMode v) {
  // CSS keyword spellings, indexed like the tables above but without the length assertion, so a
  // value added to the enumeration alone would still build and print as "".
  static constexpr const char* kNames[] = {"solid", "double", "dotted", "dashed", "wavy"};
  return pick(kNames, static_cast<uint8_t>(v));
}

}  // namespace vellumdex::style
