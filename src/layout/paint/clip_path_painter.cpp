/*
 * Clips a box to its clip-path by working from geometry to commands. The reference rectangle comes
 * from the box's laid-out edges, the shape's lengths are resolved against it into page points, and
 * the result is recorded on the canvas as a rectangle or path clip. The resolve functions only
 * compute values and touch no canvas, while the path functions record commands but leave the
 * clipping itself to their caller. apply_clip_path ties the stages together and leaves one saved
 * state open, so each call needs one restore_state once the clipped content is drawn.
 */
#include "layout/paint/clip_path_painter.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/canvas.h"
#include "layout/paint/rounded_corners.h"
#include "layout/paint/shape_functions.h"

namespace vellumdex::flowable {

namespace cmd = canvas::cmd;
using types::pt_max;
using types::pt_min;

namespace {

const Pt kZero{};

Pt at_least_zero(Pt v) { return pt_max(kZero, v); }
Pt pt_abs(Pt v) { return v < kZero ? -v : v; }

// The diagonal of a w x h reference over √2: what a percentage radius of circle() is of.
constexpr float kSqrt2 = 1.4142135f;

}  // namespace

// BorderBox leaves the switch and takes the final return. Only the margin box starts at g.x and
// g.y; the others are offset from the border box. With a border box at x 10, 200 wide, a left
// border of 4 and a right border of 8, the half-border box starts at 12 and is 194 wide.
Rect resolve_clip_path_reference_rect(ClipPathBox box, const ClipBoxGeometry& g) {
  const Rect& b = g.border_box;
  const Edges& m = g.margin;
  const Edges& e = g.border;
  switch (box) {
    case ClipPathBox::MarginBox:
      // Negative margins can outweigh the border box, so the sums are held at 0.
      return Rect{g.x, g.y, at_least_zero(b.width + m.left + m.right), at_least_zero(b.height + m.top + m.bottom)};
    case ClipPathBox::BorderBox:
      break;
    case ClipPathBox::HalfBorderBox:
      return Rect{b.x + e.left * 0.5f, b.y + e.top * 0.5f, at_least_zero(b.width - (e.left + e.right) * 0.5f),
                  at_least_zero(b.height - (e.top + e.bottom) * 0.5f)};
    case ClipPathBox::PaddingBox:
      return Rect{b.x + e.left, b.y + e.top, at_least_zero(b.width - e.left - e.right),
                  at_least_zero(b.height - e.top - e.bottom)};
    case ClipPathBox::ContentBox:
      return Rect{b.x + e.left + g.padding.left, b.y + e.top + g.padding.top, at_least_zero(g.content_width),
                  at_least_zero(g.content_height)};
  }
  return Rect{b.x, b.y, at_least_zero(b.width), at_least_zero(b.height)};
}

ResolvedBorderRadii resolve_clip_path_reference_radii(ClipPathBox box, const ResolvedBorderRadii& r,
                                                      const ClipBoxGeometry& g) {
  const Edges& m = g.margin;
  const Edges& b = g.border;
  const Edges& p = g.padding;
  switch (box) {
    case ClipPathBox::MarginBox: {
      // Per value: the margin on the side its axis runs into.
      const Pt grow[8] = {m.left, m.top, m.right, m.top, m.right, m.bottom, m.left, m.bottom};
      ResolvedBorderRadii out;
      // The values are horizontal and vertical pairs, clockwise from the top left corner, and grow
      // must keep that order. A radius of 5 beside a margin of 10 becomes 15; beside a margin of
      // -8 it becomes 0, not -3.
      for (size_t i = 0; i < 8; ++i) out.values[i] = at_least_zero(r.values[i] + grow[i]);
      return out;
    }
    case ClipPathBox::BorderBox:
      break;
    case ClipPathBox::HalfBorderBox:
      return inset_clip_radii_edges(r, Edges{b.top * 0.5f, b.right * 0.5f, b.bottom * 0.5f, b.left * 0.5f});
    case ClipPathBox::PaddingBox:
      return inset_clip_radii_edges(r, b);
    case ClipPathBox::ContentBox:
      return inset_clip_radii_edges(r, Edges{b.top + p.top, b.right + p.right, b.bottom + p.bottom, b.left + p.left});
  }
  return r;
}

// Records no save of its own, so the clip lasts until the caller restores its state. A single
// positive radius value is enough to take the path branch.
void apply_clip_path_reference_box(canvas::Canvas& canvas, const Rect& ref, const ResolvedBorderRadii& radii) {
  const bool rounded = std::any_of(radii.values.begin(), radii.values.end(), [](Pt v) { return v > kZero; });
  if (rounded) {
    rounded_rect_corners_path(canvas, ref.x, ref.y, ref.width, ref.height, radii);
    canvas.clip_path(false);
  } else {
    canvas.clip_rect(ref.x, ref.y, ref.width, ref.height);
  }
}

Rect resolve_clip_path_inset_rect(Pt fs, Pt rfs, const ClipPathShapeSpec::Inset& inset, const Rect& ref) {
  // Each inset is limited on its own and opposite ones are not scaled to fit together. In a
  // reference 100 wide, insets of 70 left and 60 right both stand, and the width below comes to
  // max(100 - 70 - 60, 0) = 0 at x + 70.
  auto clamp_to = [](Pt v, Pt limit) { return pt_min(at_least_zero(v), limit); };
  const Pt top = clamp_to(inset.top.resolve_height(ref.height, fs, rfs), ref.height);
  const Pt right = clamp_to(inset.right.resolve_width(ref.width, fs, rfs), ref.width);
  const Pt bottom = clamp_to(inset.bottom.resolve_height(ref.height, fs, rfs), ref.height);
  const Pt left = clamp_to(inset.left.resolve_width(ref.width, fs, rfs), ref.width);
  return Rect{ref.x + left, ref.y + top, at_least_zero((ref.width - left) - right),
              at_least_zero((ref.height - top) - bottom)};
}

// Only the size is held at 0 or more. The offsets may be negative or pass the reference, so the
// rectangle can lie partly or wholly outside it.
Rect resolve_clip_path_xywh_rect(Pt fs, Pt rfs, const ClipPathShapeSpec::Xywh& v, const Rect& ref) {
  return Rect{ref.x + v.x.resolve_width(ref.width, fs, rfs), ref.y + v.y.resolve_height(ref.height, fs, rfs),
              at_least_zero(v.width.resolve_width(ref.width, fs, rfs)),
              at_least_zero(v.height.resolve_height(ref.height, fs, rfs))};
}

Rect resolve_clip_path_rect(Pt fs, Pt rfs, const ClipPathShapeSpec::Rect& v, const Rect& ref) {
  auto is_auto = [](const LengthSpec& l) { return l.kind() == LengthKind::Auto; };
  const Pt top = is_auto(v.top) ? kZero : v.top.resolve_height(ref.height, fs, rfs);
  const Pt left = is_auto(v.left) ? kZero : v.left.resolve_width(ref.width, fs, rfs);
  // Right and bottom are distances from the reference's left and top edges, unlike the insets
  // above. With left 20, a right of 150 gives a width of 130, and a right of 10 gives max(10, 20)
  // - 20 = 0.
  const Pt right = is_auto(v.right) ? ref.width : v.right.resolve_width(ref.width, fs, rfs);
  const Pt bottom = is_auto(v.bottom) ? ref.height : v.bottom.resolve_height(ref.height, fs, rfs);
  return Rect{ref.x + left, ref.y + top, pt_max(right, left) - left, pt_max(bottom, top) - top};
}

Pt clip_path_corner_distance(Pt cx, Pt cy, const Rect& ref, bool farthest) {
  const float dx[2] = {(ref.x - cx).to_f32(), ((ref.x + ref.width) - cx).to_f32()};
  const float dy[2] = {(ref.y - cy).to_f32(), ((ref.y + ref.height) - cy).to_f32()};
  Pt best;
  // The first corner is taken unconditionally; otherwise the initial value of best would compete
  // as a distance in the closest search. For a 100 x 100 reference at the origin and a centre at
  // (30, 40), the closest corner is 50 away and the farthest about 92.2.
  bool first = true;
  for (float y : dy) {
    for (float x : dx) {
      const Pt d = Pt::from_f32(std::sqrt(x * x + y * y));
      if (first || (farthest ? d > best : d < best)) best = d;
      first = false;
    }
  }
  return best;
}

ClipCircle resolve_clip_path_circle(Pt fs, Pt rfs, const ClipPathShapeSpec::Circle& c, const Rect& ref) {
  const Pt cx = ref.x + c.center_x.resolve_width(ref.width, fs, rfs);
  const Pt cy = ref.y + c.center_y.resolve_height(ref.height, fs, rfs);
  Pt r;
  using K = ShapeRadius::Keyword;
  switch (c.radius.keyword) {
    case K::ClosestSide:
    case K::FarthestSide: {
      // Absolute distances keep the result meaningful for a centre outside the reference: at x 120
      // in a width of 100 starting at 0, the sides are 120 and 20 away.
      const Pt d[4] = {pt_abs(cx - ref.x), pt_abs((ref.x + ref.width) - cx), pt_abs(cy - ref.y),
                       pt_abs((ref.y + ref.height) - cy)};
      r = c.radius.keyword == K::ClosestSide ? *std::min_element(d, d + 4) : *std::max_element(d, d + 4);
      break;
    }
    case K::ClosestCorner:
      r = clip_path_corner_distance(cx, cy, ref, false);
      break;
    case K::FarthestCorner:
      r = clip_path_corner_distance(cx, cy, ref, true);
      break;
    case K::None:
      // Percentages are handled apart because resolve_width would measure them against the width
      // alone. In a 300 x 400 reference the diagonal is 500, so a factor of 0.5 gives 0.5 x 500 /
      // √2, about 176.8.
      if (c.radius.length.kind() == LengthKind::Percent) {
        const float w = ref.width.to_f32();
        const float h = ref.height.to_f32();
        r = Pt::from_f32(c.radius.length.factor() * (std::sqrt(w * w + h * h) / kSqrt2));
      } else {
        r = c.radius.length.resolve_width(ref.width, fs, rfs);
      }
      break;
  }
  return ClipCircle{cx, cy, at_least_zero(r)};
}

Pt resolve_clip_path_ellipse_radius(Pt fs, Pt rfs, const ShapeRadius& radius, Pt q, Pt s, Pt n) {
  using K = ShapeRadius::Keyword;
  // This is the distance to the side where the axis starts, not necessarily the nearer one, hence
  // the min and max below. With q 30, s 0 and n 100 the two are 30 and 70.
  const Pt near_side = pt_abs(q - s);
  const Pt far_side = pt_abs((s + n) - q);
  switch (radius.keyword) {
    case K::None:
      // n is the size along whichever axis is being resolved, so a vertical radius also goes
      // through resolve_width and its percentages are still of the height.
      return radius.length.resolve_width(n, fs, rfs);
    case K::ClosestSide:
    case K::ClosestCorner:
      return pt_min(near_side, far_side);
    case K::FarthestSide:
    case K::FarthestCorner:
      return pt_max(near_side, far_side);
  }
  return kZero;
}

ClipEllipse resolve_clip_path_ellipse(Pt fs, Pt rfs, const ClipPathShapeSpec::Ellipse& e, const Rect& ref) {
  const Pt cx = ref.x + e.center_x.resolve_width(ref.width, fs, rfs);
  const Pt cy = ref.y + e.center_y.resolve_height(ref.height, fs, rfs);
  const Pt rx = resolve_clip_path_ellipse_radius(fs, rfs, e.radius_x, cx, ref.x, ref.width);
  const Pt ry = resolve_clip_path_ellipse_radius(fs, rfs, e.radius_y, cy, ref.y, ref.height);
  return ClipEllipse{cx, cy, at_least_zero(rx), at_least_zero(ry)};
}

void ellipse_path(canvas::Canvas& canvas, Pt cx, Pt cy, Pt a, Pt b) {
  // Control points lie on the tangents at the four extreme points, so neighbouring curves join
  // smoothly. Each curve starts where the last one ended, which makes their order matter.
  const Pt kx = a * kCornerCurveFactor;
  const Pt ky = b * kCornerCurveFactor;
  canvas.push_command(cmd::MoveTo{cx + a, cy});
  canvas.push_command(cmd::CurveTo{cx + a, cy + ky, cx + kx, cy + b, cx, cy + b});
  canvas.push_command(cmd::CurveTo{cx - kx, cy + b, cx - a, cy + ky, cx - a, cy});
  canvas.push_command(cmd::CurveTo{cx - a, cy - ky, cx - kx, cy - b, cx, cy - b});
  canvas.push_command(cmd::CurveTo{cx + kx, cy - b, cx + a, cy - ky, cx + a, cy});
  canvas.push_command(cmd::ClosePath{});
}

bool polygon_path(Pt fs, Pt rfs, canvas::Canvas& canvas, const std::vector<std::pair<LengthSpec, LengthSpec>>& points,
                  const Rect& ref) {
  // Returning before any command lets the caller skip clip_path, which would otherwise have no
  // path of this polygon to use. One point is enough to return true.
  if (points.empty()) return false;
  bool first = true;
  for (const auto& [lx, ly] : points) {
    const Pt x = ref.x + lx.resolve_width(ref.width, fs, rfs);
    const Pt y = ref.y + ly.resolve_height(ref.height, fs, rfs);
    if (first) {
      canvas.push_command(cmd::MoveTo{x, y});
      first = false;
    } else {
      canvas.push_command(cmd::LineTo{x, y});
    }
  }
  canvas.push_command(cmd::ClosePath{});
  return true;
}

void apply_clip_path(canvas::Canvas& canvas, const ClipPathShapeSpec& shape, ClipPathBox box,
                     const ClipBoxGeometry& geometry, const ResolvedBorderRadii& box_radii, Pt fs, Pt rfs) {
  // Saved before the shape is looked at, so the caller's restore stays balanced even when a branch
  // below records no clip.
  canvas.save_state();
  const Rect ref = resolve_clip_path_reference_rect(box, geometry);
  using S = ClipPathShapeSpec;
  auto clip_rect_or_rounded = [&](const Rect& r, const std::optional<BorderRadiiSpec>& radii) {
    // These are the radii written in the shape itself, passed unresolved with the font sizes; the
    // box's own radii play no part here.
    apply_clip_rect_or_rounded(fs, rfs, canvas, r.x, r.y, r.width, r.height, radii ? &*radii : nullptr);
  };
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, S::Inset>) {
          clip_rect_or_rounded(resolve_clip_path_inset_rect(fs, rfs, v, ref), v.radii);
        } else if constexpr (std::is_same_v<T, S::Circle>) {
          const ClipCircle c = resolve_clip_path_circle(fs, rfs, v, ref);
          const Pt d = c.r * 2.0f;
          // The circle is a square of side 2r whose corner radius is r: centre 50 and r 20 give a
          // square from 30 to 70.
          rounded_rect_path(canvas, c.cx - c.r, c.cy - c.r, d, d, c.r);
          canvas.clip_path(false);
        } else if constexpr (std::is_same_v<T, S::Ellipse>) {
          const ClipEllipse e = resolve_clip_path_ellipse(fs, rfs, v, ref);
          ellipse_path(canvas, e.cx, e.cy, e.rx, e.ry);
          canvas.clip_path(false);
        } else if constexpr (std::is_same_v<T, S::Xywh>) {
          clip_rect_or_rounded(resolve_clip_path_xywh_rect(fs, rfs, v, ref), v.radii);
        } else if constexpr (std::is_same_v<T, S::Rect>) {
          clip_rect_or_rounded(resolve_clip_path_rect(fs, rfs, v, ref), v.radii);
        } else if constexpr (std::is_same_v<T, S::Polygon>) {
          if (polygon_path(fs, rfs, canvas, v.points, ref)) canvas.clip_path(v.evenodd);
        } else if constexpr (std::is_same_v<T, S::Path>) {
          if (css_path(canvas, v.commands, ref.x, ref.y)) canvas.clip_path(v.evenodd);
        } else if constexpr (std::is_same_v<T, S::Shape>) {
          if (css_shape_function_path(fs, rfs, canvas, v, ref)) canvas.clip_path(v.evenodd);
        } else {
          // A box keyword without a shape is the one case that uses box_radii, first carried over
          // to the same reference box as ref.
          apply_clip_path_reference_box(canvas, ref, resolve_clip_path_reference_radii(box, box_radii, geometry));
        }
      },
      shape.value);
}

}  // namespace vellumdex::flowable
