/*
 * Pins the text put before list items and the text of generated counters, for built-in numbering
 * styles, custom strings and symbol lists. Marker calls take an unsigned value and return the text
 * with its suffix, or nothing at all; counter calls take a signed value and return a string. The
 * tables sit mostly at the edges of each style's range, where a value is clamped, grows another
 * letter or falls back to digits. Markers and counters treat zero differently in several styles,
 * so an expectation for one does not carry over to the other.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "html/list_markers.h"

using namespace vellumdex::html;
using vellumdex::style::AnonymousListStyleSymbols;
using vellumdex::style::AnonymousListStyleSymbolsSystem;
using vellumdex::style::ComputedStyle;
using vellumdex::style::GeneratedCounterStyle;
using Mode = vellumdex::style::ListStyleTypeMode;
using System = AnonymousListStyleSymbolsSystem;

namespace {

// Custom text and symbols stay unset here, which is why CustomString and AnonymousSymbols expect
// no marker and CustomCounterStyleName falls back to decimal.
std::optional<std::string> marker(Mode mode, uint64_t value, bool ordered = true) {
  ComputedStyle s;
  s.list_style_type = mode;
  return list_marker_prefix(s, ordered, value);
}

std::string counter(Mode mode, int32_t value) { return generated_counter_text_with_style({mode, {}, {}}, value); }

// The braces follow the member order of the struct, which differs from the parameter order.
AnonymousListStyleSymbols symbols(System system, std::vector<std::string> list, std::string suffix = " ",
                                  int32_t fixed_start = 1) {
  return {std::move(list), std::move(suffix), fixed_start, system};
}

}  // namespace

TEST(ListMarkers, MarkerTexts) {
  struct Case {
    Mode mode;
    uint64_t value;
    // nullopt stands for no marker at all, not for an empty one.
    std::optional<std::string> want;
  };
  // Roman numerals clamp to 1 through 3999, so 0 reads as i and 4000 as 3999. Letters have no zero
  // digit: 702 is 26 * 26 + 26, hence ZZ, and 703 starts a third letter; Greek has 24 letters, so
  // 25 doubles the first. Hebrew writes 15 as 9 + 6 and 16 as 9 + 7, and 800 as 400 + 300 + 100.
  // Ethiopic works in pairs of digits: 12345 is the ten-thousand sign without a leading one, then
  // 23, the hundred sign and 45. The Japanese, Korean and Chinese styles spell 10000 digit by
  // digit.
  const Case cases[] = {
      {Mode::None, 3, std::nullopt},
      {Mode::Disc, 3, "• "},
      {Mode::DisclosureClosed, 0, "▸ "},
      {Mode::Decimal, 0, "0. "},
      {Mode::DecimalLeadingZero, 7, "07. "},
      {Mode::DecimalLeadingZero, 123, "123. "},
      {Mode::LowerRoman, 0, "i. "},
      {Mode::LowerRoman, 3999, "mmmcmxcix. "},
      {Mode::LowerRoman, 4000, "mmmcmxcix. "},
      {Mode::UpperRoman, 14, "XIV. "},
      {Mode::LowerAlpha, 0, "a. "},
      {Mode::LowerAlpha, 27, "aa. "},
      {Mode::UpperAlpha, 702, "ZZ. "},
      {Mode::LowerAlpha, 703, "aaa. "},
      {Mode::LowerGreek, 25, "αα. "},
      {Mode::Hiragana, 48, "ん、"},
      {Mode::KatakanaIroha, 1, "イ、"},
      {Mode::ArabicIndic, 0, "٠. "},
      {Mode::Persian, 1907, "۱۹۰۷. "},
      {Mode::CjkDecimal, 2024, "二〇二四、"},
      {Mode::Armenian, 9999, "ՔՋՂԹ. "},
      {Mode::Armenian, 10000, "10000. "},
      {Mode::LowerArmenian, 1, "ա. "},
      {Mode::Georgian, 19999, "ჵჰშჟთ. "},
      {Mode::Hebrew, 15, "טו. "},
      {Mode::Hebrew, 16, "טז. "},
      {Mode::Hebrew, 800, "תשק. "},
      {Mode::Hebrew, 0, "1. "},
      {Mode::CjkEarthlyBranch, 12, "亥、"},
      {Mode::CjkEarthlyBranch, 13, "13. "},
      {Mode::CjkHeavenlyStem, 0, "1. "},
      {Mode::JapaneseInformal, 1111, "千百十一、"},
      {Mode::JapaneseInformal, 10000, "一〇〇〇〇、"},
      {Mode::JapaneseFormal, 2024, "弐阡弐拾四、"},
      {Mode::KoreanHangulFormal, 1, "일, "},
      {Mode::KoreanHangulFormal, 10000, "一〇〇〇〇、"},
      {Mode::KoreanHanjaInformal, 12, "十二, "},
      {Mode::KoreanHanjaFormal, 305, "參百五, "},
      {Mode::SimpChineseInformal, 10, "十、"},
      {Mode::SimpChineseInformal, 101, "一百零一、"},
      {Mode::TradChineseInformal, 1001, "一千零一、"},
      {Mode::SimpChineseInformal, 1010, "一千零一十、"},
      {Mode::SimpChineseInformal, 110, "一百一十、"},
      {Mode::SimpChineseInformal, 9999, "九千九百九十九、"},
      {Mode::SimpChineseFormal, 10, "壹拾、"},
      {Mode::TradChineseFormal, 20, "貳拾、"},
      {Mode::SimpChineseFormal, 10000, "一〇〇〇〇、"},
      {Mode::EthiopicNumeric, 0, "፩/ "},
      {Mode::EthiopicNumeric, 100, "፻/ "},
      {Mode::EthiopicNumeric, 10000, "፼/ "},
      {Mode::EthiopicNumeric, 78, "፸፰/ "},
      {Mode::EthiopicNumeric, 12345, "፼፳፫፻፵፭/ "},
      {Mode::EthiopicNumeric, 1000000, "፻፼/ "},
      {Mode::CustomString, 4, std::nullopt},
      {Mode::CustomCounterStyleName, 4, "4. "},
      {Mode::AnonymousSymbols, 4, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(marker(c.mode, c.value), c.want) << static_cast<int>(c.mode) << " " << c.value;
  }
  // Auto takes its style from the kind of list: decimal when ordered, a disc when not.
  EXPECT_EQ(marker(Mode::Auto, 3, true), "3. ");
  EXPECT_EQ(marker(Mode::Auto, 3, false), "• ");
}

TEST(ListMarkers, CustomStylesCarryTheirOwnTextAndSuffix) {
  ComputedStyle s;
  s.list_style_type = Mode::CustomString;
  s.list_style_marker = "→ ";
  EXPECT_EQ(list_marker_prefix(s, true, 9), "→ ");

  s.list_style_type = Mode::AnonymousSymbols;
  // The list covers 5, 6 and 7, so 8 falls back to digits but keeps the style's own suffix.
  s.list_style_symbols = symbols(System::Fixed, {"a", "b", "c"}, ") ", 5);
  EXPECT_EQ(list_marker_prefix(s, true, 5), "a) ");
  EXPECT_EQ(list_marker_prefix(s, true, 8), "8) ");
  // The style still holds the arrow string from above; this mode ignores it and uses the symbols.
  // With two of them, 3 wraps round to the first.
  s.list_style_type = Mode::CustomCounterStyleName;
  s.list_style_symbols = symbols(System::Cyclic, {"*", "+"});
  EXPECT_EQ(list_marker_prefix(s, true, 3), "* ");
}

TEST(ListMarkers, SymbolSystems) {
  struct Case {
    AnonymousListStyleSymbols symbols;
    uint64_t value;
    std::string want;
  };
  // Cyclic 4 picks index (4 - 1) % 2 = 1. Numeric 6 with two symbols is binary 110; numeric and
  // alphabetic need at least two symbols, else digits appear. Symbolic 3 with two symbols is the
  // first one written twice, and 60 repeats are still drawn while 61 turns to digits. Fixed from
  // -2 covers -2 and -1, so 0 is outside. From INT32_MIN the offset of 0 is 2147483648, which does
  // not fit a signed 32-bit integer.
  const Case cases[] = {
      {symbols(System::Cyclic, {"x", "y"}), 0, "x"},
      {symbols(System::Cyclic, {"x", "y"}), 4, "y"},
      {symbols(System::Numeric, {"0", "1"}), 0, "0"},
      {symbols(System::Numeric, {"0", "1"}), 6, "110"},
      {symbols(System::Numeric, {"#"}), 6, "6"},
      {symbols(System::Alphabetic, {"a", "b"}), 3, "aa"},
      {symbols(System::Alphabetic, {"a"}), 3, "3"},
      {symbols(System::Alphabetic, {"a", "b"}), 0, "0"},
      {symbols(System::Symbolic, {"*", "†"}), 3, "**"},
      {symbols(System::Symbolic, {"*", "†"}), 4, "††"},
      {symbols(System::Symbolic, {"*"}), 60, std::string(60, '*')},
      {symbols(System::Symbolic, {"*"}), 61, "61"},
      {symbols(System::Symbolic, {"*"}), UINT64_MAX, "18446744073709551615"},
      {symbols(System::Fixed, {"a", "b"}, " ", -2), 0, "0"},
      {symbols(System::Fixed, {"a", "b", "c"}, " ", INT32_MIN), 0, "0"},
      {symbols(System::Cyclic, {}), 5, "5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(anonymous_symbols_list_marker(c.value, c.symbols), c.want) << c.value;
  }
}

TEST(ListMarkers, CounterTexts) {
  EXPECT_EQ(counter(Mode::LowerRoman, -3), "-3");
  // The sign stands before the padding, so the digits alone are filled to two places.
  EXPECT_EQ(counter(Mode::DecimalLeadingZero, -3), "-03");
  EXPECT_EQ(counter(Mode::DecimalLeadingZero, 0), "00");
  // The magnitude of INT32_MIN has no int32_t form, so the value cannot simply be negated in that
  // type.
  EXPECT_EQ(counter(Mode::DecimalLeadingZero, INT32_MIN), "-2147483648");
  // A counter without a style is an empty string, where the marker is nullopt.
  EXPECT_EQ(counter(Mode::None, 5), "");
  EXPECT_EQ(counter(Mode::Square, -1), "■");
  EXPECT_EQ(counter(Mode::Decimal, -7), "-7");
  EXPECT_EQ(counter(Mode::CjkEarthlyBranch, 13), "13. ");
  EXPECT_EQ(counter(Mode::CjkEarthlyBranch, 0), "0");
  EXPECT_EQ(counter(Mode::CjkEarthlyBranch, 1), "子");
  // The same digits as the marker, but without its closing comma.
  EXPECT_EQ(counter(Mode::SimpChineseFormal, 10000), "一〇〇〇〇");
  EXPECT_EQ(counter(Mode::Armenian, 10000), "10000");
  EXPECT_EQ(counter(Mode::UpperAlpha, 28), "AB");
  EXPECT_EQ(counter(Mode::EthiopicNumeric, 1), "፩");
  EXPECT_EQ(generated_counter_text_with_style({Mode::CustomString, "§", {}}, -4), "§");
  // With no string set, the number itself is shown.
  EXPECT_EQ(generated_counter_text_with_style({Mode::CustomString, {}, {}}, -4), "-4");
  // Zero gives digits here, although the marker text for a cyclic list at 0 is the first symbol.
  EXPECT_EQ(generated_counter_text_with_style({Mode::AnonymousSymbols, {}, symbols(System::Cyclic, {"x"})}, 0), "0");
  // Index (2 - 1) % 1 is 0, so x repeats for 2; the "." suffix belongs to markers and is left off.
  EXPECT_EQ(generated_counter_text_with_style({Mode::AnonymousSymbols, {}, symbols(System::Cyclic, {"x"}, ".")}, 2),
            "x");
  // A counter near the 32-bit limit in a one-symbol symbolic style stays short.
  EXPECT_EQ(generated_counter_text_with_style({Mode::AnonymousSymbols, {}, symbols(System::Symbolic, {"*"})},
                                              INT32_MAX),
            "2147483647");
}
