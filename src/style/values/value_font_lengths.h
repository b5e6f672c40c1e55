#pragma once
// font-size and line-height from the CSS parser's lengths: absolute lengths become points at once, everything
// that depends on a font size or the viewport stays in the fixed-point FontCalcLength until an element resolves it.
#include <optional>

#include "css/length.h"
#include "css/units.h"
#include "style/font_values.h"

namespace vellumdex::style {

// One dimension (1vw is held as 0.01). Units outside px..pc, em, rem, vw, vh, vmin and vmax give nothing, and so
// does a relative number the fixed-point form cannot hold (not finite, or of magnitude 2^31 or more after scaling).
std::optional<FontCalcLength> font_calc_from_length_value(css::LengthUnit unit, float n);

// A calc() tree: dimensions, percentages (multiples of the font size the resolver is given), sums and products.
// Bare numbers and every math function other than calc() give nothing.
std::optional<FontCalcLength> font_calc_from_calc(const css::CalcNode& node);

// A percentage or em is a factor of the parent's size; negative sizes are refused (calc() is not sign-checked).
std::optional<FontSizeSpec> font_size_from_length(const css::LengthPercentage& value);

// A percentage or em is a factor of the element's own size; negative values are refused except for viewport units
// and calc().
std::optional<LineHeightSpec> line_height_from_length(const css::LengthPercentage& value);

}  // namespace vellumdex::style
