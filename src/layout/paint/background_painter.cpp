#include "layout/paint/background_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/data_uri.h"
#include "core/debug.h"
#include "core/json_text.h"
#include "core/saturate.h"
#include "core/shared_text.h"
#include "layout/boxes/container_flowable.h"
#include "layout/form_id.h"
#include "layout/paint/image_pixel_size.h"
#include "layout/paint_log.h"
#include "layout/pagination/skipped_backgrounds.h"
#include "layout/paint/rounded_corners.h"

namespace vellumdex::flowable {

namespace cmd = canvas::cmd;
using canvas::Canvas;
using canvas::Command;
using canvas::Document;
using types::Rect;

namespace {

const Pt kZero{};
// The shortest tile length tiled: shorter tiles would only multiply the positions.
constexpr float kMinTileLength = 0.01f;
// Offsets further than this many tiles from the area are first reduced with fmod: walking them one tile at a time
// would take as long as the distance (forever once the walk's steps vanish in float rounding).
constexpr float kMaxOffsetWalkTiles = 1024.0f;
// Conic gradients are drawn as wedges, about one per point of half circumference, within these bounds.
constexpr int kMinConicWedges = 128;
constexpr int kMaxConicWedges = 720;
// Neighbouring wedges overlap by this fraction of a wedge's angle on each side, so that no seam shows.
constexpr float kConicWedgeOverlap = 0.4f;
// The smallest gap between two stop offsets when interpolating, so that coinciding stops divide by no zero.
constexpr float kMinStopGap = 0.000001f;
// From this many tiles in a layer, a line of tiles is drawn through a form: below it the tiles are drawn one by
// one, as few commands cost little and a form would only add indirection to the output.
constexpr uint64_t kMinTilesThroughForm = 256;
// The empty margin round a form of tiles.
const Pt kTileFormMargin = Pt::new_pt(1);
// Image pixels are CSS pixels: 0.75 pt each.
constexpr float kPointsPerPixel = 0.75f;

constexpr float kPi = std::numbers::pi_v<float>;

float radians(float degrees) { return degrees * kPi / 180.0f; }
float clamp_unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

Pt at_least_zero(Pt v) { return v > kZero ? v : kZero; }

// The largest distance from (cx, cy) to a corner of the rectangle.
float farthest_corner(float cx, float cy, float x, float y, float w, float h) {
  float best = 0;
  for (float px : {x, x + w}) {
    for (float py : {y, y + h}) {
      const float dx = px - cx;
      const float dy = py - cy;
      best = std::fmax(best, std::sqrt(dx * dx + dy * dy));
    }
  }
  return best;
}

// The centre of a radial or conic gradient (its position clamped into the box) and its distance to the
// farthest corner, at least 1.
struct GradientCentre {
  float x;
  float y;
  float reach;
};
GradientCentre gradient_centre(Pt x, Pt y, Pt w, Pt h, float center_x_pct, float center_y_pct) {
  const float xf = x.to_f32(), yf = y.to_f32(), wf = w.to_f32(), hf = h.to_f32();
  const float cx = xf + clamp_unit(center_x_pct) * wf;
  const float cy = yf + clamp_unit(center_y_pct) * hf;
  return {cx, cy, std::fmax(farthest_corner(cx, cy, xf, yf, wf, hf), 1.0f)};
}

// The gradient's colour at m (0..1): the first stop's colour up to its offset, linear between neighbouring stops,
// the last stop's colour beyond every offset.
Color gradient_color_at(const std::vector<types::ShadingStop>& stops, float m) {
  if (m <= stops.front().offset) return stops.front().color;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (m <= stops[i].offset) {
      const auto& a = stops[i - 1];
      const auto& b = stops[i];
      const float f = clamp_unit((m - a.offset) / std::fmax(b.offset - a.offset, kMinStopGap));
      return Color{a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
                   a.color.b + (b.color.b - a.color.b) * f};
    }
  }
  return stops.back().color;
}

// The font sizes em and rem stop positions refer to.
struct StopFonts {
  Pt font_size;
  Pt root_font_size;
};

// The gradient's stops for a line (or ray) `line` points long.
std::vector<types::ShadingStop> stops_along(const std::vector<types::ShadingStop>& stops,
                                            const std::vector<GradientStopSpec>& placed, float line,
                                            const StopFonts& fonts) {
  if (placed.empty()) return stops;
  return place_gradient_stops(placed, Pt::from_f32(line), fonts.font_size, fonts.root_font_size);
}

void draw_linear_gradient(Canvas& canvas, Pt x, Pt y, Pt w, Pt h, const BackgroundPaint::LinearGradient& g,
                          const StopFonts& fonts) {
  if (g.stops.size() < 2) return;
  canvas.save_state();
  canvas.clip_rect(x, y, w, h);
  const float a = radians(g.angle_deg);
  const float s = std::sin(a);
  const float c = std::cos(a);
  const float wf = w.to_f32();
  const float hf = h.to_f32();
  const float cx = x.to_f32() + wf / 2.0f;
  const float cy = y.to_f32() + hf / 2.0f;
  // Half the length of the gradient line: far enough that the perpendiculars through its ends touch the corners.
  const float len = (std::fabs(wf * s) + std::fabs(hf * c)) / 2.0f;
  canvas.push_command(cmd::ShadingFill{types::AxialShading{cx - len * s, cy + len * c, cx + len * s, cy - len * c,
                                                           stops_along(g.stops, g.placed, 2.0f * len, fonts)}});
  canvas.restore_state();
}

void draw_radial_gradient(Canvas& canvas, Pt x, Pt y, Pt w, Pt h, const BackgroundPaint::RadialGradient& g,
                          const StopFonts& fonts) {
  if (g.stops.size() < 2 || !(w > kZero) || !(h > kZero)) return;
  canvas.save_state();
  canvas.clip_rect(x, y, w, h);
  const GradientCentre c = gradient_centre(x, y, w, h, g.center_x_pct, g.center_y_pct);
  canvas.push_command(cmd::ShadingFill{
      types::RadialShading{c.x, c.y, 0.0f, c.x, c.y, c.reach, stops_along(g.stops, g.placed, c.reach, fonts)}});
  canvas.restore_state();
}

// Wedges around the centre, each filled with the gradient's colour at its middle angle.
void draw_conic_gradient(Canvas& canvas, Pt x, Pt y, Pt w, Pt h, const BackgroundPaint::ConicGradient& g) {
  if (g.stops.size() < 2 || !(w > kZero) || !(h > kZero)) return;
  canvas.save_state();
  canvas.clip_rect(x, y, w, h);
  const GradientCentre c = gradient_centre(x, y, w, h, g.center_x_pct, g.center_y_pct);
  const float cx = c.x;
  const float cy = c.y;
  // One point beyond the farthest corner, so that the wedges' straight outer edges stay outside the box.
  const float r = c.reach + 1.0f;
  const int n = std::clamp(saturating_cast<int>(std::round(kPi * r)), kMinConicWedges, kMaxConicWedges);
  const float nf = static_cast<float>(n);
  const float overlap = (360.0f / nf) * kConicWedgeOverlap;
  const Pt centre_x = Pt::from_f32(cx);
  const Pt centre_y = Pt::from_f32(cy);
  for (int k = 0; k < n; ++k) {
    const float t0 = static_cast<float>(k) / nf;
    const float t1 = static_cast<float>(k + 1) / nf;
    canvas.set_fill_color(gradient_color_at(g.stops, clamp_unit((t0 + t1) / 2.0f)));
    const float a0 = radians(t0 * 360.0f + g.start_angle_deg - overlap);
    const float a1 = radians(t1 * 360.0f + g.start_angle_deg + overlap);
    canvas.push_command(cmd::MoveTo{centre_x, centre_y});
    canvas.push_command(cmd::LineTo{Pt::from_f32(cx + r * std::sin(a0)), Pt::from_f32(cy - r * std::cos(a0))});
    canvas.push_command(cmd::LineTo{Pt::from_f32(cx + r * std::sin(a1)), Pt::from_f32(cy - r * std::cos(a1))});
    canvas.push_command(cmd::ClosePath{});
    canvas.fill();
  }
  canvas.restore_state();
}

// One paint into one rectangle; an image draws `image_source`, shared by all its tiles.
void draw_paint(Canvas& canvas, Pt x, Pt y, Pt w, Pt h, const BackgroundPaint& paint, const SharedText& image_source,
                const StopFonts& fonts) {
  std::visit(
      [&](const auto& p) {
        using T = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<T, BackgroundPaint::Image>) {
          canvas.push_command(cmd::DrawImage{x, y, w, h, image_source});
        } else if constexpr (std::is_same_v<T, BackgroundPaint::LinearGradient>) {
          draw_linear_gradient(canvas, x, y, w, h, p, fonts);
        } else if constexpr (std::is_same_v<T, BackgroundPaint::RadialGradient>) {
          draw_radial_gradient(canvas, x, y, w, h, p, fonts);
        } else {
          draw_conic_gradient(canvas, x, y, w, h, p);
        }
      },
      paint.value);
}

