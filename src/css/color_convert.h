#pragma once
// Colour space conversions of CSS Color 4 (internal to the layer).
#include <optional>
#include <string_view>

#include "css/color.h"

namespace vellumdex::css {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

// Components of a colour in `space` to CIE XYZ (D65), and back.
Vec3 to_xyz_d65(ColorSpace space, Vec3 c);
Vec3 from_xyz_d65(ColorSpace space, Vec3 xyz);

// hsl and hwb with the hue in degrees and the other components in 0..1, to and from gamma-encoded sRGB.
Vec3 hsl_to_srgb(double h, double s, double l);
Vec3 hwb_to_srgb(double h, double w, double b);
Vec3 srgb_to_hsl(Vec3 rgb);
Vec3 srgb_to_hwb(Vec3 rgb);

// The lower-case system colour keyword, when `name` is one.
std::optional<std::string_view> system_color_name(std::string_view name);

}  // namespace vellumdex::css
