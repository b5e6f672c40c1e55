/*
 * Turns a path in user space and its style into a compiled item in output coordinates.
 * push_compiled_path maps the points, scales the stroke lengths to match, and then resolves a
 * gradient fill. That last step needs the original points as well as the mapped ones, so the
 * mapping has to be done first. Which of the two boxes a gradient is measured against depends on
 * its units.
 */
#include "svg/path_emission.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace vellumdex::svg {

namespace {

struct Bounds {
  float minx = 0, miny = 0, maxx = 0, maxy = 0;
};

// Control points count as if they were on the curve, so the box can be larger than the drawn
// shape: a curve from (0, 0) to (10, 0) with both control points at y = 8 rises only to 6, but its
// box reaches 8. A path without points, or with a box that is not finite, gives none.
std::optional<Bounds> bounds_of(const Path& path) {
  bool any = false;
  Bounds b;
  auto add = [&](float x, float y) {
    // The first point sets the box. Growing it from the zero defaults would pull the origin into
    // the box of a shape that lies far from it.
    if (!any) {
      b = Bounds{x, y, x, y};
      any = true;
      return;
    }
    b.minx = std::min(b.minx, x);
    b.miny = std::min(b.miny, y);
    b.maxx = std::max(b.maxx, x);
    b.maxy = std::max(b.maxy, y);
  };
  for (const PathSeg& seg : path) {
    if (auto* m = std::get_if<PathSeg::MoveTo>(&seg.value)) add(m->x, m->y);
    else if (auto* l = std::get_if<PathSeg::LineTo>(&seg.value)) add(l->x, l->y);
    else if (auto* c = std::get_if<PathSeg::CurveTo>(&seg.value)) {
      add(c->x1, c->y1);
      add(c->x2, c->y2);
      add(c->x, c->y);
    }
  }
  if (!any) return std::nullopt;
  if (!std::isfinite(b.minx) || !std::isfinite(b.miny) || !std::isfinite(b.maxx) || !std::isfinite(b.maxy)) {
    return std::nullopt;
  }
  return b;
}

// A fraction is measured along the box and a plain number is taken as a coordinate: with min 20
// and size 100, a fraction of 0.5 gives 70, while a plain 50 stays 50.
float position(const GradientCoord& c, float min, float size) {
  return c.is_fraction ? min + size * c.value : c.value;
}

// A user-space point: through the gradient's own transform, then the element's matrix, as the shapes are.
void to_output(const std::optional<Matrix>& own, const Matrix& m, float& x, float& y) {
  if (own) own->apply(x, y, x, y);
  m.apply(x, y, x, y);
}

// The square root of the determinant's size is the one factor that keeps areas right: scaling by 2
// across and 8 down gives sqrt(16) = 4. fabs is needed because a mirroring matrix has a negative
// determinant.
float area_scale(const Matrix& t) { return std::sqrt(std::fabs(t.a * t.d - t.b * t.c)); }

}  // namespace

