/*
 * Turns the CSS layer's typed list-style-type and list-style-image values into the engine's marker
 * values. A type value is dispatched on its kind: predefined styles go through a table indexed by
 * the enum, symbols() is copied symbol by symbol, and strings and unknown names keep their text.
 * An image that is neither none nor a url is written back to CSS text and handed to the background
 * paint reader, so markers rely on the same reader as background layers. Nothing is kept between
 * calls.
 */
#include "style/values/value_list_style.h"

#include <array>

#include "core/utf8.h"
#include "css/tokenizer.h"
#include "style/values/value_backgrounds.h"
#include "style/values/value_split.h"

namespace vellumdex::style {

namespace {

using css::PredefinedCounterStyle;
using M = ListStyleTypeMode;

// The mode of each predefined counter style, in the layer's order. Four names are another name's synonym.
constexpr std::array<M, css::kPredefinedCounterStyleCount> kPredefinedModes{
    M::Decimal, M::DecimalLeadingZero, M::ArabicIndic, M::Armenian,
    M::Armenian,  // upper-armenian
    M::LowerArmenian, M::Bengali, M::Cambodian,
    M::Cambodian,  // khmer
    M::CjkDecimal, M::Devanagari, M::Georgian, M::Gujarati, M::Gurmukhi, M::Hebrew, M::Kannada, M::Lao,
    M::Malayalam, M::Mongolian, M::Myanmar, M::Oriya, M::Persian, M::LowerRoman, M::UpperRoman, M::Tamil,
    M::Telugu, M::Thai, M::Tibetan, M::LowerAlpha,
    M::LowerAlpha,  // lower-latin
    M::UpperAlpha,
    M::UpperAlpha,  // upper-latin
    M::LowerGreek, M::Hiragana, M::HiraganaIroha, M::Katakana, M::KatakanaIroha, M::Disc, M::Circle, M::Square,
    M::DisclosureOpen, M::DisclosureClosed, M::CjkEarthlyBranch, M::CjkHeavenlyStem, M::JapaneseInformal,
    M::JapaneseFormal, M::KoreanHangulFormal, M::KoreanHanjaInformal, M::KoreanHanjaFormal, M::SimpChineseInformal,
    M::SimpChineseFormal, M::TradChineseInformal, M::TradChineseFormal, M::EthiopicNumeric,
};
// Pins EthiopicNumeric to the last slot, so a style added after it, or a count changed alone,
// stops the build. The order is not checked: a mode left out of the table still compiles, shifts
// the later styles by one and fills the last slot with the mode of value zero.
static_assert(static_cast<size_t>(PredefinedCounterStyle::EthiopicNumeric) + 1 == kPredefinedModes.size());

AnonymousListStyleSymbolsSystem system_of(css::SymbolsType t) {
  switch (t) {
    case css::SymbolsType::Cyclic: return AnonymousListStyleSymbolsSystem::Cyclic;
    case css::SymbolsType::Numeric: return AnonymousListStyleSymbolsSystem::Numeric;
    case css::SymbolsType::Alphabetic: return AnonymousListStyleSymbolsSystem::Alphabetic;
    case css::SymbolsType::Symbolic: return AnonymousListStyleSymbolsSystem::Symbolic;
    case css::SymbolsType::Fixed: return AnonymousListStyleSymbolsSystem::Fixed;
  }
  // Reached only by a value outside the enumerators above.
  return AnonymousListStyleSymbolsSystem::Symbolic;
}

ListStyleTypeSpec symbols_spec(const css::ListStyleType& value) {
  AnonymousListStyleSymbols symbols;
  symbols.system = system_of(value.symbols_type);
  symbols.suffix = " ";
  symbols.fixed_start = 1;
  // One image symbol drops the whole list, not just itself: leaving it out would move the symbols
  // after it to other numbers.
  for (const css::CounterSymbol& s : value.symbols) {
    if (s.is_image) return {};  // image symbols are not drawn: no marker style
    symbols.symbols.push_back(s.text);
  }
  if (symbols.symbols.empty()) return {};
  // Numeric and alphabetic systems cannot count with a single symbol.
  const bool counts = symbols.system == AnonymousListStyleSymbolsSystem::Numeric ||
                      symbols.system == AnonymousListStyleSymbolsSystem::Alphabetic;
  // The number of symbols is the base of these two systems, hence the minimum of two. A single
  // symbol is enough for cyclic, symbolic and fixed.
  if (counts && symbols.symbols.size() == 1) return {};
  return {M::AnonymousSymbols, std::nullopt, std::move(symbols)};
}

bool names_gradient_function(std::string_view css_text) {
  const std::string lower = css::ascii_lower(css_text);
  for (std::string_view f : {"linear-gradient(", "radial-gradient(", "conic-gradient("}) {
    // The name may stand anywhere in the text, so "repeating-linear-gradient(" matches through its
    // tail.
    if (lower.find(f) != std::string::npos) return true;
  }
  return false;
}

// The first layer of a list-style image text that reads as a background paint.
std::optional<flowable::BackgroundPaint> first_background_paint_of(std::string_view css_text) {
  std::vector<flowable::BackgroundPaint> paints = collect_background_paint_layers(split_args(css_text));
  if (paints.empty()) return std::nullopt;
  return std::move(paints.front());
}

}  // namespace

ListStyleTypeSpec list_style_type_mode_from_css(const css::ListStyleType& value) {
  switch (value.kind) {
    case css::ListStyleType::Kind::None: return {M::None, std::nullopt, std::nullopt};
    case css::ListStyleType::Kind::String: return {M::CustomString, value.text, std::nullopt};
    case css::ListStyleType::Kind::Predefined: {
      const auto i = static_cast<size_t>(value.predefined);
      // The index is checked before the lookup; a value beyond the table is shown as decimal.
      return {i < kPredefinedModes.size() ? kPredefinedModes[i] : M::Decimal, std::nullopt, std::nullopt};
    }
    case css::ListStyleType::Kind::Custom:
      // An old name that the parser does not know among the predefined styles.
      if (css::equals_ignore_ascii_case(value.text, "cjk-ideographic")) {
        // CSS defines this name as the same style as trad-chinese-informal. It must be caught
        // here, or it would be passed on as the name of an author's counter style.
        return {M::TradChineseInformal, std::nullopt, std::nullopt};
      }
      return {M::CustomCounterStyleName, value.text, std::nullopt};
    case css::ListStyleType::Kind::Symbols: return symbols_spec(value);
  }
  return {};
}

ListStyleImageSpec list_style_image_spec_from_css(const css::Image& value) {
  switch (value.kind) {
    case css::Image::Kind::None: return ListStyleImageSpec::None();
    case css::Image::Kind::Url: return ListStyleImageSpec::Url(value.url);
    default: break;
  }
  std::string text;
  css::append_css(text, value);
  if (utf8::trim_white_space(text).empty()) return ListStyleImageSpec::None();
  std::optional<flowable::BackgroundPaint> paint = first_background_paint_of(text);
  // The paint reader decides first. The name test below matters only when it found no paint: such
  // a gradient still keeps its text, with an empty paint, while an image naming no gradient
  // becomes none.
  if (paint) return ListStyleImageSpec::Gradient(std::move(text), std::move(paint));
  if (names_gradient_function(text)) return ListStyleImageSpec::Gradient(std::move(text), std::nullopt);
  return ListStyleImageSpec::None();
}

}  // namespace vellumdex::style
