#pragma once
// Resolving deferred texts that hold var() references into lengths, plain numbers and transform lists against
// an element's custom properties, with the small calc() arithmetic (sums, products, quotients) those texts use.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/string_map.h"
#include "layout/length_spec.h"
#include "layout/transform_op.h"
#include "style/vars/var_reference.h"

namespace vellumdex::style {

struct ComputedStyle;
using flowable::CalcLength;
using flowable::LengthSpec;

// A length expression: var() references (with fallbacks), bare --names, sums and differences of terms, a
// length times or divided by a number, a percentage times a variable factor, or a plain length. Reads the typed
// custom lengths first, then the lower-cased unresolved texts. Nothing when it cannot be read.
std::optional<LengthSpec> resolve_custom_length_from_maps(const StringMap<LengthSpec>& lengths,
                                                          const StringMap<std::string>& unresolved,
                                                          std::string_view text);
std::optional<LengthSpec> resolve_custom_length_from_maps_inner(const StringMap<LengthSpec>& lengths,
                                                                const StringMap<std::string>& unresolved,
                                                                std::string_view text, size_t depth,
                                                                VarResolution& resolution);

// A free factor of a length product: "150%" is 1.5, a typed custom length in points reads in CSS pixels.
std::optional<float> resolve_custom_scalar_from_maps_inner(const StringMap<LengthSpec>& lengths,
                                                           const StringMap<std::string>& unresolved,
                                                           std::string_view text, size_t depth,
                                                           VarResolution& resolution);

// A number of a colour component or a gradient stop: a percentage is a fraction clamped to 0..1.
std::optional<float> resolve_custom_number_inner(const ComputedStyle& style, std::string_view text, size_t depth);

using TransformOps = std::vector<flowable::TransformOp>;
using TransformTextParser = std::optional<TransformOps> (*)(std::string_view);

// A transform list through var() references and bare names (raw texts first, then lower-cased ones).
std::optional<TransformOps> resolve_custom_transform_ops_from_maps(const StringMap<std::string>& unresolved,
                                                                   const StringMap<std::string>& raw,
                                                                   std::string_view text, TransformTextParser parser);
std::optional<TransformOps> resolve_custom_transform_ops_from_maps_inner(const StringMap<std::string>& unresolved,
                                                                         const StringMap<std::string>& raw,
                                                                         std::string_view text,
                                                                         TransformTextParser parser, size_t depth,
                                                                         VarResolution& resolution);

// The inside of a "calc(...)" wrapper (parentheses not matched), else the trimmed text.
std::string_view strip_calc_wrapper(std::string_view text);
// "50%" is 0.5.
std::optional<float> parse_percent_scalar(std::string_view text);
std::optional<float> parse_unitless_scalar(std::string_view text);
// The simplest length that a calc sum stands for: points, a percentage, em or rem when only that part is set.
LengthSpec length_spec_from_calc_length(const CalcLength& calc);
// The length times a factor; points that overflow or a non-finite factor give 0 pt.
LengthSpec scale_length_spec(const LengthSpec& length, float factor);

}  // namespace vellumdex::style
