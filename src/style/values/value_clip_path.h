#pragma once
// clip-path values read from text: none, the CSS-wide keywords, a reference box, and the shapes inset(),
// circle(), ellipse(), xywh(), rect(), polygon(), path() and shape(). Lengths stay unresolved (LengthSpec);
// they are resolved when the clip is painted. Every reader gives nothing for text it cannot read.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/border_spec.h"
#include "layout/clip_path_spec.h"
#include "layout/length_spec.h"
#include "style/declared_values.h"

namespace vellumdex::style {

// The whole value. "unset" reads as Initial; "revert", "revert-layer" and url() references give nothing.
std::optional<ClipPathSpec> parse_clip_path_spec_str(std::string_view text);

// A circle or ellipse radius: one of the four extent keywords or a length (negative lengths are kept).
std::optional<flowable::ShapeRadius> parse_clip_path_shape_radius(std::string_view text);

// The tokens before a "round" word and the corner radii after it (one axis for both, or "horizontal /
// vertical"). Without "round": all tokens and no radii. Nothing when "round" ends the list or the radii do
// not read.
struct ClipPathRoundSplit {
  std::vector<std::string> tokens;
  std::optional<flowable::BorderRadiiSpec> radii;
};
std::optional<ClipPathRoundSplit> split_clip_path_round_radius(std::vector<std::string> tokens);

// One to four lengths expanded to the four corners (top-left, top-right, bottom-right, bottom-left).
std::optional<flowable::BorderRadiusSpec> parse_clip_path_radius_axis(std::string_view text);

// One edge of rect(): "auto" or a length.
std::optional<flowable::LengthSpec> parse_clip_path_rect_edge(std::string_view text);

}  // namespace vellumdex::style