// The intrinsic size of an image in points and its width-to-height ratio.
struct IntrinsicSize {
  float width;
  float height;
  float ratio;
};

std::optional<IntrinsicSize> image_intrinsic_size(const std::string& source) {
  std::optional<PixelSize> pixels;
  if (data_uri::starts_with_data_scheme(source)) {
    if (auto uri = data_uri::decode_data_uri(source, data_uri::Base64Marker::Parameter)) {
      pixels = image_pixel_size(uri->bytes);
    }
  } else {
    pixels = image_file_pixel_size(source);
  }
  if (!pixels) return std::nullopt;
  const float pw = static_cast<float>(pixels->width);
  const float ph = static_cast<float>(pixels->height);
  return IntrinsicSize{pw * kPointsPerPixel, ph * kPointsPerPixel, pw / ph};
}

struct TileSize {
  Pt width;
  Pt height;
};

TileSize background_tile_size(const BackgroundSizeSpec& size, Pt area_w, Pt area_h,
                              const std::optional<IntrinsicSize>& intrinsic, Pt font_size, Pt root_font_size) {
  if (size.mode == BackgroundSizeMode::Cover || size.mode == BackgroundSizeMode::Contain) {
    if (intrinsic && intrinsic->width > 0 && intrinsic->height > 0 && area_w > kZero && area_h > kZero) {
      const float sx = area_w.to_f32() / intrinsic->width;
      const float sy = area_h.to_f32() / intrinsic->height;
      const float scale = size.mode == BackgroundSizeMode::Cover ? std::fmax(sx, sy) : std::fmin(sx, sy);
      return {at_least_zero(Pt::from_f32(intrinsic->width * scale)),
              at_least_zero(Pt::from_f32(intrinsic->height * scale))};
    }
    return {at_least_zero(area_w), at_least_zero(area_h)};
  }
  const bool width_auto = size.width.is_unset();
  const bool height_auto = size.height.is_unset();
  const bool has_ratio = intrinsic && intrinsic->ratio > 0;
  if (width_auto && height_auto) {
    if (intrinsic) return {Pt::from_f32(intrinsic->width), Pt::from_f32(intrinsic->height)};
    return {area_w, area_h};
  }
  if (width_auto) {
    const Pt h = at_least_zero(size.height.resolve_height(area_h, font_size, root_font_size));
    const Pt w = has_ratio ? h * intrinsic->ratio : intrinsic ? Pt::from_f32(intrinsic->width) : area_w;
    return {at_least_zero(w), h};
  }
  if (height_auto) {
    const Pt w = at_least_zero(size.width.resolve_width(area_w, font_size, root_font_size));
    const Pt h = has_ratio ? Pt::from_f32(w.to_f32() / intrinsic->ratio)
                 : intrinsic ? Pt::from_f32(intrinsic->height)
                             : area_h;
    return {w, at_least_zero(h)};
  }
  return {at_least_zero(size.width.resolve_width(area_w, font_size, root_font_size)),
          at_least_zero(size.height.resolve_height(area_h, font_size, root_font_size))};
}

