#pragma once
// linear-gradient(), radial-gradient() and conic-gradient() layer texts as background paints. Only stop colours
// and offsets, the linear angle, the radial centre and the conic start angle and centre are kept; shapes, sizes,
// repetition and interpolation hints are dropped.
//
// Two roads: the static readers take texts whose colours are fixed; the dynamic reader takes a layer text that
// depends on the element (var(), currentcolor, color-mix()) together with what the element resolves them to.
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/types.h"
#include "layout/background_spec.h"
#include "layout/length_spec.h"
#include "style/values/value_colors.h"

namespace vellumdex::style {

// One stop as read: its colour and its position, when written (the painter places the ones given as lengths).
using flowable::GradientStopSpec;

std::optional<flowable::BackgroundPaint::LinearGradient> parse_linear_gradient_str(std::string_view text);
std::optional<flowable::BackgroundPaint::RadialGradient> parse_radial_gradient_str(std::string_view text);
std::optional<flowable::BackgroundPaint::ConicGradient> parse_conic_gradient_str(std::string_view text);

// "45deg" or "to top left" in degrees (0 up, 90 right).
std::optional<float> parse_gradient_angle(std::string_view text);
// "circle at 25% 75%", "at right", "ellipse": the centre as fractions (shape and size are dropped).
std::optional<std::pair<float, float>> parse_radial_gradient_preamble(std::string_view text);
// "from 90deg at 25% 75%": (start angle in degrees, x, y).
std::optional<std::tuple<float, float, float>> parse_conic_gradient_preamble(std::string_view text);
// Keywords and percentages ("left 30%", "right bottom") as fractions of the box, clamped to 0..1.
std::optional<std::pair<float, float>> parse_conic_position(std::string_view text);
// "red 20%": the colour (alpha dropped) and a percentage offset or a length; other positions leave it open.
std::optional<GradientStopSpec> parse_gradient_stop(std::string_view text);
// A conic stop position: a percentage, an angle (a full turn is the end) or a number from 0 to 1.
std::optional<float> parse_conic_stop_offset(std::string_view text);

using flowable::normalize_gradient_stops;

// Whether a layer text depends on the element: it holds var(), currentcolor or color-mix().
bool has_dynamic_gradient_expression(std::string_view text);

// What the dynamic road needs of one element: its computed colour and the resolution of colour, length and number
// texts (var() references, bare custom-property names) through its custom properties. Without a colour resolver
// only the plain colour grammar applies; without a length or number resolver, the plain length or number grammar.
struct GradientElementContext {
  Color current_color;
  // (text, depth) -> the colour with its alpha, not yet laid over white.
  std::function<std::optional<ColorWithAlpha>(std::string_view, size_t)> resolve_color;
  // text -> a length (percentages as fractions).
  std::function<std::optional<LengthSpec>(std::string_view)> resolve_length;
  // (text, depth) -> a number (a percentage as its fraction).
  std::function<std::optional<float>(std::string_view, size_t)> resolve_number;
};

// A linear or radial stop on the dynamic road: the colour laid over white.
std::optional<GradientStopSpec> parse_gradient_stop_with_style(const GradientElementContext& element,
                                                               std::string_view text);

// One layer text of a deferred background: an url() image, else the dynamic gradient readers (for texts that
// depend on the element), else the static ones.
std::optional<flowable::BackgroundPaint> resolve_dynamic_background_paint(const GradientElementContext& element,
                                                                          std::string_view text);

}  // namespace vellumdex::style
