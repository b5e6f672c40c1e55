/*
 * Turns border widths, colours and styles into canvas commands along one of two routes chosen in
 * draw_box_border. The square route goes side by side: draw_border_side fills rectangles for
 * solid, double and shaded styles and strokes a centre line for dotted and dashed ones. The
 * rounded route treats the border as closed rings, one or two deep, each stroked along a path
 * inset from the box so that the stroke's width covers the band. Both routes share the two shade
 * functions and the cap and dash setup. Nothing is kept between calls except the canvas's own
 * state, so the order of calls is the order of painting.
 */
#include "layout/paint/border_painter.h"

#include "core/canvas.h"
#include "layout/paint/rounded_corners.h"

namespace vellumdex::flowable {

namespace cmd = canvas::cmd;
using canvas::Canvas;

namespace {

const Pt kZero{};
// The shortest dash of a dotted line: shorter dashes vanish in some outputs before the round cap makes them a dot.
const Pt kMinDotDash = Pt::from_millis(10);

// The division goes through float, so three thirds need not add up to v exactly; callers therefore
// place the inner stripe from the band's far edge, not at twice this value.
Pt third_of(Pt v) { return Pt::from_f32(v.to_f32() / 3.0f); }

Pt side_width(const Edges& widths, BoxSide side) {
  switch (side) {
    case BoxSide::Top: return widths.top;
    case BoxSide::Right: return widths.right;
    case BoxSide::Bottom: return widths.bottom;
    case BoxSide::Left: return widths.left;
  }
  // Reached only by a value outside the four sides; a zero width makes draw_border_side draw
  // nothing.
  return kZero;
}

// The shaded styles split the box into these two sides and the other two, which get the opposite
// shade.
bool is_top_or_left(BoxSide side) { return side == BoxSide::Top || side == BoxSide::Left; }

// An empty dash array means an unbroken line. It is set explicitly because a dash pattern already
// in the graphics state would otherwise apply to the stroke.
void set_solid_dash(Canvas& canvas) { canvas.push_command(cmd::SetDash{{}, kZero}); }

void dashed_or_dotted_side(Canvas& canvas, BoxSide side, Pt x, Pt y, Pt width, Pt height, Pt w, Color color,
                           OutlineLineStyle style) {
  // The stroke spreads half its width to each side of the path, so the path runs half a width
  // inside the edge. A 4 pt bottom side of a box at y = 10 with height 50 runs at y = 58 and
  // covers 56 to 60.
  const Pt h = w * 0.5f;
  Pt x0 = x, y0 = y, x1 = x, y1 = y;
  switch (side) {
    case BoxSide::Top: y0 = y1 = y + h; x1 = x + width; break;
    case BoxSide::Right: x0 = x1 = x + width - h; y1 = y + height; break;
    case BoxSide::Bottom: y0 = y1 = y + height - h; x1 = x + width; break;
    case BoxSide::Left: x0 = x1 = x + h; y1 = y + height; break;
  }
  canvas.save_state();
  canvas.set_stroke_color(color);
  canvas.set_line_width(w);
  apply_outline_stroke_style(canvas, style, w);
  canvas.push_command(cmd::MoveTo{x0, y0});
  canvas.push_command(cmd::LineTo{x1, y1});
  canvas.push_command(cmd::Stroke{});
  canvas.restore_state();
}

// Two stripes of a third of w, at the outer and the inner edge of the band.
void double_side(Canvas& canvas, BoxSide side, Pt x, Pt y, Pt width, Pt height, Pt w, Color color) {
  const Pt t = third_of(w);
  if (!(t > kZero)) return;
  // Offset of the inner stripe from the outer edge, used by the top and left sides; right and
  // bottom count back from the far edge instead. With w = 3 the stripes cover 0 to 1 and 2 to 3,
  // leaving a gap of 1.
  const Pt o = types::pt_max(w - t, kZero);
  canvas.set_fill_color(color);
  switch (side) {
    case BoxSide::Top:
      canvas.draw_rect(x, y, width, t);
      canvas.draw_rect(x, y + o, width, t);
      break;
    case BoxSide::Right:
      canvas.draw_rect(x + width - w, y, t, height);
      canvas.draw_rect(x + width - t, y, t, height);
      break;
    case BoxSide::Bottom:
      canvas.draw_rect(x, y + height - w, width, t);
      canvas.draw_rect(x, y + height - t, width, t);
      break;
    case BoxSide::Left:
      canvas.draw_rect(x, y, t, height);
      canvas.draw_rect(x + o, y, t, height);
      break;
  }
}

// The outer half of the band, then the inner half, in two shades.
void groove_or_ridge_side(Canvas& canvas, BoxSide side, Pt x, Pt y, Pt width, Pt height, Pt w, Color color,
                          OutlineLineStyle style) {
  const Pt f = w * 0.5f;
  // Taken as the remainder, not as a second half, so that the two parts add up to w even if
  // halving rounds.
  const Pt i = w - f;
  if (!(f > kZero) || !(i > kZero)) return;
  // Groove: dark outside on the top and left sides; ridge is the reverse.
  const bool outer_dark = (style == OutlineLineStyle::Groove) == is_top_or_left(side);
  // A groove on the right side compares true with false, so it is light outside and dark inside; a
  // ridge there compares false with false and comes out the other way round.
  const Color outer = outer_dark ? dark_shade(color) : light_shade(color);
  const Color inner = outer_dark ? light_shade(color) : dark_shade(color);
  canvas.set_fill_color(outer);
  switch (side) {
    case BoxSide::Top:
      canvas.draw_rect(x, y, width, f);
      canvas.set_fill_color(inner);
      canvas.draw_rect(x, y + f, width, i);
      break;
    case BoxSide::Right:
      canvas.draw_rect(x + width - f, y, f, height);
      canvas.set_fill_color(inner);
      canvas.draw_rect(x + width - f - i, y, i, height);
      break;
    case BoxSide::Bottom:
      canvas.draw_rect(x, y + height - f, width, f);
      canvas.set_fill_color(inner);
      canvas.draw_rect(x, y + height - f - i, width, i);
      break;
    case BoxSide::Left:
      canvas.draw_rect(x, y, f, height);
      canvas.set_fill_color(inner);
      canvas.draw_rect(x + f, y, i, height);
      break;
  }
}

}  // namespace

// Moves each channel 45 % of the way to zero: 0.8 becomes 0.44. Black stays black, so on a black
// border only the light shade differs from the colour itself.
Color dark_shade(Color c) {
  auto shade = [](float v) { return v + (0.0f - v) * 0.45f; };
  return Color{shade(c.r), shade(c.g), shade(c.b)};
}

// The counterpart towards one: 0.2 becomes 0.56, and black becomes a 0.45 grey. White stays white.
Color light_shade(Color c) {
  auto shade = [](float v) { return v + (1.0f - v) * 0.45f; };
  return Color{shade(c.r), shade(c.g), shade(c.b)};
}

// Sets cap and dash only; the caller must set the line width to the same w, since the caps take
// their size from the current line width.
void apply_outline_stroke_style(Canvas& canvas, OutlineLineStyle style, Pt w) {
  switch (style) {
    case OutlineLineStyle::Dotted:
      // Near-empty dashes that the round cap turns into dots of diameter w, 2w apart.
      canvas.set_line_cap(1);
      // The 1 % dash applies from w = 1 pt upwards; below that the minimum takes over, so w = 0.5
      // gives 0.01 rather than 0.005.
      canvas.push_command(cmd::SetDash{{types::pt_max(w * 0.01f, kMinDotDash), w * 2.0f}, kZero});
      break;
    case OutlineLineStyle::Dashed:
      canvas.set_line_cap(2);
      // Square caps add half a width to both ends of a dash. With w = 2 the pattern is 6 on and 4
      // off, which shows as dashes of 8 with gaps of 2.
      canvas.push_command(cmd::SetDash{{w * 3.0f, w * 2.0f}, kZero});
      break;
    default:
      canvas.set_line_cap(0);
      set_solid_dash(canvas);
      break;
  }
}

void draw_box_border(Canvas& canvas, Pt x, Pt y, Pt width, Pt height, const Edges& widths,
                     const std::array<Color, 4>& colors, const std::array<OutlineLineStyle, 4>& styles,
                     const ResolvedBorderRadii& radii) {
  if (!(widths.top > kZero) && !(widths.right > kZero) && !(widths.bottom > kZero) && !(widths.left > kZero)) return;
  bool rounded_corner = false;
  for (Pt r : radii.values) rounded_corner = rounded_corner || r > kZero;
  // Testing the top width for being positive covers all four, as the others must equal it. One
  // differing side, as in widths 1, 1, 2, 1, is enough to send the whole border down the square
  // route.
  const bool uniform = widths.top > kZero && widths.top == widths.right && widths.top == widths.bottom &&
                       widths.top == widths.left && colors[0] == colors[1] && colors[0] == colors[2] &&
                       colors[0] == colors[3] && styles[0] == styles[1] && styles[0] == styles[2] &&
                       styles[0] == styles[3];
  if (!uniform || !rounded_corner) {
    draw_border(canvas, x, y, width, height, widths, colors, styles);
    return;
  }
  // Index 0 stands for every side from here on, which holds only because the uniform check has
  // passed.
  switch (styles[0]) {
    case OutlineLineStyle::Groove:
    case OutlineLineStyle::Ridge:
    case OutlineLineStyle::Inset:
    case OutlineLineStyle::Outset:
      draw_rounded_uniform_3d_border(canvas, x, y, width, height, widths.top, colors[0], styles[0], radii);
      break;
    case OutlineLineStyle::Double:
      draw_rounded_uniform_double_border(canvas, x, y, width, height, widths.top, colors[0], radii);
      break;
    default:
      draw_rounded_uniform_border_stroke(canvas, x, y, width, height, widths.top, colors[0], styles[0], radii);
      break;
  }
}

void draw_border(Canvas& canvas, Pt x, Pt y, Pt width, Pt height, const Edges& widths,
                 const std::array<Color, 4>& colors, const std::array<OutlineLineStyle, 4>& styles) {
  // Left and right are painted last, over the corner squares of top and bottom.
  for (BoxSide side : {BoxSide::Top, BoxSide::Bottom, BoxSide::Left, BoxSide::Right}) {
    // The enum values double as indices into the colour and style arrays, so the enum must keep
    // the order top, right, bottom, left even though the loop paints in another order.
    const auto i = static_cast<size_t>(side);
    draw_border_side(canvas, side, x, y, width, height, widths, colors[i], styles[i]);
  }
}

void draw_border_side(Canvas& canvas, BoxSide side, Pt x, Pt y, Pt width, Pt height, const Edges& widths,
                      Color color, OutlineLineStyle style) {
  const Pt w = side_width(widths, side);
  // Sides of zero or negative width stop here; the solid, dashed and dotted helpers below do not
  // test the width themselves.
  if (!(w > kZero)) return;
  switch (style) {
    case OutlineLineStyle::Solid:
      draw_solid_border_side(canvas, side, x, y, width, height, w, color);
      break;
    case OutlineLineStyle::Dotted:
    case OutlineLineStyle::Dashed:
      dashed_or_dotted_side(canvas, side, x, y, width, height, w, color, style);
      break;
    case OutlineLineStyle::Double:
      double_side(canvas, side, x, y, width, height, w, color);
      break;
    case OutlineLineStyle::Groove:
    case OutlineLineStyle::Ridge:
      groove_or_ridge_side(canvas, side, x, y, width, height, w, color, style);
      break;
    case OutlineLineStyle::Inset:
    case OutlineLineStyle::Outset: {
      // Inset darkens top and left and lightens the rest; outset on the bottom compares false with
      // false and is dark.
      const bool dark = (style == OutlineLineStyle::Inset) == is_top_or_left(side);
      draw_solid_border_side(canvas, side, x, y, width, height, w, dark ? dark_shade(color) : light_shade(color));
      break;
    }
  }
}

void draw_solid_border_side(Canvas& canvas, BoxSide side, Pt x, Pt y, Pt width, Pt height, Pt w, Color color) {
  canvas.set_fill_color(color);
  switch (side) {
    case BoxSide::Top: canvas.draw_rect(x, y, width, w); break;
    case BoxSide::Right: canvas.draw_rect(x + width - w, y, w, height); break;
    case BoxSide::Bottom: canvas.draw_rect(x, y + height - w, width, w); break;
    case BoxSide::Left: canvas.draw_rect(x, y, w, height); break;
  }
}

void draw_rounded_uniform_border_stroke(Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt w, Color color,
                                        OutlineLineStyle style, const ResolvedBorderRadii& radii) {
  // The centre-line path is smaller than the box by w in both directions, so a box no larger than
  // w either way has no path to stroke.
  if (!(width - w > kZero) || !(height - w > kZero)) return;
  const Pt h = w * 0.5f;
  canvas.save_state();
  canvas.set_stroke_color(color);
  canvas.set_line_width(w);
  apply_outline_stroke_style(canvas, style, w);
  // For a 100 x 40 box with w = 4 and radii of 10, the path is 96 x 36, starts 2 inside the corner
  // and has radii of 8, so the stroke's outer edge meets the box's edge.
  rounded_rect_corners_path(canvas, x + h, y + h, width - w, height - w, inset_clip_radii(radii, h));
  canvas.push_command(cmd::Stroke{});
  canvas.restore_state();
}

void draw_rounded_uniform_double_border(Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt w, Color color,
                                        const ResolvedBorderRadii& radii) {
  const Pt t = third_of(w);
  if (!(t > kZero)) return;
  canvas.save_state();
  canvas.set_stroke_color(color);
  canvas.set_line_width(t);
  canvas.set_line_cap(0);
  set_solid_dash(canvas);
  // The outer stroke's centre line lies half a stripe inside the box, the inner one half a stripe inside the
  // band's inner edge.
  const Pt d1 = t * 0.5f;
  // With w = 6 a stripe is 2 wide, so the centre lines lie at 1 and 5 and the strokes cover 0 to 2
  // and 4 to 6.
  for (Pt d : {d1, w - d1}) {
    const Pt d2 = d * 2.0f;
    // Tested for each ring separately: with w = 6, a box 8 wide still gets the outer ring (8 - 2)
    // but not the inner one (8 - 10).
    if (width - d2 > kZero && height - d2 > kZero) {
      rounded_rect_corners_path(canvas, x + d, y + d, width - d2, height - d2, inset_clip_radii(radii, d));
      canvas.push_command(cmd::Stroke{});
    }
  }
  canvas.restore_state();
}

void draw_rounded_uniform_3d_border(Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt w, Color color,
                                    OutlineLineStyle style, const ResolvedBorderRadii& radii) {
  const Color dark = dark_shade(color);
  const Color light = light_shade(color);
  switch (style) {
    case OutlineLineStyle::Inset:
    case OutlineLineStyle::Outset: {
      const bool inset = style == OutlineLineStyle::Inset;
      // One ring covers the whole band here, its centre line at half the width.
      draw_rounded_shaded_border_stroke(canvas, x, y, width, height, w * 0.5f, w, inset ? dark : light,
                                        inset ? light : dark, radii);
      break;
    }
    case OutlineLineStyle::Groove:
    case OutlineLineStyle::Ridge: {
      // The band becomes two rings that touch, with their shades swapped. With w = 4 both are 2
      // wide and their centre lines lie at 1 and 3.
      const Pt f = w * 0.5f;
      const Pt i = w - f;
      if (!(f > kZero) || !(i > kZero)) return;
      const bool groove = style == OutlineLineStyle::Groove;
      draw_rounded_shaded_border_stroke(canvas, x, y, width, height, f * 0.5f, f, groove ? dark : light,
                                        groove ? light : dark, radii);
      draw_rounded_shaded_border_stroke(canvas, x, y, width, height, f + i * 0.5f, i, groove ? light : dark,
                                        groove ? dark : light, radii);
      break;
    }
    default:
      break;
  }
}

void draw_rounded_shaded_border_stroke(Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt d, Pt line, Color c1,
                                       Color c2, const ResolvedBorderRadii& radii) {
  const Pt d2 = d * 2.0f;
  const Pt rx = x + d;
  const Pt ry = y + d;
  const Pt rw = width - d2;
  const Pt rh = height - d2;
  if (!(rw > kZero) || !(rh > kZero)) return;
  // All four strokes below use this same ring, so the pieces meet exactly where the clips divide
  // them.
  const ResolvedBorderRadii ring = inset_clip_radii(radii, d);
  // Clips reach a margin beyond the box so that the stroke's outer half is never cut.
  const Pt m = line * 2.0f;
  const Pt m2 = m * 2.0f;
  const Pt half_w = width * 0.5f;
  const Pt half_h = height * 0.5f;
  // Top and bottom halves first, then left and right halves over them: the ring ends up split left/right.
  draw_rounded_border_stroke_region(canvas, rx, ry, rw, rh, line, c1, ring, x - m, y - m, width + m2, half_h + m);
  draw_rounded_border_stroke_region(canvas, rx, ry, rw, rh, line, c2, ring, x - m, y + half_h, width + m2,
                                    half_h + m);
  // These two clips together span the whole ring, so this pair must come last to decide the split.
  // For a box from 0 to 100 with a line of 4, the margin is 8 and the clips run from -8 to 50 and
  // from 50 to 108.
  draw_rounded_border_stroke_region(canvas, rx, ry, rw, rh, line, c1, ring, x - m, y - m, half_w + m, height + m2);
  draw_rounded_border_stroke_region(canvas, rx, ry, rw, rh, line, c2, ring, x + half_w, y - m, half_w + m,
                                    height + m2);
}

void draw_rounded_border_stroke_region(Canvas& canvas, Pt px, Pt py, Pt pw, Pt ph, Pt line, Color color,
                                       const ResolvedBorderRadii& path_radii, Pt cx, Pt cy, Pt cw, Pt ch) {
  // A clip can only be narrowed within one graphics state. Without the save and restore around it,
  // the next half would be cut down to its overlap with this one.
  canvas.save_state();
  canvas.clip_rect(cx, cy, cw, ch);
  canvas.set_stroke_color(color);
  canvas.set_line_width(line);
  canvas.set_line_cap(0);
  set_solid_dash(canvas);
  rounded_rect_corners_path(canvas, px, py, pw, ph, path_radii);
  canvas.push_command(cmd::Stroke{});
  canvas.restore_state();
}

}  // namespace vellumdex::flowable
