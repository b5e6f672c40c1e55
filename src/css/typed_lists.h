#pragma once
// List markers: list-style-type (counter styles, strings, symbols()), list-style-position and list-style.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "css/tokenizer.h"
#include "css/typed_images.h"

namespace vellumdex::css {

// The predefined counter styles the parser knows by name (ASCII case-insensitively).
enum class PredefinedCounterStyle : std::uint8_t {
  Decimal, DecimalLeadingZero, ArabicIndic, Armenian, UpperArmenian, LowerArmenian, Bengali, Cambodian, Khmer,
  CjkDecimal, Devanagari, Georgian, Gujarati, Gurmukhi, Hebrew, Kannada, Lao, Malayalam, Mongolian, Myanmar, Oriya,
  Persian, LowerRoman, UpperRoman, Tamil, Telugu, Thai, Tibetan, LowerAlpha, LowerLatin, UpperAlpha, UpperLatin,
  LowerGreek, Hiragana, HiraganaIroha, Katakana, KatakanaIroha, Disc, Circle, Square, DisclosureOpen,
  DisclosureClosed, CjkEarthlyBranch, CjkHeavenlyStem, JapaneseInformal, JapaneseFormal, KoreanHangulFormal,
  KoreanHanjaInformal, KoreanHanjaFormal, SimpChineseInformal, SimpChineseFormal, TradChineseInformal,
  TradChineseFormal, EthiopicNumeric,
};
inline constexpr std::size_t kPredefinedCounterStyleCount = 54;

enum class SymbolsType : std::uint8_t { Cyclic, Numeric, Alphabetic, Symbolic, Fixed };

// One symbol of symbols(): a string or an image.
struct CounterSymbol {
  bool is_image = false;
  std::string text;
  Image image;
  bool operator==(const CounterSymbol&) const = default;
};

// none | <string> | a predefined counter style | another counter-style name (case kept) | symbols().
struct ListStyleType {
  enum class Kind : std::uint8_t { None, String, Predefined, Custom, Symbols };
  Kind kind = Kind::Predefined;
  PredefinedCounterStyle predefined = PredefinedCounterStyle::Disc;
  std::string text;  // String: the marker text; Custom: the name as written
  SymbolsType symbols_type = SymbolsType::Symbolic;
  std::vector<CounterSymbol> symbols;
  bool operator==(const ListStyleType&) const = default;
};

enum class ListStylePosition : std::uint8_t { Outside, Inside };

// The list-style shorthand, every part present (disc, none and outside when omitted).
struct ListStyleValue {
  ListStyleType type;
  Image image;
  ListStylePosition position = ListStylePosition::Outside;
  bool operator==(const ListStyleValue&) const = default;
};

// A list-style-type value filling the whole text; the CSS-wide keywords are not counter-style names.
std::optional<ListStyleType> parse_list_style_type(std::string_view text);
std::optional<ListStyleType> parse_list_style_type(const TokenStream& ts, TokenRange r);
std::optional<ListStylePosition> parse_list_style_position(const TokenStream& ts, TokenRange r);
std::optional<ListStyleValue> parse_list_style(const TokenStream& ts, TokenRange r);

// The lower-case CSS name of a predefined counter style ("decimal-leading-zero").
std::string_view counter_style_name(PredefinedCounterStyle v);

void append_css(std::string& out, const ListStyleType& v);
void append_css(std::string& out, ListStylePosition v);
void append_css(std::string& out, const ListStyleValue& v);

}  // namespace vellumdex::css
