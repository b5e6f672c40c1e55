#pragma once
// Numbers written in a list style: the marker text of a list item (number and the style's suffix) and the text of
// a counter in generated content (the number alone). Pure functions; the symbol tables are constant data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "style/computed_style.h"
#include "style/list_style.h"

namespace vellumdex::html {

// The symbolic counter system writes one symbol (v - 1) / n + 1 times, so a large start value (an <ol start> of
// 2^64 - 1, or a counter near 2^31) would build a text of that many symbols. Beyond this many repetitions the
// value is written in decimal instead: no readable marker is that long.
inline constexpr uint64_t kMaxSymbolicRepetitions = 60;

// One weight of an additive table and the symbol that writes it.
struct AdditiveSymbol {
  uint32_t weight;
  std::string_view symbol;
};

using DigitSymbols = std::array<std::string_view, 10>;
// The units of tens, hundreds and thousands.
using ChineseUnits = std::array<std::string_view, 3>;

// The marker of a list item in its list-style-type, suffix included; none when the style shows no marker.
// `ordered` matters only for the initial style, Auto (decimal in ol, a disc elsewhere).
std::optional<std::string> list_marker_prefix(const style::ComputedStyle& style, bool ordered, uint64_t value);

// The text of counter() / counters() for one value, without a suffix.
std::string generated_counter_text_with_style(const style::GeneratedCounterStyle& style, int32_t value);

// The numbering algorithms (no suffix).
std::string numeric_symbol_list_marker(uint64_t value, const DigitSymbols& digits);
std::string symbolic_alphabetic_list_marker(uint64_t value, std::span<const std::string_view> symbols);
std::string alphabetic_list_marker(uint64_t value, bool upper);
std::string roman_list_marker(uint64_t value, bool upper);
std::string additive_symbol_list_marker(uint64_t value, std::span<const AdditiveSymbol> table, uint64_t max);
std::string ethiopic_numeric_list_marker(uint64_t value);
std::string chinese_longhand_list_marker(uint64_t value, const DigitSymbols& digits, const ChineseUnits& units,
                                         bool informal);
std::string anonymous_symbols_list_marker(uint64_t value, const style::AnonymousListStyleSymbols& symbols);

// The range-checking forms.
std::string fixed_symbol_list_marker(uint64_t value, std::span<const std::string_view> symbols,
                                     std::string_view suffix);
std::string additive_or_cjk_decimal_list_marker(uint64_t value, std::span<const AdditiveSymbol> table);
std::string additive_or_cjk_decimal_marker_with_suffix(uint64_t value, std::span<const AdditiveSymbol> table,
                                                       std::string_view suffix);
std::string chinese_longhand_marker_with_suffix(uint64_t value, const DigitSymbols& digits, const ChineseUnits& units,
                                                bool informal);

}  // namespace vellumdex::html
