#pragma once
// The basic shape elements as path segments in user units. A shape that draws nothing gives none.
#include <optional>

#include "core/path_seg.h"
#include "svg/xml_node.h"

namespace vellumdex::svg {

// The viewport that percentages in shape geometry refer to, in user units: x and widths to its width, y and
// heights to its height, radii to its normalised diagonal. A side of 0 leaves such percentages unreadable.
struct Viewport {
  float width = 0;
  float height = 0;
};

// The attribute read as a number or as a percentage of the viewport's width (`vertical` false) or height; none
// when it is absent or unreadable.
std::optional<float> length_attribute(const XmlNode& node, const char* name, bool vertical, const Viewport& viewport);

// MoveTo(x1, y1), LineTo(x2, y2); absent coordinates read as 0, unreadable ones give 0.
Path line_to_path(const XmlNode& line, const Viewport& viewport = {});
// The four corners and a close; width and height must be present, readable and positive. Corner radii are not
// read: rounded rectangles draw square.
std::optional<Path> rect_to_path(const XmlNode& rect, const Viewport& viewport = {});
// r must be present, readable and positive.
std::optional<Path> circle_to_path(const XmlNode& circle, const Viewport& viewport = {});
// rx and ry must both be present, readable and positive ("auto" is not a number).
std::optional<Path> ellipse_to_path(const XmlNode& ellipse, const Viewport& viewport = {});
// Four cubic quarters from (cx + rx, cy) towards positive y first, then a close.
Path ellipse_to_path_impl(float cx, float cy, float rx, float ry);
// The "points" list taken in pairs (a lone last number is ignored); fewer than two points draw nothing.
std::optional<Path> poly_points_to_path(const XmlNode& poly, bool close);

}  // namespace vellumdex::svg
