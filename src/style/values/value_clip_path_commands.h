#pragma once
// The two path-like clip-path functions: path(), carrying path data, and shape(), carrying drawing commands in
// CSS syntax. Each reader takes the text between the function's parentheses.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/clip_path_spec.h"
#include "layout/length_spec.h"

namespace vellumdex::style {

// path([evenodd|nonzero][,] <path data, quoted or not>): segments in points (path units are CSS pixels).
std::optional<flowable::ClipPathShapeSpec> parse_clip_path_path_args(std::string_view args);
// shape([evenodd|nonzero] from <position>, <command>, ...): at least one command, all of them readable.
std::optional<flowable::ClipPathShapeSpec> parse_clip_path_shape_args(std::string_view args);

// "by" gives true (relative), "to" false.
std::optional<bool> parse_shape_command_relative(std::string_view word);
// A relative end point is two lengths; an absolute one is a position of 1, 2 or 4 words.
std::optional<std::pair<flowable::LengthSpec, flowable::LengthSpec>> parse_shape_endpoint(
    const std::vector<std::string>& words, bool relative);
// "x y" (from the start), "x y from start|end|origin", or a position (from the origin).
std::optional<flowable::ShapeControlPoint> parse_shape_control_point(const std::vector<std::string>& words);
// One control point, or two separated by a top-level "/".
std::optional<std::pair<flowable::ShapeControlPoint, std::optional<flowable::ShapeControlPoint>>>
parse_shape_curve_controls(const std::vector<std::string>& words);

}  // namespace vellumdex::style
