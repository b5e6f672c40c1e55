/*
 * Stores and clears per-side lengths and var() references for one edge group. Writers loop over
 * indices 0 to 3 and reach the fields through value_at and var_at, and each write resets the
 * side's other field so that a side never keeps both.
 */
#include "style/edge_delta.h"

namespace vellumdex::style {

std::optional<LengthSpec>& EdgeDelta::value_at(unsigned index) {
  // The mask wraps larger indices: 5 & 3 is 1, the right side.
  switch (index & 3) {
    case 0: return top;
    case 1: return right;
    case 2: return bottom;
    default: return left;
  }
}

const std::optional<LengthSpec>& EdgeDelta::value_at(unsigned index) const {
  // The cast is sound because the non-const overload only picks a reference and writes nothing.
  return const_cast<EdgeDelta*>(this)->value_at(index);
}

std::optional<LengthVarExpr>& EdgeDelta::var_at(unsigned index) {
  switch (index & 3) {
    case 0: return top_var;
    case 1: return right_var;
    case 2: return bottom_var;
    default: return left_var;
  }
}

const std::optional<LengthVarExpr>& EdgeDelta::var_at(unsigned index) const {
  return const_cast<EdgeDelta*>(this)->var_at(index);
}

void EdgeDelta::clear(EdgeDelta& edge, uint8_t side) {
  for (unsigned i = 0; i < 4; ++i) {
    // Side 2 skips every index but 1; side 0 or 5 skips none.
    if (side >= 1 && side <= 4 && i != side - 1u) continue;
    edge.value_at(i).reset();
    edge.var_at(i).reset();
  }
}

void EdgeDelta::set_value(uint8_t side, const LengthSpec& value) {
  for (unsigned i = 0; i < 4; ++i) {
    if (side >= 1 && side <= 4 && i != side - 1u) continue;
    value_at(i) = value;
    var_at(i).reset();
  }
}

void EdgeDelta::set_var(uint8_t side, const LengthVarExpr& expr) {
  for (unsigned i = 0; i < 4; ++i) {
    if (side >= 1 && side <= 4 && i != side - 1u) continue;
    var_at(i) = expr;
    value_at(i).reset();
  }
}

bool EdgeDelta::is_empty() const {
  return !top && !right && !bottom && !left && !top_var && !right_var && !bottom_var && !left_var;
}

}  // namespace vellumdex::style
