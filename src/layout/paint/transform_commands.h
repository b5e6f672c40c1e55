#pragma once
// A box's CSS transform list as transform commands. Transform commands compose by the inside rule (each acts in
// the coordinate system the earlier ones set up), so a list about an origin is recorded as Translate to the
// origin, the functions in their written order, and Translate back.
#include <vector>

#include "core/rect.h"
#include "core/types.h"
#include "layout/length_spec.h"
#include "layout/transform_op.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

// One command per function, in list order: translations resolved against width and height, scales and
// rotations unchanged, skews and matrices as ConcatMatrix. A skew whose tangent or a matrix whose linear part is
// not finite records nothing; the other functions are still recorded.
void record_transform_functions(canvas::Canvas& canvas, const std::vector<TransformOp>& transforms, Pt width,
                                Pt height, Pt font_size, Pt root_font_size);

// The transform origin of the border box: its top-left corner plus the origin lengths resolved against its
// width and height.
struct TransformOrigin {
  Pt x, y;
};
TransformOrigin resolve_transform_origin(const Rect& border_box, const LengthSpec& origin_x,
                                         const LengthSpec& origin_y, Pt font_size, Pt root_font_size);

// SaveState, Translate(origin), the functions against the border box size, Translate(-origin). The caller
// records the matching RestoreState once everything the transform applies to is painted.
void open_transform_bracket(canvas::Canvas& canvas, const std::vector<TransformOp>& transforms,
                            const Rect& border_box, const LengthSpec& origin_x, const LengthSpec& origin_y,
                            Pt font_size, Pt root_font_size);

}  // namespace vellumdex::flowable
