/*
 * Replays recorded drawing commands onto a pixmap. render_commands walks a list and passes each
 * command to run_command, which changes the graphics state, the saved states or the current path,
 * or paints with the state as it stands at that moment. Form draws come back into the same loop,
 * either with a fresh state, stack and path (paint_form_commands) or with the caller's own
 * (draw_in_place). Form definitions, decoded images and work budgets sit in the shared
 * DocumentResources, so a form must be defined before the command that draws it. Refused or
 * unloadable content is skipped as success; an error ends the enclosing loops.
 */
#include "raster/interpreter.h"

#include <cmath>
#include <numbers>

#include "core/data_uri.h"
#include "core/image_pixel_size.h"
#include "core/source_reads.h"
#include "raster/command_hooks.h"
#include "raster/raster_limits.h"

namespace vellumdex::raster {
namespace {

using namespace canvas::cmd;
using canvas::CommandKind;

// NaN is tested first because both comparisons are false for it and it would come back unchanged.
// So -0.5 gives 0, 1.7 gives 1 and NaN gives 0.
float clamp01(float v) { return std::isnan(v) ? 0.0f : v < 0 ? 0.0f : v > 1 ? 1.0f : v; }

// The new matrix goes on the right, so it acts on points before the older ones: after a translate
// by 10 and then a scale by 2, x = 3 lands at 3 * 2 + 10 = 16.
void compose(RasterState& state, const Affine& t) { state.transform = state.transform * t; }

// Narrows the clip by intersecting the current mask with the path. The result is a new mask put in
// place of the old pointer, so states saved earlier on the stack keep the mask they had.
void clip_to(RasterContext& ctx, RasterState& state, const PathSource& path, cairo_fill_rule_t rule) {
  const Affine device = device_transform(ctx, state);
  const int w = static_cast<int>(ctx.target->width()), h = static_cast<int>(ctx.target->height());
  std::shared_ptr<const ClipMask> mask;
  if (!device.usable()) {
    // Everything is squeezed onto a line: nothing stays visible.
    mask = ClipMask::intersect(state.clip_mask.get(), w, h, rule, [](cairo_t*) {});
  } else {
    mask = ClipMask::intersect(state.clip_mask.get(), w, h, rule, [&](cairo_t* cr) {
      // Cairo transforms points as they are added to a path, so the matrix has to be set before
      // add_to. Going back to the identity afterwards does not move the path, which is already in
      // pixels.
      const cairo_matrix_t m = device.to_cairo();
      cairo_set_matrix(cr, &m);
      path.add_to(cr);
      cairo_identity_matrix(cr);
    });
  }
  // Without a new mask the previous clip stays in force.
  if (mask) state.clip_mask = std::move(mask);
}

// Uses up the pending path: it is taken out of the record even when it has nothing drawable, and
// one taken copy serves both the fill and the stroke. even_odd affects the fill only.
void fill_current(RasterContext& ctx, const RasterState& state, PathRecord& path, bool even_odd, bool stroke_too) {
  if (!path.pending) return;
  PathRecord taken = path.take();
  if (!taken.has_drawable_segment()) return;
  const Affine device = device_transform(ctx, state);
  const RecordedPath source(taken);
  fill_path_blended(*ctx.target, source, fill_paint(state.fill_color, state.fill_opacity), nullptr,
                    even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING, device, state.clip_mask.get(),
                    state.blend_mode);
  // The stroke is painted second, so the half of the line that lies inside the shape covers the
  // edge of the fill.
  if (stroke_too) {
    stroke_path_blended(*ctx.target, source, fill_paint(state.stroke_color, state.stroke_opacity),
                        build_stroke(state), device, state.clip_mask.get(), state.blend_mode);
  }
}

// Line width, dash and transform are read here, not when the path was built, so a SetLineWidth
// between LineTo and Stroke still counts.
void stroke_current(RasterContext& ctx, const RasterState& state, PathRecord& path) {
  if (!path.pending) return;
  PathRecord taken = path.take();
  if (!taken.has_drawable_segment()) return;
  stroke_path_blended(*ctx.target, RecordedPath(taken), fill_paint(state.stroke_color, state.stroke_opacity),
                      build_stroke(state), device_transform(ctx, state), state.clip_mask.get(), state.blend_mode);
}

// Paints the gradient over the whole extent, from 0,0 to w,h; any other outline has to come from a
// clip set beforehand.
void shading_fill(RasterContext& ctx, const RasterState& state, const types::Shading& shading) {
  // A NaN or negative extent becomes 0, which leaves an empty rectangle to fill.
  const float w = std::isnan(ctx.extent_width) ? 0.0f : std::fmax(ctx.extent_width, 0.0f);
  const float h = std::isnan(ctx.extent_height) ? 0.0f : std::fmax(ctx.extent_height, 0.0f);
  cairo_pattern_t* pattern = nullptr;
  const std::vector<types::ShadingStop>* stops = nullptr;
  if (const auto* axial = std::get_if<types::AxialShading>(&shading)) {
    pattern = cairo_pattern_create_linear(axial->x0, axial->y0, axial->x1, axial->y1);
    stops = &axial->stops;
  } else {
    // Whatever is not axial is taken as radial; std::get throws for any other alternative, so a
    // new shading kind needs its own branch before this one.
    const auto& radial = std::get<types::RadialShading>(shading);
    // Stop 0 sits at the first centre, stop 1 on the circle about the second of radius |r1 - r0|.
    const double r = std::fmax(std::fabs(double(radial.r1) - double(radial.r0)), 0.0001);
    // Radii 5 and 20 give r = 15. Equal radii give 0, which is raised to 0.0001 so that the circle
    // keeps some size; a NaN or infinite difference ends at 0.0001 too.
    pattern = cairo_pattern_create_radial(radial.x0, radial.y0, 0, radial.x1, radial.y1, std::isfinite(r) ? r : 0.0001);
    stops = &radial.stops;
  }
  // The fill opacity goes in through the stops, since the fill below is given an empty paint
  // beside the pattern.
  for (const auto& s : shading_stops(*stops, state.fill_opacity))
    cairo_pattern_add_color_stop_rgba(pattern, s.offset, s.color.r, s.color.g, s.color.b, s.color.a);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  // Cairo reports a failed creation through the pattern's status, not with a null pointer, so the
  // status is what decides whether to paint. Destroying a pattern in the error state is allowed.
  if (cairo_pattern_status(pattern) == CAIRO_STATUS_SUCCESS) {
    fill_path_blended(*ctx.target, RectPath(0, 0, w, h), {}, pattern, CAIRO_FILL_RULE_WINDING,
                      device_transform(ctx, state), state.clip_mask.get(), state.blend_mode);
  }
  cairo_pattern_destroy(pattern);
}

// Gives null for each kind of failure: an undecodable data URI, an unreadable file, or bytes that
// do not decode to an image.
std::shared_ptr<const Pixmap> load_image(const std::string& resource_id) {
  std::string bytes;
  std::optional<std::string_view> hint;
  std::string media_type;
  if (data_uri::split_data_uri(resource_id)) {
    // A data URI whose payload does not decode is a broken image, never a file name.
    auto decoded = data_uri::decode_data_uri(resource_id, data_uri::Base64Marker::Parameter);
    if (!decoded) return nullptr;
    media_type = decoded->media_type.empty() ? "application/octet-stream" : decoded->media_type;
    bytes = std::move(decoded->bytes);
    // hint is a view into media_type, so that string must stay alive and unchanged until the
    // decode at the end.
    hint = media_type;
  } else {
    // Through the call's record of its files, which the story read already.
    std::shared_ptr<const assets::SourceFile> file = assets::read_source_file(resource_id, false);
    // The first read may hold only part of the file. The format is checked on that part, so a file
    // that is neither PNG nor JPEG is refused without reading the rest.
    if (!file->ok || !image_pixels::is_png_or_jpeg(file->bytes)) return nullptr;
    if (!file->whole) file = assets::read_source_file(resource_id, true);
    // The second read can fail by itself, so ok is checked again.
    if (!file->ok) return nullptr;
    auto pixmap = decode_image_to_pixmap(file->bytes, hint);
    if (!pixmap) return nullptr;
    return std::make_shared<const Pixmap>(std::move(*pixmap));
  }
  auto pixmap = decode_image_to_pixmap(bytes, hint);
  if (!pixmap) return nullptr;
  return std::make_shared<const Pixmap>(std::move(*pixmap));
}

void draw_image(RasterContext& ctx, const RasterState& state, const DrawImage& c) {
  const std::shared_ptr<const Pixmap> image = cached_image(*ctx.resources, c.resource_id.str());
  if (!image) return;
  const double iw = image->width(), ih = image->height();
  // Maps image pixels to the box in points: an image 200 pixels wide drawn 50 points wide gets a
  // scale of 0.25, so its right edge lands at x + 50. The device transform then takes points to
  // target pixels.
  const Affine placement{c.width.to_f32() / iw, 0, 0, c.height.to_f32() / ih, c.x.to_f32(), c.y.to_f32()};
  draw_pixmap_blended(*ctx.target, *image, state.fill_opacity, device_transform(ctx, state) * placement,
                      state.clip_mask.get(), state.blend_mode);
}

// An in-place form drawn over the extent it was recorded for: its commands run as if recorded here.
bool drawn_as_recorded(const RasterContext& ctx, const FormDefinition& form, const DrawForm& c) {
  // The comparisons are exact: the slightest move or resize, or another extent height, sends the
  // draw through draw_form instead.
  return c.x == Pt{} && c.y == Pt{} && c.width == form.width && c.height == form.height &&
         form.height.to_f32() == ctx.extent_height;
}

// Whether the form may be drawn: within the nesting cap and the page's form budgets (counted, past either, in the
// diagnostics); an admitted draw is charged to the budgets.
bool admit_form_draw(RasterContext& ctx, const FormDefinition& form) {
  DocumentResources& res = *ctx.resources;
  // Depth is 0 on a page, so with a cap of N, draws are admitted at depths 0 to N - 1.
  if (ctx.form_depth >= kMaxFormDepth) {
    ++res.diagnostics.forms_past_depth;
    return false;
  }
  // The size is compared with what remains instead of being added to the total, so the sum cannot
  // overflow. With a cap of 1000 and 900 used, a form of 100 commands is admitted and one of 101
  // is refused.
  if (res.page_form_draws >= kMaxFormDrawsPerPage ||
      form.commands.size() > kMaxFormCommandsPerPage - res.page_form_commands) {
    ++res.diagnostics.forms_past_budget;
    return false;
  }
  // Charged before the form's commands run, so draws nested inside it already see the smaller
  // budget.
  ++res.page_form_draws;
  res.page_form_commands += form.commands.size();
  ++res.diagnostics.form_draws;
  res.diagnostics.form_commands += form.commands.size();
  return true;
}

// The commands of an in-place form in the current state, which they change as if they had been recorded here.
// Its draws count against the page's form budgets, so an in-place form drawing itself stops as any form does.
Result<void> draw_in_place(RasterContext& ctx, const FormDefinition& form, RasterState& state,
                           std::vector<RasterState>& stack, PathRecord& path) {
  if (!admit_form_draw(ctx, form)) return {};
  // This runs in the caller's own context, so the depth must be lowered again even when rendering
  // fails; hence the result is held until after the decrement.
  ++ctx.form_depth;
  Result<void> drawn = render_commands(ctx, form.commands, state, stack, path);
  --ctx.form_depth;
  return drawn;
}

// Places the form's box in the draw's box. A plain form paints straight onto the target; an
// isolated one is painted into a layer that is then composited once, as a single object. An
// unknown id draws nothing.
Result<void> draw_form(RasterContext& ctx, const RasterState& state, const DrawForm& c) {
  auto it = ctx.resources->forms.find(c.resource_id);
  if (it == ctx.resources->forms.end()) return {};
  const std::shared_ptr<const FormDefinition> form = it->second;  // kept alive if the form redefines itself
  const float fw = form->width.to_f32(), fh = form->height.to_f32();
  // A form 100 wide drawn 50 wide gets sx = 0.5, and with x = 20 its right edge lands at 70. A
  // form without a positive size keeps scale 1, which avoids dividing by zero.
  const float sx = fw > 0 ? c.width.to_f32() / fw : 1.0f;
  const float sy = fh > 0 ? c.height.to_f32() / fh : 1.0f;
  RasterState inner = state;
  compose(inner, Affine{sx, 0, 0, sy, c.x.to_f32(), c.y.to_f32()});
  if (!form->isolated) return paint_form_commands(ctx, *ctx.target, *form, std::move(inner));

  // Past the layer budget the group is drawn flat, object by object: its content is never lost to the cap.
  const LayerLease lease(ctx.resources->layers);
  // Here inner still carries the caller's opacity and blend mode, so each object gets them
  // separately: two opaque objects overlapping at opacity 0.5 cover 0.75 of the backdrop there,
  // where a layer would cover 0.5.
  if (!lease) return paint_form_commands(ctx, *ctx.target, *form, std::move(inner));
  // The layer is as large as the target, so the same base transform and clip mask fit it
  // unchanged.
  auto layer = Pixmap::create(ctx.target->width(), ctx.target->height());
  if (!layer) return {};
  // Blend mode and opacity belong to the group and are applied when the layer is composited. Left
  // in place they would count twice: 0.5 would become 0.25.
  inner.blend_mode = MixBlendMode::Normal;
  inner.fill_opacity = 1;
  inner.stroke_opacity = 1;
  if (auto r = paint_form_commands(ctx, *layer, *form, std::move(inner)); !r) return r;
  // The layer already holds device pixels, hence the identity transform. The values come from
  // state, because inner has been moved from.
  draw_pixmap_blended(*ctx.target, *layer, state.fill_opacity, Affine{}, state.clip_mask.get(), state.blend_mode);
  return {};
}

Result<void> run_command(RasterContext& ctx, const canvas::Command& command, RasterState& state,
                         std::vector<RasterState>& stack, PathRecord& path) {
  const float H = ctx.extent_height;
  (void)H;
  switch (command.kind()) {
    case CommandKind::SaveState:
      // The saved copy includes the clip but not the current path, which carries on unchanged
      // through save and restore.
      stack.push_back(state);
      break;
    case CommandKind::RestoreState:
      // A restore without a matching save is ignored and leaves the state as it is.
      if (!stack.empty()) {
        state = std::move(stack.back());
        stack.pop_back();
      }
      break;
    case CommandKind::Translate: {
      const auto& c = command.get<Translate>();
      compose(state, Affine::translate(c.dx.to_f32(), c.dy.to_f32()));
      break;
    }
    case CommandKind::Scale: {
      const auto& c = command.get<Scale>();
      compose(state, Affine::scale(c.sx, c.sy));
      break;
    }
    case CommandKind::Rotate: {
      // A positive angle turns clockwise on the page (y down), as the PDF writer's matrix does.
      const float radians = command.get<Rotate>().radians;
      const float theta = (radians * 180.0f / std::numbers::pi_v<float>) * (std::numbers::pi_v<float> / 180.0f);
      const float co = std::cos(theta), si = std::sin(theta);
      // For a quarter turn co is 0 and si is 1, so the point (1, 0) goes to (0, 1), which is
      // downwards on the page.
      compose(state, Affine{co, si, -si, co, 0, 0});
      break;
    }
    case CommandKind::ConcatMatrix: {
      const auto& c = command.get<ConcatMatrix>();
      compose(state, Affine{c.a, c.b, c.c, c.d, c.e.to_f32(), c.f.to_f32()});
      break;
    }
    case CommandKind::SetFillColor:
      state.fill_color = command.get<SetFillColor>().color;
      break;
    case CommandKind::SetStrokeColor:
      state.stroke_color = command.get<SetStrokeColor>().color;
      break;
    case CommandKind::SetLineWidth:
      // A negative width is raised to 0.
      state.line_width = pt_max(command.get<SetLineWidth>().width, Pt::zero());
      break;
    case CommandKind::SetLineCap:
      state.line_cap = command.get<SetLineCap>().cap;
      break;
    case CommandKind::SetLineJoin:
      state.line_join = command.get<SetLineJoin>().join;
      break;
    case CommandKind::SetMiterLimit:
      state.miter_limit = pt_max(command.get<SetMiterLimit>().limit, Pt::zero());
      break;
    case CommandKind::SetDash: {
      const auto& c = command.get<SetDash>();
      state.dash_pattern = c.pattern;
      state.dash_phase = c.phase;
      break;
    }
    case CommandKind::SetOpacity: {
      const auto& c = command.get<SetOpacity>();
      state.fill_opacity = clamp01(c.fill);
      state.stroke_opacity = clamp01(c.stroke);
      break;
    }
    case CommandKind::SetBlendMode:
      state.blend_mode = command.get<SetBlendMode>().mode;
      break;
    case CommandKind::ApplyBackdropFilter:
      apply_backdrop_filter(ctx, state, command.get<ApplyBackdropFilter>());
      break;
    case CommandKind::SetFontName:
      state.font_name = command.get<SetFontName>().name;
      break;
    case CommandKind::SetFontSize:
      state.font_size = command.get<SetFontSize>().size;
      break;
    case CommandKind::ClipRect: {
      const auto& c = command.get<ClipRect>();
      const float x = c.x.to_f32(), y = c.y.to_f32(), w = c.width.to_f32(), h = c.height.to_f32();
      // The sums are tested because they can overflow when both parts are finite, as with x and w
      // both 3e38. A rejected rectangle leaves the clip unchanged; a width or height of 0 is let
      // through.
      if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(x + w) || !std::isfinite(y + h) || w < 0 ||
          h < 0)
        break;
      clip_to(ctx, state, RectPath(x, y, w, h), CAIRO_FILL_RULE_WINDING);
      break;
    }
    case CommandKind::ClipPath: {
      // Clipping takes the path as painting does, so a shape to be both clipped to and filled has
      // to be recorded twice. A path with no drawable segment leaves the clip as it was.
      if (!path.pending) break;
      PathRecord taken = path.take();
      if (!taken.has_drawable_segment()) break;
      clip_to(ctx, state, RecordedPath(taken),
              command.get<ClipPath>().evenodd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      break;
    }
    case CommandKind::ShadingFill:
      shading_fill(ctx, state, command.get<ShadingFill>().shading);
      break;
    case CommandKind::MoveTo: {
      const auto& c = command.get<MoveTo>();
      // Points are stored untransformed, and the transform in force at the fill, stroke or clip
      // applies to the whole path: a Translate issued in between moves all of it.
      path.move_to(c.x.to_f32(), c.y.to_f32());
      path.pending = true;
      break;
    }
    case CommandKind::LineTo: {
      const auto& c = command.get<LineTo>();
      path.line_to(c.x.to_f32(), c.y.to_f32());
      path.pending = true;
      break;
    }
    case CommandKind::CurveTo: {
      const auto& c = command.get<CurveTo>();
      path.curve_to(c.x1.to_f32(), c.y1.to_f32(), c.x2.to_f32(), c.y2.to_f32(), c.x.to_f32(), c.y.to_f32());
      path.pending = true;
      break;
    }
    case CommandKind::ClosePath:
      if (path.pending) path.close();
      break;
    case CommandKind::Fill:
      fill_current(ctx, state, path, false, false);
      break;
    case CommandKind::FillEvenOdd:
      fill_current(ctx, state, path, true, false);
      break;
    case CommandKind::Stroke:
      stroke_current(ctx, state, path);
      break;
    case CommandKind::FillStroke:
      fill_current(ctx, state, path, false, true);
      break;
    case CommandKind::FillStrokeEvenOdd:
      fill_current(ctx, state, path, true, true);
      break;
    case CommandKind::DrawString:
    case CommandKind::DrawStringTransformed:
    case CommandKind::DrawGlyphRun:
      draw_text_command(ctx, state, command);
      break;
    case CommandKind::DrawRect: {
      const auto& c = command.get<DrawRect>();
      // Works from a rectangle of its own, so a path under construction is left untouched.
      fill_path_blended(*ctx.target, RectPath(c.x.to_f32(), c.y.to_f32(), c.width.to_f32(), c.height.to_f32()),
                        fill_paint(state.fill_color, state.fill_opacity), nullptr, CAIRO_FILL_RULE_WINDING,
                        device_transform(ctx, state), state.clip_mask.get(), state.blend_mode);
      break;
    }
    case CommandKind::DrawImage:
      draw_image(ctx, state, command.get<DrawImage>());
      break;
    case CommandKind::DefineForm: {
      const auto& c = command.get<DefineForm>();
      // A later definition under the same id replaces this one for the draws that follow; a draw
      // already running keeps its own reference to the old one.
      ctx.resources->forms[c.resource_id] =
          std::make_shared<const FormDefinition>(FormDefinition{c.commands, c.width, c.height, false});
      break;
    }
    case CommandKind::DefineIsolatedForm: {
      const auto& c = command.get<DefineIsolatedForm>();
      ctx.resources->forms[c.resource_id] =
          std::make_shared<const FormDefinition>(FormDefinition{c.commands, c.width, c.height, true});
      break;
    }
    case CommandKind::DrawForm: {
      const auto& c = command.get<DrawForm>();
      if (c.resource_id.starts_with(canvas::cmd::kInPlaceFormPrefix)) {
        auto it = ctx.resources->forms.find(c.resource_id);
        // Run in place, the form's changes to transform, clip, colours and path stay in effect
        // after it. Any other placement falls through to draw_form, where they end with the form.
        if (it != ctx.resources->forms.end() && drawn_as_recorded(ctx, *it->second, c)) {
          const std::shared_ptr<const FormDefinition> form = it->second;  // kept alive if it redefines itself
          return draw_in_place(ctx, *form, state, stack, path);
        }
      }
      return draw_form(ctx, state, c);
    }
    case CommandKind::DrawFilteredForm:
      return draw_filtered_form(ctx, state, command.get<DrawFilteredForm>());
    // These kinds neither paint nor change the state. The switch has no default, so a kind that is
    // not listed would also pass silently as success.
    case CommandKind::Meta:
    case CommandKind::BeginTag:
    case CommandKind::EndTag:
    case CommandKind::BeginArtifact:
    case CommandKind::BeginOptionalContent:
    case CommandKind::EndMarkedContent:
      break;
  }
  return {};
}

}  // namespace

std::shared_ptr<const Pixmap> cached_image(DocumentResources& resources, const std::string& resource_id) {
  auto it = resources.images.find(resource_id);
  if (it != resources.images.end()) return it->second;
  ++resources.diagnostics.image_loads;
  std::shared_ptr<const Pixmap> image = load_image(resource_id);
  // Widened before multiplying, since 70000 by 70000 is 4.9 billion and does not fit in 32 bits. A
  // failed load counts as 0 pixels, so it fits the budget and its null is cached.
  const uint64_t pixels = image ? uint64_t{image->width()} * image->height() : 0;
  // Nothing is evicted: an image that does not fit is decoded again at each use, while a smaller
  // one may still be kept later.
  if (resources.cached_image_pixels + pixels > kMaxCachedImagePixels) {
    ++resources.diagnostics.images_uncached;
    return image;
  }
  resources.cached_image_pixels += pixels;
  resources.images.emplace(resource_id, image);
  return image;
}

// Takes the state by value, so its clip can be moved out below without touching the caller's.
Result<void> paint_form_commands(RasterContext& ctx, Pixmap& target, const FormDefinition& form,
                                 RasterState state) {
  if (!admit_form_draw(ctx, form)) return {};
  RasterState start;  // the defaults the form's commands were recorded from, where the draw placed it
  start.transform = state.transform;
  start.clip_mask = std::move(state.clip_mask);
  start.fill_opacity = state.fill_opacity;
  start.stroke_opacity = state.stroke_opacity;
  start.blend_mode = state.blend_mode;
  // The copy keeps target, extent and depth local to this drawing, with nothing to restore
  // afterwards, while the resources pointer still leads to the shared tables and budgets.
  RasterContext inner = ctx;
  inner.target = &target;
  inner.extent_height = form.height.to_f32();
  inner.extent_width = form.width.to_f32();
  inner.form_depth = ctx.form_depth + 1;
  // With its own stack and path, the form cannot pop the caller's saved states or consume a path
  // the caller is still building.
  std::vector<RasterState> stack;
  PathRecord path;
  return render_commands(inner, form.commands, start, stack, path);
}

// Stops at the first error without undoing anything: what was painted and every state change up to
// that point remain.
Result<void> render_commands(RasterContext& ctx, const std::vector<canvas::Command>& commands, RasterState& state,
                             std::vector<RasterState>& stack, PathRecord& path) {
  for (const auto& command : commands) {
    if (auto r = run_command(ctx, command, state, stack, path); !r) return r;
  }
  return {};
}

}  // namespace vellumdex::raster
