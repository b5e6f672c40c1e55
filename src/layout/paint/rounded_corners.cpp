/*
 * Builds the corner radii of derived boxes and turns rectangles into paths or clips on a canvas.
 * Eight radii travel as one flat array, a horizontal and a vertical value for each corner in the
 * order top left, top right, bottom right, bottom left. The derivations clamp at zero but leave
 * radii that are too large for the box; those are scaled down only when a path is built. The path
 * functions append commands to the canvas, while the clip function also consumes the path it
 * built.
 */
#include "layout/paint/rounded_corners.h"

#include <cmath>

#include "core/canvas.h"

namespace vellumdex::flowable {

namespace cmd = canvas::cmd;

namespace {

const Pt kZero{};

Pt at_least_zero(Pt v) { return v > kZero ? v : kZero; }

}  // namespace

ResolvedBorderRadii inset_clip_radii(const ResolvedBorderRadii& radii, Pt d) {
  ResolvedBorderRadii out;
  for (size_t i = 0; i < 8; ++i) out.values[i] = at_least_zero(radii.values[i] - d);
  return out;
}

ResolvedBorderRadii offset_clip_radii(const ResolvedBorderRadii& radii, Pt d) {
  ResolvedBorderRadii out;
  for (size_t i = 0; i < 8; ++i) out.values[i] = at_least_zero(radii.values[i] + d);
  return out;
}

ResolvedBorderRadii inset_clip_radii_edges(const ResolvedBorderRadii& radii, const Edges& e) {
  // Per value: the edge its axis runs into (horizontal radii meet the left or right edge).
  const Pt edge_of[8] = {e.left, e.top, e.right, e.top, e.right, e.bottom, e.left, e.bottom};
  ResolvedBorderRadii out;
  for (size_t i = 0; i < 8; ++i) out.values[i] = at_least_zero(radii.values[i] - edge_of[i]);
  return out;
}

void rounded_rect_path(canvas::Canvas& canvas, Pt x, Pt y, Pt w, Pt h, Pt r) {
  // The negated comparison sends zero and negative radii to the general function, whose zero radii
  // turn the corners into plain lines.
  if (!(r > kZero)) {
    rounded_rect_corners_path(canvas, x, y, w, h, ResolvedBorderRadii{});
    return;
  }
  // A radius above half a side would make opposite arcs cross. For w = 100, h = 20 and r = 30 the
  // result is min(30, min(50, 10)) = 10.
  const Pt rr = types::pt_min(r, types::pt_min(w * 0.5f, h * 0.5f));
  const Pt k = rr * kCornerCurveFactor;
  const Pt x2 = x + w;
  const Pt y2 = y + h;
  canvas.push_command(cmd::MoveTo{x + rr, y});
  canvas.push_command(cmd::LineTo{x2 - rr, y});
  // Both control points lie on the box edges, k away from the arc's end points, so the curve
  // leaves and meets the straight sides without a kink.
  canvas.push_command(cmd::CurveTo{x2 - rr + k, y, x2, y + rr - k, x2, y + rr});
  canvas.push_command(cmd::LineTo{x2, y2 - rr});
  canvas.push_command(cmd::CurveTo{x2, y2 - rr + k, x2 - rr + k, y2, x2 - rr, y2});
  canvas.push_command(cmd::LineTo{x + rr, y2});
  canvas.push_command(cmd::CurveTo{x + rr - k, y2, x, y2 - rr + k, x, y2 - rr});
  canvas.push_command(cmd::LineTo{x, y + rr});
  canvas.push_command(cmd::CurveTo{x, y + rr - k, x + rr - k, y, x + rr, y});
  canvas.push_command(cmd::ClosePath{});
}

void rounded_rect_corners_path(canvas::Canvas& canvas, Pt x, Pt y, Pt w, Pt h, const ResolvedBorderRadii& radii) {
  std::array<Pt, 8> r;
  for (size_t i = 0; i < 8; ++i) r[i] = at_least_zero(radii.values[i]);
  enum { TLH, TLV, TRH, TRV, BRH, BRV, BLH, BLV };

  // One factor for all eight radii: the smallest ratio of side length to radius sum among the edges where the
  // two corners would overlap.
  float factor = 1.0f;
  // For example, top radii of 80 and 60 on a width of 100 sum to 140, giving a factor of about
  // 0.714. They become about 57.1 and 42.9, which just fill the edge.
  const Pt sums[4] = {r[TLH] + r[TRH], r[BRH] + r[BLH], r[TLV] + r[BLV], r[TRV] + r[BRV]};
  const Pt sides[4] = {w, w, h, h};
  for (int i = 0; i < 4; ++i) {
    // The test against zero keeps the divisor positive, even when a side length is negative.
    if (sums[i] > kZero && sums[i] > sides[i]) {
      const float ratio = sides[i].to_f32() / sums[i].to_f32();
      if (ratio < factor) factor = ratio;
    }
  }
  for (Pt& v : r) v = std::isfinite(factor) ? v * factor : kZero;

  const Pt x2 = x + w;
  const Pt y2 = y + h;
  // If either radius of a corner is zero, a line to the corner point replaces the curve. The edge
  // before it stops short by the other radius, so this line is what completes the square corner.
  auto corner = [&](Pt rx, Pt ry, const cmd::CurveTo& curve, Pt cx, Pt cy) {
    if (rx > kZero && ry > kZero) {
      canvas.push_command(curve);
    } else {
      canvas.push_command(cmd::LineTo{cx, cy});
    }
  };
  auto k = [](Pt v) { return v * kCornerCurveFactor; };

  canvas.push_command(cmd::MoveTo{x + r[TLH], y});
  canvas.push_command(cmd::LineTo{x2 - r[TRH], y});
  corner(r[TRH], r[TRV],
         cmd::CurveTo{x2 - r[TRH] + k(r[TRH]), y, x2, y + r[TRV] - k(r[TRV]), x2, y + r[TRV]}, x2, y);
  canvas.push_command(cmd::LineTo{x2, y2 - r[BRV]});
  corner(r[BRH], r[BRV],
         cmd::CurveTo{x2, y2 - r[BRV] + k(r[BRV]), x2 - r[BRH] + k(r[BRH]), y2, x2 - r[BRH], y2}, x2, y2);
  canvas.push_command(cmd::LineTo{x + r[BLH], y2});
  corner(r[BLH], r[BLV],
         cmd::CurveTo{x + r[BLH] - k(r[BLH]), y2, x, y2 - r[BLV] + k(r[BLV]), x, y2 - r[BLV]}, x, y2);
  canvas.push_command(cmd::LineTo{x, y + r[TLV]});
  corner(r[TLH], r[TLV], cmd::CurveTo{x, y + r[TLV] - k(r[TLV]), x + r[TLH] - k(r[TLH]), y, x + r[TLH], y}, x, y);
  canvas.push_command(cmd::ClosePath{});
}

void apply_clip_rect_or_rounded(Pt font_size, Pt root_font_size, canvas::Canvas& canvas, Pt x, Pt y, Pt w, Pt h,
                                const BorderRadiiSpec* radii) {
  if (!radii) {
    canvas.clip_rect(x, y, w, h);
    return;
  }
  // The path must be recorded directly before the clip, because clip_path takes no geometry and
  // works on the current path.
  rounded_rect_corners_path(canvas, x, y, w, h, radii->resolve(w, h, font_size, root_font_size));
  canvas.clip_path(false);
}

}  // namespace vellumdex::flowable
