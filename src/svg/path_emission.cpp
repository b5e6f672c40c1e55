#include "svg/path_emission.h"

#include <algorithm>
#include <cmath>

namespace vellumdex::svg {

namespace {

struct Bounds {
  float minx = 0, miny = 0, maxx = 0, maxy = 0;
};

std::optional<Bounds> bounds_of(const Path& path) {
  bool any = false;
  Bounds b;
  auto add = [&](float x, float y) {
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

// Object bounding box coordinates are always fractions; user-space ones only when written as percentages (or
// defaulted), else they are output coordinates as written.
float position(const GradientCoord& c, bool user_space, float min, float size) {
  if (!user_space || c.is_fraction) return min + size * c.value;
  return c.value;
}

}  // namespace

std::optional<types::Shading> resolve_fill_shading(std::string_view id, const Path& mapped,
                                                   const GradientTable& gradients) {
  std::optional<Bounds> b = bounds_of(mapped);
  if (!b) return std::nullopt;
  auto it = gradients.find(id);
  if (it == gradients.end()) return std::nullopt;
  const float bw = std::max(b->maxx - b->minx, 0.0f);
  const float bh = std::max(b->maxy - b->miny, 0.0f);
  if (!(bw > 0) || !(bh > 0)) return std::nullopt;

  if (const auto* lin = std::get_if<LinearGradientDef>(&it->second)) {
    if (lin->stops.empty()) return std::nullopt;
    float x1 = position(lin->x1, lin->user_space, b->minx, bw);
    float y1 = position(lin->y1, lin->user_space, b->miny, bh);
    float x2 = position(lin->x2, lin->user_space, b->minx, bw);
    float y2 = position(lin->y2, lin->user_space, b->miny, bh);
    if (lin->transform) {
      lin->transform->apply(x1, y1, x1, y1);
      lin->transform->apply(x2, y2, x2, y2);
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
  float cx = position(rad.cx, rad.user_space, b->minx, bw);
  float cy = position(rad.cy, rad.user_space, b->miny, bh);
  float r = (!rad.user_space || rad.r.is_fraction) ? std::min(bw, bh) * rad.r.value : rad.r.value;
  if (rad.transform) {
    const Matrix& t = *rad.transform;
    t.apply(cx, cy, cx, cy);
    r *= std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
  }
  r = std::fmax(r, 0.0f);
  types::RadialShading s;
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
      item.segments.push_back(seg);
    }
  }

  item.style = style;
  item.style.fill_shading.reset();
  if (has_stroke) {
    const float s = std::fmax(std::sqrt(std::fabs(m.a * m.d - m.b * m.c)), 0.0f);
    item.style.stroke_width *= s;
    for (float& d : item.style.dash_array) d *= s;
    item.style.dash_offset *= s;
  }
  if (style.fill.url && !style.fill.color) {
    item.style.fill_shading = resolve_fill_shading(*style.fill.url, item.segments, gradients);
  }
  item.clip = std::move(clip);
  items.push_back(CompiledItem{std::move(item)});
}

}  // namespace vellumdex::svg
