#pragma once
// Border painting: square sides (each side on its own, in its own width, colour and style) and rounded borders
// (four identical sides on a box with a rounded corner, stroked along rounded-rectangle paths). Everything is
// recorded on the canvas; nothing fails. Fill-based sides leave their fill colour current; every stroke is
// bracketed by SaveState and RestoreState.
#include <array>
#include <cstdint>

#include "core/types.h"
#include "layout/border_spec.h"
#include "layout/boxes/container_layout.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

// The side numbers of the single-side operation (0 top, 1 right, 2 bottom, 3 left).
enum class BoxSide : uint8_t { Top, Right, Bottom, Left };

// The shades of the three-dimensional styles: each channel 55 % of itself (dark) or 45 % of the way to white
// (light).
Color dark_shade(Color c);
Color light_shade(Color c);

// The line cap and dash of a stroked line of width w: Dotted round caps with dashes of max(1 % of w, 0.01 pt)
// every 2w, Dashed square caps with (3w, 2w), anything else butt caps and a solid line. The cap is recorded on
// change, SetDash always.
void apply_outline_stroke_style(canvas::Canvas& canvas, OutlineLineStyle style, Pt w);

// The border of a box: nothing without a positive width; the rounded painters when the four sides agree in
// width, colour and style and a corner is rounded; square sides otherwise. Colours arrive filtered.
void draw_box_border(canvas::Canvas& canvas, Pt x, Pt y, Pt width, Pt height, const Edges& widths,
                     const std::array<Color, 4>& colors, const std::array<OutlineLineStyle, 4>& styles,
                     const ResolvedBorderRadii& radii);

// Square painting of the four sides in the order top, bottom, left, right (colours and styles top, right,
// bottom, left).
void draw_border(canvas::Canvas& canvas, Pt x, Pt y, Pt width, Pt height, const Edges& widths,
                 const std::array<Color, 4>& colors, const std::array<OutlineLineStyle, 4>& styles);
// Square painting of one side; its width is taken from `widths` by the side.
void draw_border_side(canvas::Canvas& canvas, BoxSide side, Pt x, Pt y, Pt width, Pt height, const Edges& widths,
                      Color color, OutlineLineStyle style);
// Fills the side's band over the whole length of its edge.
void draw_solid_border_side(canvas::Canvas& canvas, BoxSide side, Pt x, Pt y, Pt width, Pt height, Pt side_width,
                            Color color);

// Solid, dotted or dashed border of width w stroked along its centre line with the outer radii reduced by w/2.
void draw_rounded_uniform_border_stroke(canvas::Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt w,
                                        Color color, OutlineLineStyle style, const ResolvedBorderRadii& radii);
// Two strokes, each a third of w, over the outer and the inner third of the band.
void draw_rounded_uniform_double_border(canvas::Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt w, Color color,
                                        const ResolvedBorderRadii& radii);
// Groove, ridge, inset or outset with rounded corners: the left half of the ring in the top-left shade, the
// right half in the bottom-right shade. Any other style draws nothing.
void draw_rounded_uniform_3d_border(canvas::Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt w, Color color,
                                    OutlineLineStyle style, const ResolvedBorderRadii& radii);
// One ring at inset d with line width `line`, stroked through four half-box clips: top and left halves in c1,
// bottom and right halves in c2 (the later right half wins, so the ring splits left/right).
void draw_rounded_shaded_border_stroke(canvas::Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt d, Pt line,
                                       Color c1, Color c2, const ResolvedBorderRadii& radii);
// One solid stroke of a rounded path inside a rectangular clip.
void draw_rounded_border_stroke_region(canvas::Canvas& canvas, Pt px, Pt py, Pt pw, Pt ph, Pt line, Color color,
                                       const ResolvedBorderRadii& path_radii, Pt cx, Pt cy, Pt cw, Pt ch);

}  // namespace vellumdex::flowable
