/*
 * Walks a list of compiled SVG items and records the canvas commands that draw each one, shifted
 * by the box's corner. A path item sets its clips, then its stroke and opacity settings, then
 * builds its segments and paints them; an image needs only its clips and one draw command. A save
 * and restore pair undoes the clips after each clipped item. Other state outlives an unclipped
 * item, so dash, miter limit and opacity are written afresh for each path that uses them.
 */
#include "svg/svg_render.h"

#include <algorithm>
#include <cmath>

namespace vellumdex::svg {

namespace cmd = canvas::cmd;

namespace {

// The float is turned into a Pt before the addition, so the offset itself never passes through a
// float.
Pt at(Pt offset, float v) { return offset + Pt::from_f32(v); }

void apply_stroke_state(Canvas& canvas, const SvgStyle& s) {
  canvas.set_stroke_color(*s.stroke.color);
  canvas.set_line_width(Pt::from_f32(s.stroke_width));
  canvas.set_line_cap(s.line_cap);
  canvas.set_line_join(s.line_join);
}

// NaN needs its own test: both comparisons in std::clamp are false for it, so it would come out
// unchanged.
float clamp_opacity(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// Works on a copy, so the compiled item keeps its own coordinates and can be drawn again at
// another offset.
types::Shading moved(types::Shading shading, float dx, float dy) {
  std::visit(
      [&](auto& s) {
        s.x0 += dx;
        s.y0 += dy;
        s.x1 += dx;
        s.y1 += dy;
      },
      shading);
  return shading;
}

// Each clip in turn: what is drawn after them lies inside all of them.
void apply_clips(Canvas& canvas, const std::vector<SvgClip>& clips, Pt x, Pt y) {
  for (const SvgClip& clip : clips) {
    draw_compiled_path::emit_path(canvas, clip.segments, x, y);
    canvas.clip_path(clip.evenodd);
  }
}

void draw_path_item(Canvas& canvas, const CompiledPath& item, const std::vector<SvgClip>& viewport_clips, Pt x,
                    Pt y) {
  const SvgStyle& s = item.style;
  const bool colour_fill = s.fill.color.has_value();
  const bool shading = s.fill_shading.has_value();
  const bool stroke = s.stroke.color.has_value() && s.stroke_width > 0;
  // Leaving here, before any save or clip, keeps an invisible item from recording anything. It
  // also guarantees that at least one of the three paints exists further down.
  if (!colour_fill && !shading && !stroke) return;

  const bool clipped = item.clip || !viewport_clips.empty();
  if (clipped) {
    canvas.save_state();
    apply_clips(canvas, viewport_clips, x, y);
    if (item.clip) {
      draw_compiled_path::emit_path(canvas, item.clip->segments, x, y);
      canvas.clip_path(item.clip->evenodd);
    }
  }
  if (stroke) {
    canvas.push_command(cmd::SetMiterLimit{Pt::from_f32(s.miter_limit)});
    // An empty pattern is pushed for a solid line too; without it the dashes of an earlier item
    // would carry over.
    cmd::SetDash dash;
    if (!s.dash_array.empty()) {
      dash.pattern.reserve(s.dash_array.size());
      for (float d : s.dash_array) dash.pattern.push_back(Pt::from_f32(d));
      dash.phase = Pt::from_f32(s.dash_offset);
    }
    canvas.push_command(std::move(dash));
  }
  canvas.push_command(cmd::SetOpacity{clamp_opacity(s.fill_opacity), clamp_opacity(s.stroke_opacity)});

  if (shading) {
    // The shading fills the whole clip region, so the path becomes a clip first. The inner save
    // and restore lifts that clip before the stroke, whose outer half lies outside the path.
    canvas.save_state();
    draw_compiled_path::emit_path(canvas, item.segments, x, y);
    canvas.clip_path(s.fill_evenodd);
    canvas.push_command(cmd::ShadingFill{moved(*s.fill_shading, x.to_f32(), y.to_f32())});
    canvas.restore_state();
    if (stroke) {
      apply_stroke_state(canvas, s);
      // The path is built a second time because the clip used up the first one.
      draw_compiled_path::emit_path(canvas, item.segments, x, y);
      canvas.push_command(cmd::Stroke{});
    }
  } else {
    if (colour_fill) canvas.set_fill_color(*s.fill.color);
    if (s.stroke.color) apply_stroke_state(canvas, s);
    draw_compiled_path::emit_path(canvas, item.segments, x, y);
    if (colour_fill && stroke) {
      if (s.fill_evenodd) canvas.push_command(cmd::FillStrokeEvenOdd{});
      else canvas.push_command(cmd::FillStroke{});
    } else if (colour_fill) {
      if (s.fill_evenodd) canvas.push_command(cmd::FillEvenOdd{});
      else canvas.push_command(cmd::Fill{});
    } else {
      // Neither a shading nor a fill colour is present here, so the early return above leaves only
      // a visible stroke.
      canvas.push_command(cmd::Stroke{});
    }
  }
  if (clipped) canvas.restore_state();
}

}  // namespace

namespace draw_compiled_path {

// Builds the path without painting it; the caller must follow with a clip or paint command.
void emit_path(Canvas& canvas, const Path& segments, Pt x, Pt y) {
  for (const PathSeg& seg : segments) {
    if (const auto* m = std::get_if<PathSeg::MoveTo>(&seg.value)) {
      canvas.push_command(cmd::MoveTo{at(x, m->x), at(y, m->y)});
    } else if (const auto* l = std::get_if<PathSeg::LineTo>(&seg.value)) {
      canvas.push_command(cmd::LineTo{at(x, l->x), at(y, l->y)});
    } else if (const auto* c = std::get_if<PathSeg::CurveTo>(&seg.value)) {
      canvas.push_command(
          cmd::CurveTo{at(x, c->x1), at(y, c->y1), at(x, c->x2), at(y, c->y2), at(x, c->x), at(y, c->y)});
    } else {
      canvas.push_command(cmd::ClosePath{});
    }
  }
}

}  // namespace draw_compiled_path

void render_compiled_items(const CompiledItems& items, Canvas& canvas, Pt x, Pt y) {
  for (const CompiledItem& item : items) {
    if (const auto* p = std::get_if<CompiledPath>(&item.value)) {
      draw_path_item(canvas, *p, item.viewport_clips, x, y);
    } else {
      const auto& img = std::get<CompiledImage>(item.value);
      if (!item.viewport_clips.empty()) {
        canvas.save_state();
        apply_clips(canvas, item.viewport_clips, x, y);
      }
      canvas.push_command(cmd::DrawImage{at(x, img.x), at(y, img.y), Pt::from_f32(img.width),
                                         Pt::from_f32(img.height), types::SharedText(img.href)});
      if (!item.viewport_clips.empty()) canvas.restore_state();
    }
  }
}

}  // namespace vellumdex::svg
