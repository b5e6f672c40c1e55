#pragma once
// Short, CSS-like text forms of resolved style values for the style records of the debug log. None of them is
// escaped for JSON except json_array and json_opt_string.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/paint_filter.h"
#include "layout/border_spec.h"
#include "layout/box_shadow_spec.h"
#include "layout/clip_path_spec.h"
#include "layout/length_spec.h"
#include "layout/transform_op.h"
#include "style/box_values.h"
#include "style/element_info.h"

namespace vellumdex::style {

// Number forms: the exact float value rounded to 3, 6 or 0 decimals (ties to even), never an exponent.
std::string dec3(float v);
std::string dec6(float v);
std::string dec0(float v);
// "#rrggbb" from channels clamped to 0..1, times 255, rounded half away from zero.
std::string hex_color(const types::Color& c);

std::string length_spec_debug(const flowable::LengthSpec& l);
std::string edges_debug(const flowable::LengthSpec& a, const flowable::LengthSpec& b, const flowable::LengthSpec& c,
                        const flowable::LengthSpec& d);
std::string json_array(const std::vector<std::string>& items);
std::string json_opt_string(std::optional<std::string> text);
std::string filter_spec_debug(const PaintFilterSpec& f);
std::string transform_op_debug(const flowable::TransformOp& op);
std::vector<std::string> transform_ops_debug(const std::vector<flowable::TransformOp>& ops);
std::string text_shadow_debug(const flowable::BoxShadowSpec& s);
std::string clip_path_shape_debug(const flowable::ClipPathShapeSpec& shape);
std::string clip_path_inset_debug(const flowable::ClipPathShapeSpec::Inset& inset);
std::string clip_path_radius_debug(const flowable::BorderRadiiSpec& radii);
std::string clip_path_radius_axis_debug(const flowable::BorderRadiusSpec& group);
std::string clip_path_shape_radius_debug(const flowable::ShapeRadius& r);
std::string polygon_point_debug(const std::pair<flowable::LengthSpec, flowable::LengthSpec>& p);
std::string shape_control_point_debug(const flowable::ShapeControlPoint& p);
std::string position_component_debug(const PositionComponentSpec& c, std::string_view start, std::string_view end);
// "li#main.a.b:nth-child(3)"; the position part only when the sibling count is known (not 0).
std::string format_element_segment(const ElementInfo& e);

}  // namespace vellumdex::style