Pt anchored_offset(BackgroundAnchor anchor, const LengthSpec& offset, Pt area, Pt tile, Pt font_size,
                   Pt root_font_size) {
  switch (anchor) {
    case BackgroundAnchor::Start:
      return resolve_background_position_offset(font_size, root_font_size, offset, area, tile);
    case BackgroundAnchor::Center:
      return (area - tile) * 0.5f;
    case BackgroundAnchor::End:
      return (area - tile) - resolve_background_position_offset(font_size, root_font_size, offset, area, tile);
  }
  return kZero;
}

template <typename T>
const T& entry_for_layer(const std::vector<T>& list, size_t layer, const T& fallback) {
  return list.empty() ? fallback : list[layer % list.size()];
}

void log_skipped_layer(size_t layer, uint64_t tiles_x, uint64_t tiles_y) {
  // Both counts are at most about 2^38 here (an area below 2^31 pt over tiles of 0.01 pt), so the product fits.
  const unsigned __int128 tiles = static_cast<unsigned __int128>(tiles_x) * tiles_y;
  const uint64_t shown = tiles > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(tiles);
  note_skipped_background(shown, "a box");
  const PaintLog& log = current_paint_log();
  if (!log.logger) return;
  std::string line = "{\"type\":\"layout.background_tiles_skipped\",\"doc_id\":";
  line += log.doc_index ? std::to_string(*log.doc_index) : "null";
  line += ",\"layer\":" + std::to_string(layer);
  line += ",\"tiles_x\":" + std::to_string(tiles_x);
  line += ",\"tiles_y\":" + std::to_string(tiles_y);
  line += ",\"tiles\":" + std::to_string(shown);
  line += ",\"limit\":" + std::to_string(kMaxBackgroundTilesPerLayer) + "}";
  log.logger->log_json(line);
  log.logger->increment("layout.background_tiles_skipped", 1);
}

