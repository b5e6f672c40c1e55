#pragma once
// CSS clip-path on a block box: the reference box from the box's geometry, its corner radii, the basic shapes in
// page points, and the clip step that records SaveState and the clip. The painting order records the matching
// RestoreState after the box and its children.
#include "core/rect.h"
#include "core/types.h"
#include "layout/border_spec.h"
#include "layout/clip_path_spec.h"
#include "layout/boxes/container_layout.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

// The laid-out geometry a clip-path reads: the margin-box origin (the draw position), the edges, the content
// size and the border box.
struct ClipBoxGeometry {
  Pt x, y;
  Edges margin;
  Edges border;
  Edges padding;
  Pt content_width;
  Pt content_height;
  Rect border_box;
};

// The rectangle of the reference box; width and height are never negative.
Rect resolve_clip_path_reference_rect(ClipPathBox box, const ClipBoxGeometry& g);
// The box's corner radii carried over to the reference box: grown by the margins for the margin box (square
// corners too), reduced by the edges inside the border box, unchanged for the border box.
ResolvedBorderRadii resolve_clip_path_reference_radii(ClipPathBox box, const ResolvedBorderRadii& radii,
                                                      const ClipBoxGeometry& g);
// The clip of a box keyword alone: ClipRect, or the rounded path and a non-zero ClipPath when a radius is positive.
void apply_clip_path_reference_box(canvas::Canvas& canvas, const Rect& reference, const ResolvedBorderRadii& radii);

// inset(): each inset clamped to 0..its reference length; overlapping insets leave a zero width or height.
Rect resolve_clip_path_inset_rect(Pt font_size, Pt root_font_size, const ClipPathShapeSpec::Inset& inset,
                                  const Rect& reference);
Rect resolve_clip_path_xywh_rect(Pt font_size, Pt root_font_size, const ClipPathShapeSpec::Xywh& xywh,
                                 const Rect& reference);
// rect(): Auto edges are the reference's own; a right edge left of the left one gives width 0 (same vertically).
Rect resolve_clip_path_rect(Pt font_size, Pt root_font_size, const ClipPathShapeSpec::Rect& rect,
                            const Rect& reference);

struct ClipCircle {
  Pt cx, cy, r;
  bool operator==(const ClipCircle&) const = default;
};
struct ClipEllipse {
  Pt cx, cy, rx, ry;
  bool operator==(const ClipEllipse&) const = default;
};
// circle(): a percentage radius is of the reference diagonal over √2; other lengths are of the width.
ClipCircle resolve_clip_path_circle(Pt font_size, Pt root_font_size, const ClipPathShapeSpec::Circle& circle,
                                    const Rect& reference);
// The distance from the centre to the nearest (or, with farthest, the farthest) corner of the reference.
Pt clip_path_corner_distance(Pt cx, Pt cy, const Rect& reference, bool farthest);
ClipEllipse resolve_clip_path_ellipse(Pt font_size, Pt root_font_size, const ClipPathShapeSpec::Ellipse& ellipse,
                                      const Rect& reference);
// One radius of an ellipse along one axis: centre q, reference start s and size n on that axis. Corner keywords
// act as the side keywords.
Pt resolve_clip_path_ellipse_radius(Pt font_size, Pt root_font_size, const ShapeRadius& radius, Pt q, Pt s, Pt n);

// A closed path of four quarter-ellipse curves around (cx, cy).
void ellipse_path(canvas::Canvas& canvas, Pt cx, Pt cy, Pt a, Pt b);
// The polygon's vertices against the reference; false (nothing recorded) when there are none.
bool polygon_path(Pt font_size, Pt root_font_size, canvas::Canvas& canvas,
                  const std::vector<std::pair<LengthSpec, LengthSpec>>& points, const Rect& reference);

// The clip step: SaveState, then the clip of the shape against its reference box. A polygon, path or shape with
// nothing to draw leaves the box unclipped.
void apply_clip_path(canvas::Canvas& canvas, const ClipPathShapeSpec& shape, ClipPathBox box,
                     const ClipBoxGeometry& geometry, const ResolvedBorderRadii& box_radii, Pt font_size,
                     Pt root_font_size);

}  // namespace vellumdex::flowable
