#pragma once
// The keyword-valued style properties that text and flex layout read, as one-byte enumerations. The numbering is
// fixed (values count from 0 in the order listed) because declared values, default styles and debug records rely
// on it; a value is never inserted in the middle.
#include <cstdint>

namespace vellumdex::style {

enum class HyphensMode : uint8_t { None, Manual, Auto };
enum class TextWrapMode : uint8_t { Wrap, NoWrap };  // the reverse order of a flex container's wrap mode
enum class LineBreakMode : uint8_t { Auto, Loose, Normal, Strict, Anywhere };
enum class WordBreakMode : uint8_t { Normal, BreakWord, BreakAll, KeepAll, Anywhere };
enum class WhiteSpaceMode : uint8_t { Normal, Pre, NoWrap, PreWrap, BreakSpaces, PreLine, PreserveSpaces };
enum class TextJustifyMode : uint8_t { Auto, None, InterWord, InterCharacter };
enum class WritingModeMode : uint8_t { HorizontalTb, VerticalRl, VerticalLr, SidewaysRl, SidewaysLr };
enum class TextOverflowMode : uint8_t { Clip, Ellipsis };
// No name text of its own: debug records print it in CSS spelling ("solid", "double", ...).
enum class TextDecorationStyleMode : uint8_t { Solid, Double, Dotted, Dashed, Wavy };

// The flex container settings, copied unchanged into a flex container.
enum class FlexDirectionMode : uint8_t { Row, Column };
enum class FlexWrapMode : uint8_t { NoWrap, Wrap };  // the reverse order of TextWrapMode
enum class AlignItemsMode : uint8_t { FlexStart, FlexEnd, Center, Stretch };
// One enumeration serves justify-content and align-content.
enum class AlignContentMode : uint8_t { FlexStart, FlexEnd, Center, SpaceBetween, SpaceAround, SpaceEvenly };

// The text form of a value: its name as declared above ("BreakAll", "SidewaysLr").
const char* name(HyphensMode v);
const char* name(TextWrapMode v);
const char* name(LineBreakMode v);
const char* name(WordBreakMode v);
const char* name(WhiteSpaceMode v);
const char* name(TextJustifyMode v);
const char* name(WritingModeMode v);
const char* name(TextOverflowMode v);
// "solid", "double", "dotted", "dashed", "wavy".
const char* css_name(TextDecorationStyleMode v);

}  // namespace vellumdex::style