bool within_tile_limit(uint64_t tiles_x, uint64_t tiles_y) {
  if (tiles_x > kMaxBackgroundTilesPerLayer || tiles_y > kMaxBackgroundTilesPerLayer) return false;
  return tiles_x * tiles_y <= kMaxBackgroundTilesPerLayer;
}

// The tile starts along one axis, relative to the area's start, as the tiles are placed.
std::vector<Pt> tile_positions(const AxisTiles& axis) {
  std::vector<Pt> out;
  out.reserve(static_cast<size_t>(axis.count));
  float p = axis.first;
  for (uint64_t k = 0; k < axis.count; ++k) {
    if (k > 0) p = axis.next(p, k);
    out.push_back(Pt::from_f32(p));
  }
  return out;
}

// The tile starts along one axis (relative to the area's start, `area_start` in canvas coordinates) whose tiles
// reach into [from, to): a tile wholly outside what the canvas can show is not recorded. A tall box's part on
// each page, or a wide box past the page's edge, would otherwise write every tile of its layer on every page.
std::vector<Pt> shown_tile_positions(const AxisTiles& axis, Pt tile, Pt area_start, Pt from, Pt to) {
  std::vector<Pt> all = tile_positions(axis);
  std::erase_if(all, [&](Pt p) { return !(area_start + p + tile > from && area_start + p < to); });
  return all;
}

