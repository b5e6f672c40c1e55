#pragma once
// Lengths from the CSS layer's typed length-percentages and from value text: absolute units become points at
// once (through CSS pixels and 0.75, in 32-bit floats, then whole milli-points), percentages stay fractions and
// em/rem stay multiples. calc() trees (min, max, clamp and abs included) reduce to the four-part CalcLength or are
// refused. Every function is pure; "nothing" means unreadable and the caller decides what that does.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "css/length.h"
#include "layout/length_spec.h"

namespace vellumdex::style {

using flowable::CalcLength;
using flowable::LengthSpec;

// Points of an absolute length (px .. pc); nothing for every other unit.
std::optional<Pt> points_from_css_length(const css::Length& length);

std::optional<LengthSpec> length_spec_from_lp(const css::LengthPercentage& lp);
std::optional<CalcLength> calc_length_from_calc(const css::CalcNode& node);
// min() (is_max false) or max() over already converted arguments.
std::optional<CalcLength> calc_length_from_min_max(std::span<const CalcLength> items, bool is_max);
// clamp() whose three arguments share their percent, em and rem parts.
std::optional<CalcLength> calc_length_from_same_slope_clamp(const CalcLength& min, const CalcLength& val,
                                                            const CalcLength& max);
// A whole text: the CSS layer's length-percentage reader first, then a lenient reading of "12", "12 px",
// "50 %", "2rem" (units case-sensitive; a bare number counts as CSS pixels).
std::optional<LengthSpec> length_spec_from_string(std::string_view text);
// The words of the text (split at white space) that read as lengths, in order; the others are skipped.
std::vector<LengthSpec> length_specs_from_whitespace_list(std::string_view text);

}  // namespace vellumdex::style
