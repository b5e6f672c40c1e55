#pragma once
// Angle texts of gradients, transforms, filters, shapes and oblique font styles.
#include <optional>
#include <string_view>

namespace vellumdex::style {

// "90deg", "100grad", "1.5rad", "0.25turn" or a bare "0", in radians. Units are ASCII case-insensitive; a
// non-finite angle is unreadable.
std::optional<float> parse_angle_radians(std::string_view text);

// "90deg", "0.5turn", "100grad", "3.14rad" in degrees; a bare "0" has no unit and is unreadable here, and so is
// a non-finite angle.
std::optional<float> parse_angle_to_degrees(std::string_view text);

}  // namespace vellumdex::style
