#pragma once
// Number text to value, as CSS reads numbers (internal to the layer).
#include <string_view>

namespace vellumdex::css {

// The value of a CSS number written as [+-]digits[.digits][(e|E)[+-]digits] (the caller has checked the shape):
// correctly rounded, saturating to the largest finite double, underflowing to zero.
double css_number_value(std::string_view repr);

}  // namespace vellumdex::css
