/*
 * Draws an outline as a ring of width w whose inner edge lies at distance o from the given box,
 * inside it when o is negative. Square solid outlines are four filled strips; rounded solid,
 * dotted, dashed and double ones are strokes along a rectangle moved to the middle of each line.
 * The three-dimensional styles use shaded bands, or the rounded border routine when a corner is
 * round.
 */
#include "layout/paint/outline_painter.h"

#include "core/canvas.h"
#include "layout/paint/border_painter.h"
#include "layout/paint/rounded_corners.h"

namespace vellumdex::flowable {

namespace cmd = canvas::cmd;
using canvas::Canvas;

namespace {

const Pt kZero{};

bool has_rounded_corner(const ResolvedBorderRadii& radii) {
  for (Pt r : radii.values) {
    if (r > kZero) return true;
  }
  return false;
}

struct Box {
  Pt x, y, width, height;
  // Zero and negative sizes both count as empty; moving inwards by more than half a side gives a
  // negative one.
  bool empty() const { return !(width > kZero) || !(height > kZero); }
};

// The rectangle at distance d outside the box (inside when d is negative).
Box at_distance(const Box& b, Pt d) {
  const Pt d2 = d * 2.0f;
  return Box{b.x - d, b.y - d, b.width + d2, b.height + d2};
}

// Strokes the rectangle at distance d. A square box gets corners of radius d, so that the stroke keeps a constant
// distance from the box; a rounded box gets its own radii grown by d.
void stroke_at_distance(Canvas& canvas, const Box& box, Pt d, const ResolvedBorderRadii& radii, bool rounded) {
  const Box r = at_distance(box, d);
  if (rounded) {
    rounded_rect_corners_path(canvas, r.x, r.y, r.width, r.height, offset_clip_radii(radii, d));
  } else {
    // A negative distance would make a negative radius, so the corners stay square there.
    rounded_rect_path(canvas, r.x, r.y, r.width, r.height, d > kZero ? d : kZero);
  }
  canvas.push_command(cmd::Stroke{});
}

void solid_square_outline(Canvas& canvas, const Box& box, Pt w, Pt o, Color color) {
  canvas.set_fill_color(color);
  // For a 100 by 50 box with w 2 and o 3, the top and bottom strips are 110 wide and the side
  // strips 56 high. The sides fit between the other two, so no corner is painted twice.
  const Pt ow = o + w;
  const Pt outer_x = box.x - o - w;
  const Pt outer_width = box.width + ow * 2.0f;
  const Pt inner_height = box.height + o * 2.0f;
  if (outer_width > kZero) {
    canvas.draw_rect(outer_x, box.y - o - w, outer_width, w);
    canvas.draw_rect(outer_x, box.y + box.height + o, outer_width, w);
  }
  if (inner_height > kZero) {
    canvas.draw_rect(outer_x, box.y - o, w, inner_height);
    canvas.draw_rect(box.x + box.width + o, box.y - o, w, inner_height);
  }
}

}  // namespace

void draw_outline(Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt w, Pt o, OutlineLineStyle style, Color color,
                  const ResolvedBorderRadii& radii) {
  const Box box{x, y, width, height};
  const bool rounded = has_rounded_corner(radii);
  const Box outline_rect = at_distance(box, o + w);
  switch (style) {
    case OutlineLineStyle::Solid:
      if (!rounded) {
        solid_square_outline(canvas, box, w, o, color);
        return;
      }
      canvas.save_state();
      canvas.set_stroke_color(color);
      canvas.set_line_width(w);
      // A stroke is centred on its path: with w 2 and o 3 the path runs at 4 and the line covers 3
      // to 5.
      stroke_at_distance(canvas, box, o + w * 0.5f, radii, rounded);
      canvas.restore_state();
      return;
    case OutlineLineStyle::Dotted:
    case OutlineLineStyle::Dashed: {
      const Pt d = o + w * 0.5f;
      // With o -11 and w 2, d is -10 and a box 20 wide has no width left, so nothing is drawn.
      if (at_distance(box, d).empty()) return;
      canvas.save_state();
      canvas.set_stroke_color(color);
      canvas.set_line_width(w);
      apply_outline_stroke_style(canvas, style, w);
      stroke_at_distance(canvas, box, d, radii, rounded);
      canvas.restore_state();
      return;
    }
    case OutlineLineStyle::Double: {
      // With w 6 and o 2, t is 2 and the paths run at 7 and 3: the lines cover 6 to 8 and 2 to 4,
      // with an equal gap between them.
      const Pt t = Pt::from_f32(w.to_f32() / 3.0f);
      if (!(t > kZero)) return;
      canvas.save_state();
      canvas.set_stroke_color(color);
      canvas.set_line_width(t);
      canvas.set_line_cap(0);
      // An empty dash array gives solid lines, whatever pattern was in force before.
      canvas.push_command(cmd::SetDash{{}, kZero});
      const Pt half_t = t * 0.5f;
      // The outer line, then the inner one; an empty rectangle ends the drawing.
      for (Pt d : {o + w - half_t, o + half_t}) {
        if (at_distance(box, d).empty()) break;
        stroke_at_distance(canvas, box, d, radii, rounded);
      }
      canvas.restore_state();
      return;
    }
    case OutlineLineStyle::Groove:
    case OutlineLineStyle::Ridge:
    case OutlineLineStyle::Inset:
    case OutlineLineStyle::Outset:
      break;
  }

  // The three-dimensional styles.
  if (rounded) {
    canvas.save_state();
    draw_rounded_uniform_3d_border(canvas, outline_rect.x, outline_rect.y, outline_rect.width, outline_rect.height,
                                   w, color, style, offset_clip_radii(radii, o + w));
    canvas.restore_state();
    return;
  }
  const Color dark = dark_shade(color);
  const Color light = light_shade(color);
  if (style == OutlineLineStyle::Inset || style == OutlineLineStyle::Outset) {
    if (outline_rect.empty()) return;
    // Outset: light top and left, dark right and bottom; inset the reverse.
    const Color top_left = style == OutlineLineStyle::Outset ? light : dark;
    const Color bottom_right = style == OutlineLineStyle::Outset ? dark : light;
    canvas.save_state();
    draw_outline_band_box(canvas, outline_rect.x, outline_rect.y, outline_rect.width, outline_rect.height, w,
                          top_left, bottom_right, top_left, bottom_right);
    canvas.restore_state();
    return;
  }
  // Groove: an outer frame dark at the top and left, an inner frame light there; ridge the reverse.
  const Pt h = w * 0.5f;
  const Box inner = at_distance(outline_rect, -h);
  const bool groove = style == OutlineLineStyle::Groove;
  const Color outer_tl = groove ? dark : light;
  const Color outer_br = groove ? light : dark;
  canvas.save_state();
  draw_outline_band_box(canvas, outline_rect.x, outline_rect.y, outline_rect.width, outline_rect.height, h, outer_tl,
                        outer_br, outer_tl, outer_br);
  // The inner frame takes w - h rather than h, so that the two fill w exactly even if halving
  // rounds. Its colours are the outer frame's swapped.
  draw_outline_band_box(canvas, inner.x, inner.y, inner.width, inner.height, types::pt_max(w - h, kZero), outer_br,
                        outer_tl, outer_br, outer_tl);
  canvas.restore_state();
}

// The frame lies inside the given rectangle, and its top and bottom bands own the corners, without
// a mitre. Mind the colour order: left comes before bottom. The fill colour is left changed, so
// the callers here save and restore the state around it.
void draw_outline_band_box(Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt t, Color top, Color right, Color left,
                           Color bottom) {
  if (!(width > kZero) || !(height > kZero) || !(t > kZero)) return;
  // A frame 3 high with t 2 has no room for sides: their height stops at zero, and the bottom
  // band, drawn later, covers part of the top one.
  const Pt side_height = types::pt_max(height - t * 2.0f, kZero);
  canvas.set_fill_color(top);
  canvas.draw_rect(x, y, width, t);
  canvas.set_fill_color(bottom);
  canvas.draw_rect(x, y + height - t, width, t);
  canvas.set_fill_color(left);
  canvas.draw_rect(x, y + t, t, side_height);
  canvas.set_fill_color(right);
  canvas.draw_rect(x + width - t, y + t, t, side_height);
}

}  // namespace vellumdex::flowable
