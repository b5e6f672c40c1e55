#pragma once
// Lengths, percentages and calc() trees as the parser reads them. Nothing is resolved or folded across units here:
// the tree keeps what was written, apart from the normalisations named at CalcNode.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "css/tokenizer.h"
#include "css/units.h"

namespace vellumdex::css {

struct Length {
  float value = 0.0f;
  LengthUnit unit = LengthUnit::Px;

  // CSS pixels of an absolute length (32-bit: value times the unit's factor); nullopt for relative units.
  std::optional<float> to_px() const;
  bool operator==(const Length&) const = default;
};

enum class MathFunction : std::uint8_t { Calc, Min, Max, Clamp, Round, Rem, Mod, Abs, Sign, Hypot };
enum class RoundingStrategy : std::uint8_t { Nearest, Up, Down, ToZero };

// A calc() expression over lengths and percentages. Normalised on reading: a - b is Sum(a, Product(-1, b)), x / n
// is Product(1/n, x), n * x and x * n are Product(n, x), parentheses vanish, and every sub-expression made of numbers
// only (constants, trigonometry of literal angles included) is folded into one Number.
struct CalcNode {
  enum class Kind : std::uint8_t { Number, Length, Percentage, Sum, Product, Function };
  Kind kind = Kind::Number;
  // Number: the value. Percentage: the fraction (50% is 0.5). Product: the number factor.
  float value = 0.0f;
  Length length;                                       // Length
  MathFunction function = MathFunction::Calc;          // Function
  RoundingStrategy strategy = RoundingStrategy::Nearest;  // Function round()
  // Sum: two terms. Product: the one node the factor applies to. Function: the arguments.
  std::vector<CalcNode> children;

  bool operator==(const CalcNode&) const = default;
};

struct LengthPercentage {
  enum class Kind : std::uint8_t { Length, Percentage, Calc };
  Kind kind = Kind::Length;
  Length length;          // Length (a unitless 0 reads as 0px)
  float fraction = 0.0f;  // Percentage: 50% is 0.5
  // Calc: the expression inside calc(), or a Function node for a top-level min(), max(), clamp() ...
  CalcNode calc;

  static LengthPercentage of_length(Length l) {
    LengthPercentage v;
    v.length = l;
    return v;
  }
  static LengthPercentage of_fraction(float f) {
    LengthPercentage v;
    v.kind = Kind::Percentage;
    v.fraction = f;
    return v;
  }
  bool operator==(const LengthPercentage&) const = default;
};

// One length-percentage filling the whole text (whitespace around it allowed): a dimension with a length unit, a
// percentage, a unitless 0, or a math function (calc, min, max, clamp, round, mod, rem, abs, sign, hypot) whose
// type is a length, a percentage or both. No range check. "12 px" is not a length.
std::optional<LengthPercentage> parse_length_percentage(std::string_view text);
std::optional<LengthPercentage> parse_length_percentage(const TokenStream& ts, TokenRange r);

// A length (no percentage): what media and container features compare.
std::optional<LengthPercentage> parse_length(const TokenStream& ts, TokenRange r);

bool is_math_function_name(std::string_view name);

std::string to_css(const Length& v);
std::string to_css(const LengthPercentage& v);
std::string to_css(const CalcNode& v);  // the expression without an enclosing calc()

}  // namespace vellumdex::css
