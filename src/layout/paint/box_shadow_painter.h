#pragma once
// Inset box shadows: a hard core band inside the box followed by thin bands whose opacity falls off along a
// Gaussian curve, so that the blur is drawn with plain filled rectangles and opacity commands that every output
// understands. Outer shadows belong to the container's painting order.
#include <array>

#include "core/types.h"
#include "layout/border_spec.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

class ContainerFlowable;

// Per-side insets from the box edge, in the order top, right, bottom, left.
using SideInsets = std::array<Pt, 4>;

// The box's inset shadows, the last one first, each clipped to the border box (rounded by the smallest corner
// radius when that is positive) and drawn through a form of the box's size that the page defines once. Outer
// shadows and shadows with alpha 0 or less are passed over. The caller paints them only for a visible box.
void draw_inset_box_shadows(canvas::Canvas& canvas, const ContainerFlowable& box, Pt x, Pt y, Pt width, Pt height,
                            const ResolvedBorderRadii& radii);

// One inset shadow clipped to the rectangle (rounded by `radius` when that is positive), drawn through a form of
// the rectangle's size that the page defines once. Offsets, spread, blur, alpha and colour as below.
void draw_clipped_inset_shadow(canvas::Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt radius, Pt offset_x,
                               float alpha, Pt offset_y, Pt spread, Pt blur, Color color);

// One inset shadow into the rectangle: resolved offsets, spread and blur (both at least 0), alpha at most 1 and
// the final colour. It neither saves, restores nor clips: the caller does.
void draw_inset_shadow_layers(canvas::Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt offset_x, float alpha,
                              Pt offset_y, Pt spread, Pt blur, Color color);

// For each side min(band + blur x t, half_extent).
SideInsets inset_shadow_sides_lerp(const SideInsets& bands, const SideInsets& blurs, Pt half_extent, float t);

// Fills the frame between the outer and the inner insets of the box with up to four non-overlapping DrawRects in
// the current fill colour and opacity.
void draw_inset_shadow_sides_band(canvas::Canvas& canvas, Pt x, Pt y, Pt width, Pt height, const SideInsets& outer,
                                  const SideInsets& inner);

}  // namespace vellumdex::flowable
