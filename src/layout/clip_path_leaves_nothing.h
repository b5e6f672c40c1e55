#pragma once
// Whether a clip-path shape leaves nothing of the box it clips, whatever the box's size: told from the shape alone,
// before layout, where a box's clip cannot be drawn (an inline element gathered into its line's text).
#include "layout/clip_path_spec.h"

namespace vellumdex::flowable {

// An inset of half the box or more from both sides of an axis (inset(50%)), a circle or an ellipse of no radius,
// an xywh() or rect() of no width or height, a polygon or path whose points all lie on one line (no area). Only
// what the shape's own lengths decide is judged: lengths of different kinds on one axis (a percentage beside
// points), keyword radii and shape() commands count as leaving something.
bool clip_path_leaves_nothing(const ClipPathShapeSpec& shape);

}  // namespace vellumdex::flowable