// Many tiles: one line of them (along the axis holding more) is a form, drawn once for each position across. A
// page then holds a line and the draws of it, not every tile, so a tiled box running over thousands of pages
// costs about as much per page as its output does. Positions are whole milli-points, so each tile lands where it
// would drawn alone.
void draw_tiles_through_form(Canvas& canvas, const Rect& area, const std::vector<Pt>& xs, const std::vector<Pt>& ys,
                             Pt tile_w, Pt tile_h, const BackgroundPaint& paint, const SharedText& image_source,
                             const StopFonts& fonts) {
  const bool rows = xs.size() >= ys.size();
  const std::vector<Pt>& along = rows ? xs : ys;
  const std::vector<Pt>& across = rows ? ys : xs;
  // The form's box clips, and some readers smooth a clip's edge: a margin round the tiles keeps that edge off
  // them, so no seam shows between neighbouring lines.
  const Pt m = kTileFormMargin;
  const Pt origin = along.front() - m;
  const Pt tile_along = rows ? tile_w : tile_h;
  const Pt length = along.back() - along.front() + tile_along + m + m;
  const Size size = rows ? Size{length, tile_h + m + m} : Size{tile_w + m + m, length};
  Canvas line(size);
  for (Pt p : along) {
    if (rows) {
      draw_paint(line, p - origin, m, tile_w, tile_h, paint, image_source, fonts);
    } else {
      draw_paint(line, m, p - origin, tile_w, tile_h, paint, image_source, fonts);
    }
  }
  Document drawn = line.finish();
  std::vector<Command> content;
  if (!drawn.pages.empty()) content = std::move(drawn.pages.front().commands);
  const std::string id = content_form_id("background-tiles", size, content);
  canvas.push_command(cmd::DefineForm{id, size.width, size.height, std::move(content)});
  for (Pt q : across) {
    const Pt x = area.x + (rows ? origin : q - m);
    const Pt y = area.y + (rows ? q - m : origin);
    canvas.push_command(cmd::DrawForm{x, y, size.width, size.height, id});
  }
}

