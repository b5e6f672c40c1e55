#pragma once
// Positions inside clip-path shapes (the centre of circle() and ellipse(), the points of shape()): one, two or
// four words of lengths, edge keywords and edge offsets, read into a pair of unresolved lengths. Keywords become
// fractions; an offset from the far edge becomes 100% minus the offset.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/length_spec.h"

namespace vellumdex::style {

using ShapePosition = std::pair<flowable::LengthSpec, flowable::LengthSpec>;

// words: already split, trimmed and without empty words. One, two or four words; any other count gives nothing.
std::optional<ShapePosition> parse_shape_position_pair(const std::vector<std::string>& words);

// A length, or else a keyword of the axis.
std::optional<flowable::LengthSpec> parse_shape_x_position_value(std::string_view word);
std::optional<flowable::LengthSpec> parse_shape_y_position_value(std::string_view word);

// Keywords of each axis, compared ASCII case-insensitively: 0, 0.5 or 1 as a fraction.
std::optional<flowable::LengthSpec> parse_shape_x_position_keyword(std::string_view word);
std::optional<flowable::LengthSpec> parse_shape_y_position_keyword(std::string_view word);

// An edge word with an offset from it: the offset itself from the near edge, 100% minus the offset from the far
// edge; "center" and any other word give nothing.
std::optional<flowable::LengthSpec> parse_shape_x_position_offset(std::string_view edge,
                                                                  const flowable::LengthSpec& offset);
std::optional<flowable::LengthSpec> parse_shape_y_position_offset(std::string_view edge,
                                                                  const flowable::LengthSpec& offset);

}  // namespace vellumdex::style
