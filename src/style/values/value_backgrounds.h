#pragma once
// One layer of each background property (image, position, size, repeat, clip and origin boxes, blend mode) and
// the collectors that read a list of layer texts, dropping the layers that do not read.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "layout/background_spec.h"

namespace vellumdex::style {

enum class PositionAxis : uint8_t { X, Y, None };

// An edge keyword of a position (already lower case): left, x-start, inline-start ... bottom, y-end, block-end.
struct AxisEdge {
  PositionAxis axis = PositionAxis::None;
  flowable::BackgroundAnchor edge = flowable::BackgroundAnchor::Start;  // Start or End
};
AxisEdge background_position_axis_edge(std::string_view keyword);

// url(...) with the quotes of its argument removed and the case kept; none and url() give nothing.
std::optional<flowable::BackgroundPaint> parse_background_image_url_str(std::string_view text);
std::optional<flowable::BackgroundPositionSpec> parse_background_position_layer(std::string_view text);
std::optional<flowable::BackgroundSizeSpec> parse_background_size_layer(std::string_view text);
std::optional<flowable::BackgroundRepeatSpec> parse_background_repeat_layer(std::string_view text);
// border-box, padding-box or content-box (background-clip and background-origin alike).
std::optional<flowable::BackgroundBox> parse_background_clip_layer(std::string_view text);

// An url() image, else a linear, radial or conic gradient.
std::optional<flowable::BackgroundPaint> parse_background_paint_layer(std::string_view text);

std::vector<flowable::BackgroundPaint> collect_background_paint_layers(const std::vector<std::string>& layers);
std::vector<flowable::BackgroundPositionSpec> collect_background_position_layers(const std::vector<std::string>& layers);
std::vector<flowable::BackgroundSizeSpec> collect_background_size_layers(const std::vector<std::string>& layers);
std::vector<flowable::BackgroundRepeatSpec> collect_background_repeat_layers(const std::vector<std::string>& layers);
std::vector<flowable::BackgroundBox> collect_background_clip_layers(const std::vector<std::string>& layers);
std::vector<flowable::BackgroundBox> collect_background_origin_layers(const std::vector<std::string>& layers);
std::vector<MixBlendMode> collect_background_blend_mode_layers(const std::vector<std::string>& layers);

}  // namespace vellumdex::style