void draw_layer(Canvas& canvas, const ContainerFlowable& box, const BackgroundGeometry& g, size_t layer,
                const BackgroundPaint& source_paint) {
  static const BackgroundSizeSpec kDefaultSize{};
  static const BackgroundPositionSpec kDefaultPosition{};
  static const BackgroundRepeatSpec kDefaultRepeat{};
  static const MixBlendMode kDefaultBlend = MixBlendMode::Normal;
  static const BackgroundBox kDefaultOrigin = BackgroundBox::PaddingBox;
  static const BackgroundBox kDefaultClip = BackgroundBox::BorderBox;

  const BackgroundSizeSpec& size = entry_for_layer(box.background_sizes, layer, kDefaultSize);
  const BackgroundPositionSpec& position = entry_for_layer(box.background_positions, layer, kDefaultPosition);
  const BackgroundRepeatSpec& repeat = entry_for_layer(box.background_repeats, layer, kDefaultRepeat);
  const MixBlendMode blend = entry_for_layer(box.background_blend_modes, layer, kDefaultBlend);
  const BackgroundBox origin_kind = entry_for_layer(box.background_origins, layer, kDefaultOrigin);
  const BackgroundBox clip_kind = entry_for_layer(box.background_clips, layer, kDefaultClip);

  const Rect area = background_box_rect(origin_kind, g.x, g.y, g.width, g.height, g.border, g.padding_top,
                                        g.padding_left, g.content_width, g.content_height);
  const Rect clip = background_box_rect(clip_kind, g.x, g.y, g.width, g.height, g.border, g.padding_top,
                                        g.padding_left, g.content_width, g.content_height);

  const auto* image = std::get_if<BackgroundPaint::Image>(&source_paint.value);
  std::optional<IntrinsicSize> intrinsic;
  if (image) intrinsic = image_intrinsic_size(image->source);

  const TileSize tile =
      background_tile_size(size, area.width, area.height, intrinsic, box.font_size, box.root_font_size);
  if (!(tile.width > kZero) || !(tile.height > kZero)) return;
  const Pt off_x =
      anchored_offset(position.x_edge, position.x_offset, area.width, tile.width, box.font_size, box.root_font_size);
  const Pt off_y = anchored_offset(position.y_edge, position.y_offset, area.height, tile.height, box.font_size,
                                   box.root_font_size);
  const AxisTiles xs =
      background_axis_tiles(repeat.x, off_x.to_f32(), at_least_zero(area.width).to_f32(), tile.width.to_f32());
  const AxisTiles ys =
      background_axis_tiles(repeat.y, off_y.to_f32(), at_least_zero(area.height).to_f32(), tile.height.to_f32());
  if (xs.count == 0 || ys.count == 0) return;
  if (!within_tile_limit(xs.count, ys.count)) {
    log_skipped_layer(layer, xs.count, ys.count);
    return;
  }
  const Pt tile_w = Pt::from_f32(xs.tile);
  const Pt tile_h = Pt::from_f32(ys.tile);
  // Only tiles inside the clip, and inside the canvas where no transform has moved the coordinates; a layer that
  // shows nothing here records nothing.
  Rect shown = clip;
  if (canvas.in_own_space()) {
    const Pt right = types::pt_min(shown.x + shown.width, canvas.page_size().width);
    const Pt bottom = types::pt_min(shown.y + shown.height, canvas.page_size().height);
    shown.x = types::pt_max(shown.x, kZero);
    shown.y = types::pt_max(shown.y, kZero);
    shown.width = right - shown.x;
    shown.height = bottom - shown.y;
  }
  const std::vector<Pt> tx = shown_tile_positions(xs, tile_w, area.x, shown.x, shown.x + shown.width);
  if (tx.empty()) return;
  const std::vector<Pt> ty = shown_tile_positions(ys, tile_h, area.y, shown.y, shown.y + shown.height);
  if (ty.empty()) return;

  // The paint as drawn: gradient stops through the box's filter; an image's source shared by every tile.
  std::optional<BackgroundPaint> filtered;
  SharedText image_source;
  if (image) {
    image_source = SharedText(image->source);
  } else {
    filtered = source_paint;
    std::visit(
        [&](auto& p) {
          if constexpr (!std::is_same_v<std::decay_t<decltype(p)>, BackgroundPaint::Image>) {
            for (auto& stop : p.stops) stop.color = box.apply_paint_filter_color(stop.color);
          }
          if constexpr (requires { p.placed; }) {
            for (auto& stop : p.placed) stop.color = box.apply_paint_filter_color(stop.color);
          }
        },
        filtered->value);
  }
  const BackgroundPaint& paint = filtered ? *filtered : source_paint;

  canvas.save_state();
  const Pt r_min = g.radii.smallest();
  if (clip_kind == BackgroundBox::BorderBox && r_min > kZero) {
    rounded_rect_path(canvas, clip.x, clip.y, clip.width, clip.height, r_min);
    canvas.clip_path(false);
  } else {
    canvas.clip_rect(clip.x, clip.y, clip.width, clip.height);
  }
  if (blend != MixBlendMode::Normal) canvas.set_blend_mode(blend);
  const StopFonts fonts{box.font_size, box.root_font_size};
  if (tx.size() * ty.size() >= kMinTilesThroughForm && tx.size() >= 2 && ty.size() >= 2) {
    draw_tiles_through_form(canvas, area, tx, ty, tile_w, tile_h, paint, image_source, fonts);
  } else {
    for (Pt y : ty) {
      for (Pt x : tx) draw_paint(canvas, area.x + x, area.y + y, tile_w, tile_h, paint, image_source, fonts);
    }
  }
  canvas.restore_state();
}

}  // namespace

Rect background_box_rect(BackgroundBox kind, Pt x, Pt y, Pt width, Pt height, const Edges& borders, Pt padding_top,
                         Pt padding_left, Pt content_width, Pt content_height) {
  switch (kind) {
    case BackgroundBox::BorderBox:
      return Rect{x, y, at_least_zero(width), at_least_zero(height)};
    case BackgroundBox::PaddingBox:
      return Rect{x + borders.left, y + borders.top, at_least_zero(width - borders.left - borders.right),
                  at_least_zero(height - borders.top - borders.bottom)};
    case BackgroundBox::ContentBox:
      return Rect{x + borders.left + padding_left, y + borders.top + padding_top, at_least_zero(content_width),
                  at_least_zero(content_height)};
  }
  return Rect{x, y, at_least_zero(width), at_least_zero(height)};
}

