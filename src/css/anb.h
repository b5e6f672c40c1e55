#pragma once
// The An+B micro-syntax of :nth-child() and its relatives.
#include <cstdint>
#include <optional>
#include <string>

#include "css/tokenizer.h"

namespace vellumdex::css {

struct AnB {
  std::int32_t a = 0;
  std::int32_t b = 0;
  bool operator==(const AnB&) const = default;
};

// Reads the whole range (whitespace around it allowed) as An+B: odd, even, an integer, or the n-forms with optional
// offset. Coefficients saturate to 32 bits.
std::optional<AnB> parse_anb(const TokenStream& ts, TokenRange r);

// Canonical text: "2n+1", "-n+3", "n", "5", "2n" (odd and even come out as 2n+1 and 2n).
std::string to_css(const AnB& v);

}  // namespace vellumdex::css
