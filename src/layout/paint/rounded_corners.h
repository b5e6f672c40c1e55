#pragma once
// Corner geometry of boxes: deriving one set of corner radii from another, the rounded-rectangle paths and the
// rectangle-or-rounded clip. The path operations only add to the canvas's current path; the caller fills,
// strokes or clips it.
#include "core/types.h"
#include "layout/border_spec.h"
#include "layout/boxes/container_layout.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

// The control-point distance of a quarter ellipse drawn as one cubic curve, as a fraction of its radius.
inline constexpr float kCornerCurveFactor = 0.5522848f;

// Each radius minus d, at least zero (the centre line of a border band, an inset ring).
ResolvedBorderRadii inset_clip_radii(const ResolvedBorderRadii& radii, Pt d);
// Each radius plus d, at least zero: a square corner pushed outwards by d becomes a corner of radius d.
ResolvedBorderRadii offset_clip_radii(const ResolvedBorderRadii& radii, Pt d);
// The radii of an inner box: each horizontal radius minus the left or right edge it touches, each vertical
// radius minus the top or bottom edge, at least zero.
ResolvedBorderRadii inset_clip_radii_edges(const ResolvedBorderRadii& radii, const Edges& edges);

// A closed clockwise path of the rectangle with all four corners rounded by r, limited to half the width and
// half the height; r of zero or below gives the square-cornered path.
void rounded_rect_path(canvas::Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt r);
// A closed clockwise path of ten commands with the eight radii; radii that overlap along an edge are all scaled
// by one factor, so the corners keep their shape. A corner with a zero radius is square.
void rounded_rect_corners_path(canvas::Canvas& canvas, Pt x, Pt y, Pt width, Pt height,
                               const ResolvedBorderRadii& radii);
// Without radii a ClipRect; with radii (resolved against this rectangle) the rounded path and a non-zero ClipPath.
void apply_clip_rect_or_rounded(Pt font_size, Pt root_font_size, canvas::Canvas& canvas, Pt x, Pt y, Pt width,
                                Pt height, const BorderRadiiSpec* radii);

}  // namespace vellumdex::flowable