AxisTiles background_axis_tiles(BackgroundRepeatMode repeat, float offset, float area, float tile) {
  const float t = std::fmax(tile, kMinTileLength);
  AxisTiles out;
  out.tile = t;
  if (!(area > 0) || !(tile > 0)) return out;
  if (!std::isfinite(offset)) offset = 0;
  auto single = [&] {
    out.count = 1;
    out.first = offset;
    return out;
  };
  switch (repeat) {
    case BackgroundRepeatMode::NoRepeat:
      return single();
    case BackgroundRepeatMode::Repeat: {
      float start = offset;
      if (!(std::fabs(start) <= t * kMaxOffsetWalkTiles)) start = std::fmod(start, t);
      // Step back to the last tile start at or before the area's start.
      while (start > 0) start -= t;
      while (start + t <= 0) start += t;
      uint64_t n = 0;
      for (float p = start; p < area && n < kMaxRepeatPositionsPerAxis; p += t) ++n;
      out.count = n;
      out.first = start;
      out.step = t;
      out.walk = true;
      return out;
    }
    case BackgroundRepeatMode::Space: {
      const float n = std::floor(area / t);
      if (!(n > 1)) return single();
      // The first tile touches the start and the last the end; the offset plays no part.
      out.count = saturating_cast<uint64_t>(n);
      out.step = (area - n * t) / (n - 1.0f) + t;
      return out;
    }
    case BackgroundRepeatMode::Round: {
      const float n = std::fmax(std::round(area / t), 1.0f);
      out.count = saturating_cast<uint64_t>(n);
      out.step = area / n;
      out.tile = area / n;
      return out;
    }
  }
  return out;
}

Pt resolve_background_position_offset(Pt font_size, Pt root_font_size, const LengthSpec& offset, Pt area, Pt tile) {
  // Percentages are of the free space, so the tile's own point lands on the area's point.
  return offset.resolve_width(area - tile, font_size, root_font_size);
}

void draw_background_paint(Canvas& canvas, Pt x, Pt y, Pt width, Pt height, const BackgroundPaint& paint) {
  const auto* image = std::get_if<BackgroundPaint::Image>(&paint.value);
  // A marker's paint knows no font: stops placed in em or rem sit at the start.
  draw_paint(canvas, x, y, width, height, paint, image ? SharedText(image->source) : SharedText(), StopFonts{});
}

void draw_background_color(Canvas& canvas, const ContainerFlowable& box, const BackgroundGeometry& g) {
  if (!box.background_color) return;
  canvas.set_fill_color(box.apply_paint_filter_color(*box.background_color));
  const BackgroundBox clip_kind = box.background_clips.empty() ? BackgroundBox::BorderBox : box.background_clips[0];
  const Rect r = background_box_rect(clip_kind, g.x, g.y, g.width, g.height, g.border, g.padding_top,
                                     g.padding_left, g.content_width, g.content_height);
  bool rounded = false;
  for (Pt v : g.radii.values) rounded = rounded || v > kZero;
  if (clip_kind == BackgroundBox::BorderBox && rounded) {
    rounded_rect_corners_path(canvas, r.x, r.y, r.width, r.height, g.radii);
    canvas.fill();
  } else {
    canvas.draw_rect(r.x, r.y, r.width, r.height);
  }
}

void draw_background_layers(Canvas& canvas, const ContainerFlowable& box, const BackgroundGeometry& g) {
  std::span<const BackgroundPaint> layers = box.background_layers;
  if (layers.empty() && box.background_paint) layers = std::span<const BackgroundPaint>(&*box.background_paint, 1);
  for (size_t i = layers.size(); i-- > 0;) draw_layer(canvas, box, g, i, layers[i]);
}

}  // namespace vellumdex::flowable
