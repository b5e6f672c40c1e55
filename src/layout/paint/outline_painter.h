#pragma once
// Outline painting: a band of width w around the border box, pushed outwards by the offset (inwards when it is
// negative), in one of the eight line styles, following the box's rounded corners when it has any.
#include "core/types.h"
#include "layout/border_spec.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

// The outline of the border box (x, y, width, height): outline width w, offset o, the filtered colour and the
// border box's corner radii.
void draw_outline(canvas::Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt w, Pt o, OutlineLineStyle style,
                  Color color, const ResolvedBorderRadii& radii);

// A rectangular frame of thickness t inside the rectangle, as four non-overlapping DrawRect bands (top and
// bottom full width, left and right between them), each in its own fill colour.
void draw_outline_band_box(canvas::Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt t, Color top, Color right,
                           Color left, Color bottom);

}  // namespace vellumdex::flowable
