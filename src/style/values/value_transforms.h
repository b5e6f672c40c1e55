#pragma once
// Readers of transform texts: the transform function list, the translate, rotate and scale properties and
// transform-origin. Only two-dimensional transforms are kept; a 3D form that does not reduce exactly to a 2D
// operation makes the whole value unreadable. An empty list means none.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/transform_op.h"
#include "style/box_values.h"

namespace vellumdex::style {

using TransformOps = std::vector<flowable::TransformOp>;

std::optional<TransformOps> transform_ops_from_string(std::string_view text);
std::optional<TransformOps> transform_ops_from_translate_string(std::string_view text);
std::optional<TransformOps> transform_ops_from_rotate_string(std::string_view text);
std::optional<TransformOps> transform_ops_from_scale_string(std::string_view text);

// "x" or "x, y" / "x y"; a missing y is 0 points.
std::optional<LengthPair> parse_translate_components(std::string_view text);
// One factor for both axes, or two.
std::optional<std::pair<float, float>> parse_scale_components(std::string_view text);
// A number, or a percentage divided by 100.
std::optional<float> parse_single_scale_factor(std::string_view text);
// Exactly `count` numbers, separated by commas or blanks.
std::optional<std::vector<float>> parse_numeric_components(std::string_view text, size_t count);

// One or two words (keywords or lengths); a missing axis is 50%.
std::optional<LengthPair> transform_origin_from_string(std::string_view text);

}  // namespace vellumdex::style
