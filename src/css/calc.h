#pragma once
// The calc() expression reader shared by lengths, colour channels and media values (internal to the layer).
#include <cstdint>
#include <optional>

#include "css/length.h"
#include "css/tokenizer.h"

namespace vellumdex::css {

// A math function over numbers, percentages and angles only, folded to one value.
struct NumericValue {
  enum class Type : std::uint8_t { Number, Percentage, Angle };
  Type type = Type::Number;
  double value = 0.0;  // Percentage: in percent (50% is 50). Angle: in degrees.
};

// Reads the math function whose function token is at `fn` (its arguments run to its closing token).
std::optional<NumericValue> parse_numeric_math(const TokenStream& ts, std::uint32_t fn, std::uint32_t end);

// Reads the math function at `fn` as a length-percentage (or a length only, without `allow_percentage`).
std::optional<LengthPercentage> parse_math_length_percentage(const TokenStream& ts, std::uint32_t fn,
                                                             std::uint32_t end, bool allow_percentage);

}  // namespace vellumdex::css
