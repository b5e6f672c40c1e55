#pragma once
// The path-drawn clip shapes: path() data placed at the reference box origin, and shape() commands whose
// coordinates may be percentages of the reference box and relative to the current point. Both only add to the
// current path; the clip step records the clip with the value's fill rule.
#include <vector>

#include "core/rect.h"
#include "core/types.h"
#include "layout/clip_path_spec.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

// The segments moved by the reference origin (unscaled). False, recording nothing, for an empty list.
bool css_path(canvas::Canvas& canvas, const std::vector<ClipPathSegment>& segments, Pt reference_x,
              Pt reference_y);

// MoveTo the from point, then each command; quadratic curves become cubic ones and arcs cubic pieces. False,
// recording nothing, for an empty command list.
bool css_shape_function_path(Pt font_size, Pt root_font_size, canvas::Canvas& canvas,
                             const ClipPathShapeSpec::Shape& shape, const Rect& reference);

}  // namespace vellumdex::flowable