// Gives none when the path has no usable box, the id is unknown or the gradient has no stops.
std::optional<types::Shading> resolve_fill_shading(std::string_view id, const Path& user, const Path& mapped,
                                                   const Matrix& m, const GradientTable& gradients) {
  std::optional<Bounds> b = bounds_of(mapped);
  if (!b) return std::nullopt;
  auto it = gradients.find(id);
  if (it == gradients.end()) return std::nullopt;
  const float bw = std::max(b->maxx - b->minx, 0.0f);
  const float bh = std::max(b->maxy - b->miny, 0.0f);
  // A shape without width or height, such as a straight horizontal line, gets no shading,
  // whichever units the gradient uses.
  if (!(bw > 0) || !(bh > 0)) return std::nullopt;

  // User-space gradients are resolved in the element's own coordinates (percentages against its box there) and
  // then carried to the output like its points; bounding-box ones are laid over the mapped box.
  const bool user_space = std::visit([](const auto& g) { return g.user_space; }, it->second);
  Bounds ub = *b;
  if (user_space) {
    std::optional<Bounds> u = bounds_of(user);
    if (!u) return std::nullopt;
    ub = *u;
  }
  const float ubw = std::max(ub.maxx - ub.minx, 0.0f);
  const float ubh = std::max(ub.maxy - ub.miny, 0.0f);

  if (const auto* lin = std::get_if<LinearGradientDef>(&it->second)) {
    if (lin->stops.empty()) return std::nullopt;
    float x1, y1, x2, y2;
    if (lin->user_space) {
      x1 = position(lin->x1, ub.minx, ubw);
      y1 = position(lin->y1, ub.miny, ubh);
      x2 = position(lin->x2, ub.minx, ubw);
      y2 = position(lin->y2, ub.miny, ubh);
      to_output(lin->transform, m, x1, y1);
      to_output(lin->transform, m, x2, y2);
    } else {
      // The value is a share of the box here whether or not it was marked as a fraction: in a box
      // starting at 20 and 100 wide, an x2 of 1 lands on 120.
      x1 = b->minx + bw * lin->x1.value;
      y1 = b->miny + bh * lin->y1.value;
      x2 = b->minx + bw * lin->x2.value;
      y2 = b->miny + bh * lin->y2.value;
      if (lin->transform) {
        lin->transform->apply(x1, y1, x1, y1);
        lin->transform->apply(x2, y2, x2, y2);
      }
    }
    types::AxialShading s;
    s.x0 = to_milli_grid(x1);
    s.y0 = to_milli_grid(y1);
    s.x1 = to_milli_grid(x2);
    s.y1 = to_milli_grid(y2);
    s.stops = lin->stops;
    return types::Shading{std::move(s)};
  }
  const auto& rad = std::get<RadialGradientDef>(it->second);
  if (rad.stops.empty()) return std::nullopt;
  float cx, cy, r;
  if (rad.user_space) {
    cx = position(rad.cx, ub.minx, ubw);
    cy = position(rad.cy, ub.miny, ubh);
    // A fractional radius is taken from the shorter side, so 0.5 in a box of 100 by 40 gives 20.
    r = rad.r.is_fraction ? std::min(ubw, ubh) * rad.r.value : rad.r.value;
    to_output(rad.transform, m, cx, cy);
    // A circle under a non-uniform matrix would be an ellipse; the shading keeps a circle of the same area.
    if (rad.transform) r *= area_scale(*rad.transform);
    // The centre went through both transforms in to_output, so the radius has to be scaled by both
    // as well.
    r *= area_scale(m);
  } else {
    cx = b->minx + bw * rad.cx.value;
    cy = b->miny + bh * rad.cy.value;
    r = std::min(bw, bh) * rad.r.value;
    if (rad.transform) {
      rad.transform->apply(cx, cy, cx, cy);
      r *= area_scale(*rad.transform);
    }
  }
  // fmax turns a negative radius into 0 and a NaN too, as it returns the operand that is a number;
  // std::max(r, 0.0f) would keep the NaN.
  r = std::fmax(r, 0.0f);
  types::RadialShading s;
  // Both circles share one centre and the inner radius is 0, so the colours spread from that point
  // out to r1.
  s.x0 = s.x1 = to_milli_grid(cx);
  s.y0 = s.y1 = to_milli_grid(cy);
  s.r0 = 0;
  s.r1 = to_milli_grid(r);
  s.stops = rad.stops;
  return types::Shading{std::move(s)};
}

void push_compiled_path(CompiledItems& items, const Path& segments, const SvgStyle& style, const Matrix& m,
                        const GradientTable& gradients, std::optional<SvgClip> clip) {
  const bool has_fill = style.fill.color.has_value() || style.fill.url.has_value();
  const bool has_stroke = style.stroke.color.has_value() && style.stroke_width > 0;
  // A path with nothing to paint adds no item at all.
  if (!has_fill && !has_stroke) return;

  CompiledPath item;
  item.segments.reserve(segments.size());
  auto map = [&](float x, float y, float& ox, float& oy) {
    m.apply(x, y, ox, oy);
    ox = to_milli_grid(ox);
    oy = to_milli_grid(oy);
  };
  for (const PathSeg& seg : segments) {
    if (auto* mv = std::get_if<PathSeg::MoveTo>(&seg.value)) {
      PathSeg::MoveTo p;
      map(mv->x, mv->y, p.x, p.y);
      item.segments.push_back(PathSeg{p});
    } else if (auto* l = std::get_if<PathSeg::LineTo>(&seg.value)) {
      PathSeg::LineTo p;
      map(l->x, l->y, p.x, p.y);
      item.segments.push_back(PathSeg{p});
    } else if (auto* c = std::get_if<PathSeg::CurveTo>(&seg.value)) {
      PathSeg::CurveTo p;
      map(c->x1, c->y1, p.x1, p.y1);
      map(c->x2, c->y2, p.x2, p.y2);
      map(c->x, c->y, p.x, p.y);
      item.segments.push_back(PathSeg{p});
    } else {
      // A segment of any other kind is copied unchanged; bounds_of takes no points from such
      // segments either.
      item.segments.push_back(seg);
    }
  }

  item.style = style;
  // The copied style may carry a shading already; only one resolved for this path, below, may
  // remain.
  item.style.fill_shading.reset();
  if (has_stroke) {
    // Stroke width is a single number, so an uneven matrix is evened out by area: under a scale of
    // 2 by 8, a width of 1 becomes 4. Dash lengths and offset take the same factor, which keeps
    // the pattern in proportion to the line.
    const float s = std::fmax(area_scale(m), 0.0f);
    item.style.stroke_width *= s;
    for (float& d : item.style.dash_array) d *= s;
    item.style.dash_offset *= s;
  }
  // A plain colour takes precedence over a reference. If the gradient cannot be resolved,
  // fill_shading stays empty and the item is still added.
  if (style.fill.url && !style.fill.color) {
    item.style.fill_shading = resolve_fill_shading(*style.fill.url, segments, item.segments, m, gradients);
  }
  // The clip is stored as given; `m` is not applied to it here.
  item.clip = std::move(clip);
  items.push_back(CompiledItem{std::move(item), {}});
}

}  // namespace vellumdex::svg
