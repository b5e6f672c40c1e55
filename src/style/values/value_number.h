#pragma once
// The number syntax of value texts, shared by the engine's value grammars.
#include <optional>
#include <string>
#include <string_view>

#include "core/number_text.h"

namespace vellumdex::style {

// A whole text as a decimal float ("1.5", "-2e3", "+4", and inf, infinity, nan in any case): each grammar decides
// whether a non-finite number is usable.
inline std::optional<float> parse_value_number(std::string_view text) {
  return number_text::parse_f32(text, {.allow_non_finite = true});
}

// The same, refusing infinities and NaN.
std::optional<float> parse_finite_value_number(std::string_view text);

// A copy with A to Z folded to lower case (the only folding value grammars do).
std::string ascii_lower(std::string_view text);

// ASCII case-insensitive equality with a lower-case word.
bool ascii_iequals(std::string_view text, std::string_view lower_word);
bool ascii_iends_with(std::string_view text, std::string_view lower_suffix);
bool ascii_istarts_with(std::string_view text, std::string_view lower_prefix);

}  // namespace vellumdex::style
