#pragma once
// Every keyword-valued style property as a one-byte enumeration. The numbering is fixed (values count from 0 in
// the order listed) because declared values, default styles and debug records rely on it; a value is never
// inserted in the middle. The text form of a value is its name as declared here ("TableRowGroup", "BreakAll").
#include <cstddef>
#include <cstdint>

#include "layout/flex_modes.h"
#include "layout/text_modes.h"

namespace vellumdex::style {

// The modes that layout reads are layout's own enumerations, under the style model's names.
using flowable::AlignContentMode;
using flowable::FlexDirectionMode;
using flowable::FlexWrapMode;
using flowable::HyphensMode;
using flowable::LineBreakMode;
using flowable::TextDecorationStyleMode;
using flowable::TextJustifyMode;
using flowable::TextOverflowMode;
using flowable::WordBreakMode;
using flowable::WritingModeMode;
using AlignItemsMode = flowable::AlignItems;

// None is 19, not 0: test a display of none against None.
enum class DisplayMode : uint8_t {
  Block, Inline, InlineBlock, ListItem, InlineListItem, Table, InlineTable, TableRowGroup, TableHeaderGroup,
  TableFooterGroup, TableRow, TableCell, TableColumnGroup, TableColumn, TableCaption, Flex, InlineFlex, Grid,
  InlineGrid, None, Contents,
};
// scroll and auto are stored as Hidden (a page does not scroll); clip is kept apart: beside visible it clips its own
// axis alone.
enum class OverflowMode : uint8_t { Visible, Hidden, Clip };
enum class PositionMode : uint8_t { Static, Relative, Absolute, Fixed };  // sticky is stored as Relative
enum class TextWrapMode : uint8_t { Wrap, NoWrap };  // the reverse order of a flex container's wrap mode
enum class AlignSelfMode : uint8_t { Auto, FlexStart, FlexEnd, Center, Stretch };
enum class DirectionMode : uint8_t { Ltr, Rtl };
enum class ObjectFitMode : uint8_t { Fill, Contain, Cover, None, ScaleDown };
enum class TextAlignMode : uint8_t { Start, End, Left, Center, Right, Justify, JustifyAll };
enum class VisibilityMode : uint8_t { Visible, Hidden, Collapse };
enum class WhiteSpaceMode : uint8_t { Normal, Pre, NoWrap, PreWrap, BreakSpaces, PreLine, PreserveSpaces };
enum class CaptionSideMode : uint8_t { Top, Bottom };

// Auto means that no list style type was declared (the story builder then picks decimal or disc). The last
// three carry data kept beside the value: CustomString's text and CustomCounterStyleName's name in
// `list_style_marker`, AnonymousSymbols' definition in `list_style_symbols`.
enum class ListStyleTypeMode : uint8_t {
  Auto, None, Disc, Circle, Square, Decimal, DecimalLeadingZero, ArabicIndic, Armenian, Bengali, Cambodian,
  CjkDecimal, CjkEarthlyBranch, CjkHeavenlyStem, Devanagari, EthiopicNumeric, Georgian, Gujarati, Gurmukhi,
  Hebrew, JapaneseInformal, JapaneseFormal, Kannada, KoreanHangulFormal, KoreanHanjaInformal, KoreanHanjaFormal,
  Lao, LowerArmenian, Malayalam, Mongolian, Myanmar, Oriya, Persian, SimpChineseInformal, SimpChineseFormal,
  Tamil, Telugu, Thai, Tibetan, TradChineseInformal, TradChineseFormal, LowerRoman, UpperRoman, LowerAlpha,
  UpperAlpha, LowerGreek, Hiragana, HiraganaIroha, Katakana, KatakanaIroha, DisclosureOpen, DisclosureClosed,
  CustomString, CustomCounterStyleName, AnonymousSymbols,
};
enum class TextAlignLastMode : uint8_t { Auto, Start, End, Left, Center, Right, Justify };
enum class TextTransformMode : uint8_t { None, Uppercase, Lowercase, Capitalize };
enum class TextWrapStyleMode : uint8_t { Auto, Balance, Stable, Pretty, AvoidOrphans };
enum class VerticalAlignMode : uint8_t { Baseline, Sub, Super, TextTop, Top, Middle, TextBottom, Bottom };
enum class ListStylePositionMode : uint8_t { Outside, Inside };
// How the symbols of a symbols() list or of a counter-style rule are used.
enum class AnonymousListStyleSymbolsSystem : uint8_t { Cyclic, Numeric, Alphabetic, Symbolic, Fixed };

// Enumerations without a name text of their own: debug records print them in their own spelling.
enum class EmptyCellsMode : uint8_t { Show, Hide };
enum class ContainerTypeMode : uint8_t { Normal, InlineSize, Size, ScrollState };  // never printed

// The text form of a value: its name as declared above.
const char* name(DisplayMode v);
const char* name(HyphensMode v);
const char* name(FlexWrapMode v);
const char* name(OverflowMode v);
const char* name(PositionMode v);
const char* name(TextWrapMode v);
const char* name(AlignSelfMode v);
const char* name(DirectionMode v);
const char* name(LineBreakMode v);
const char* name(ObjectFitMode v);
const char* name(TextAlignMode v);
const char* name(WordBreakMode v);
const char* name(AlignItemsMode v);
const char* name(VisibilityMode v);
const char* name(WhiteSpaceMode v);
const char* name(CaptionSideMode v);
const char* name(TextJustifyMode v);
const char* name(WritingModeMode v);
const char* name(AlignContentMode v);
const char* name(TextOverflowMode v);
const char* name(FlexDirectionMode v);
const char* name(ListStyleTypeMode v);
const char* name(TextAlignLastMode v);
const char* name(TextTransformMode v);
const char* name(TextWrapStyleMode v);
const char* name(VerticalAlignMode v);
const char* name(ListStylePositionMode v);
const char* name(AnonymousListStyleSymbolsSystem v);
// "Show", "Hide".
const char* name(EmptyCellsMode v);
// "solid", "double", "dotted", "dashed", "wavy".
const char* css_name(TextDecorationStyleMode v);

// How many values an enumeration has (the number its inherit marker would take in a one-byte declared form).
template <typename E>
constexpr size_t enum_value_count();
template <> constexpr size_t enum_value_count<DisplayMode>() { return 21; }
template <> constexpr size_t enum_value_count<HyphensMode>() { return 3; }
template <> constexpr size_t enum_value_count<FlexWrapMode>() { return 2; }
template <> constexpr size_t enum_value_count<OverflowMode>() { return 3; }
template <> constexpr size_t enum_value_count<PositionMode>() { return 4; }
template <> constexpr size_t enum_value_count<TextWrapMode>() { return 2; }
template <> constexpr size_t enum_value_count<AlignSelfMode>() { return 5; }
template <> constexpr size_t enum_value_count<DirectionMode>() { return 2; }
template <> constexpr size_t enum_value_count<LineBreakMode>() { return 5; }
template <> constexpr size_t enum_value_count<ObjectFitMode>() { return 5; }
template <> constexpr size_t enum_value_count<TextAlignMode>() { return 7; }
template <> constexpr size_t enum_value_count<WordBreakMode>() { return 5; }
template <> constexpr size_t enum_value_count<AlignItemsMode>() { return 4; }
template <> constexpr size_t enum_value_count<VisibilityMode>() { return 3; }
template <> constexpr size_t enum_value_count<WhiteSpaceMode>() { return 7; }
template <> constexpr size_t enum_value_count<CaptionSideMode>() { return 2; }
template <> constexpr size_t enum_value_count<TextJustifyMode>() { return 4; }
template <> constexpr size_t enum_value_count<WritingModeMode>() { return 5; }
template <> constexpr size_t enum_value_count<AlignContentMode>() { return 6; }
template <> constexpr size_t enum_value_count<TextOverflowMode>() { return 2; }
template <> constexpr size_t enum_value_count<FlexDirectionMode>() { return 2; }
template <> constexpr size_t enum_value_count<ListStyleTypeMode>() { return 55; }
template <> constexpr size_t enum_value_count<TextAlignLastMode>() { return 7; }
template <> constexpr size_t enum_value_count<TextTransformMode>() { return 4; }
template <> constexpr size_t enum_value_count<TextWrapStyleMode>() { return 5; }
template <> constexpr size_t enum_value_count<VerticalAlignMode>() { return 8; }
template <> constexpr size_t enum_value_count<ListStylePositionMode>() { return 2; }
template <> constexpr size_t enum_value_count<AnonymousListStyleSymbolsSystem>() { return 5; }
template <> constexpr size_t enum_value_count<TextDecorationStyleMode>() { return 5; }
template <> constexpr size_t enum_value_count<EmptyCellsMode>() { return 2; }
template <> constexpr size_t enum_value_count<ContainerTypeMode>() { return 4; }

}  // namespace vellumdex::style
