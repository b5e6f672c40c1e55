#pragma once
// Outer box shadows: each shadow a filled (rounded) rectangle under the box, a blurred one drawn as stacked
// bands whose opacities follow a Gaussian curve, widest band first. An outer shadow shows only outside the border
// box: unless an opaque background fills the border box and hides what lies under it, the shadows are clipped to
// the outside of the box's (rounded) border edge. Inset shadows are painted later, by the inset shadow painter.
#include <cstdint>

#include "core/rect.h"
#include "core/types.h"
#include "layout/border_spec.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

class ContainerFlowable;

// A blurred shadow is drawn as one band per 1.5 pt of blur, within these bounds.
inline constexpr uint32_t kMinOuterShadowBands = 6;
inline constexpr uint32_t kMaxOuterShadowBands = 24;

// The box's outer shadows from the last to the first (so the first ends on top), around the border box with the
// smallest corner radius r_min; `radii` are the border box's own corners, which the clip follows. The caller paints
// them only for a visible box.
void draw_outer_box_shadows(canvas::Canvas& canvas, const ContainerFlowable& box, const Rect& border_box, Pt r_min,
                            const ResolvedBorderRadii& radii);

}  // namespace vellumdex::flowable
