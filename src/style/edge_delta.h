#pragma once
// The declared sides of one box-edge group (border widths, margins, paddings) and the declared line styles of
// the four border sides.
#include <array>
#include <cstdint>
#include <optional>

#include "layout/length_spec.h"
#include "style/box_values.h"
#include "style/declared_values.h"

namespace vellumdex::style {

// Per side (top, right, bottom, left) a declared length (with its inherit and initial markers) or a deferred
// var() reference; the two exclude each other.
struct EdgeDelta {
  std::optional<LengthSpec> top, right, bottom, left;
  std::optional<LengthVarExpr> top_var, right_var, bottom_var, left_var;

  // Side selector 1 top, 2 right, 3 bottom, 4 left clears that side's value and reference; any other value
  // clears all four sides.
  static void clear(EdgeDelta& edge, uint8_t side);

  // Side 1..4 writes that side, any other value all four; a value drops the side's reference and a reference
  // drops the side's value.
  void set_value(uint8_t side, const LengthSpec& value);
  void set_var(uint8_t side, const LengthVarExpr& expr);

  // Side index 0..3 (top, right, bottom, left).
  std::optional<LengthSpec>& value_at(unsigned index);
  const std::optional<LengthSpec>& value_at(unsigned index) const;
  std::optional<LengthVarExpr>& var_at(unsigned index);
  const std::optional<LengthVarExpr>& var_at(unsigned index) const;

  bool is_empty() const;
  bool operator==(const EdgeDelta&) const = default;
};

// Four optional border line styles: top, right, bottom, left (or inline-start, inline-end, block-start,
// block-end for the logical group).
using BorderStyleSides = std::array<std::optional<BorderLineStyle>, 4>;

inline bool is_empty(const BorderStyleSides& sides) {
  return !sides[0] && !sides[1] && !sides[2] && !sides[3];
}

}  // namespace vellumdex::style
