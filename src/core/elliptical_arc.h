#pragma once
// Elliptical arcs in SVG endpoint form, turned into cubic Bezier segments. All arithmetic is 32-bit float.
#include <optional>

#include "core/path_seg.h"

namespace vellumdex::svg {

// The arc from (x0, y0) to (x, y) with radii rx, ry (their magnitudes are used), the x axis of the ellipse
// rotated by `rotation_deg` degrees, the larger or smaller of the two candidate arcs and the positive-angle
// (clockwise on a y-down page) or negative-angle direction. A zero radius or an end point equal to the start
// point gives one LineTo to the end point; radii too small for the chord are scaled up until the arc fits;
// otherwise one CurveTo per quarter turn or part of one (one to four). Never empty.
// When the arithmetic leaves the float range (coordinates or radii near it, a non-finite rotation), the arc is
// drawn as the LineTo to its end point, so no coordinate comes out non-finite for a finite end point.
Path arc_to_cubics(float x0, float y0, float rx, float ry, float rotation_deg, bool large_arc, bool sweep, float x,
                   float y);

// The same segments, or none when any of their coordinates would not be finite.
std::optional<Path> arc_to_cubics_if_finite(float x0, float y0, float rx, float ry, float rotation_deg,
                                            bool large_arc, bool sweep, float x, float y);

}  // namespace vellumdex::svg
