/*
 * Turns paths, colours, stroke settings and images into pixels on a Pixmap through Cairo. A fill,
 * stroke or pixmap draw hands a drawing callback to paint_blended, which picks the operator and
 * the way to clip, then runs the callback on a fresh context. The callback must set the transform
 * first, because a path source reads the context's matrix, adds its points in device space and
 * puts the matrix back. PlusDarker has no Cairo operator, so it is drawn on a scratch pixmap and
 * merged by direct pixel access. Code that touches pixel words directly brackets the work with
 * flush and mark_dirty.
 */
#include "raster/paint.h"

#include <algorithm>
#include <cmath>

#include "core/image_rgba.h"
#include "raster/raster_limits.h"

namespace vellumdex::raster {
namespace {

// NaN fails both comparisons and comes back unchanged, so callers test for it first.
float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// The rasterizer keeps coordinates in 24.8 fixed point: device coordinates are held well inside that range so a
// huge coordinate draws far off the page instead of wrapping around onto it.
constexpr double kMaxDeviceCoordinate = 4.0e6;

// NaN is tested first because std::clamp would pass it through. A 24.8 number reaches about
// 8388608, so the bound of 4000000 leaves room to spare, and an infinite coordinate ends at the
// bound.
double clamp_device(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
}

// Adds (x, y) transformed by the context's matrix, clamped, to the path (the matrix is identity meanwhile).
struct DevicePoints {
  // The context's matrix as it was before being set to identity; the path sources also restore it
  // from here.
  cairo_matrix_t m;
  void map(float x, float y, double& dx, double& dy) const {
    dx = x;
    dy = y;
    cairo_matrix_transform_point(&m, &dx, &dy);
    dx = clamp_device(dx);
    dy = clamp_device(dy);
  }
};

bool finite_pts(const float* p, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(p[i])) return false;
  return true;
}

// Runs `draw` onto the target with the operator `op`, through the clip mask when there is one. The mask is the
// rasterizer's own A8 coverage: the drawing goes into a group limited to the mask's box, which is then painted
// through the mask.
template <typename Draw>
void paint_direct(Pixmap& target, const ClipMask* clip, cairo_operator_t op, Draw&& draw) {
  // A new context starts with the identity matrix, so the clip boxes below are in target pixels.
  cairo_t* cr = cairo_create(target.surface());
  if (!clip) {
    cairo_set_operator(cr, op);
    draw(cr);
  } else if (const auto& r = clip->rect()) {
    // A rectangular clip needs no mask: Cairo clips to it directly, and the operator acts straight
    // on the target.
    cairo_rectangle(cr, r->x0, r->y0, r->x1 - r->x0, r->y1 - r->y0);
    cairo_clip(cr);
    cairo_set_operator(cr, op);
    draw(cr);
  } else {
    const PixelBox& b = clip->bounds();
    cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    cairo_clip(cr);
    // The group starts transparent, so the drawing is collected in it with plain source-over. The
    // blend operator has to wait until the group meets the target, since inside the group it would
    // have no backdrop to blend with.
    cairo_push_group(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    draw(cr);
    // Popping also restores the state saved by the push, so a matrix set by `draw` is gone and the
    // mask below lines up with the target's pixels at 0, 0.
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, op);
    cairo_mask_surface(cr, clip->surface(), 0, 0);
  }
  cairo_destroy(cr);
}

template <typename Draw>
void paint_blended(Pixmap& target, const ClipMask* clip, MixBlendMode blend, Draw&& draw) {
  if (clip && clip->bounds().empty()) return;
  if (blend == MixBlendMode::PlusDarker) {
    // The scratch has the target's full size because composite_plus_darker pairs pixels by
    // position and ignores differing sizes. The clip is applied while drawing on the scratch, so
    // the merge needs none: pixels outside it stay transparent and are passed over.
    auto scratch = Pixmap::create(target.width(), target.height());
    if (!scratch) return;
    paint_direct(*scratch, clip, CAIRO_OPERATOR_OVER, draw);
    composite_plus_darker(target, *scratch);
    return;
  }
  paint_direct(target, clip, blend_operator(blend), draw);
}

// Whether dashing the context's current path (device space) makes at most kMaxDashSegments pieces.
bool dash_count_acceptable(cairo_t* cr, const StrokeStyle& stroke, const Affine& transform) {
  double period = 0;
  for (double d : stroke.dash) period += d;
  // The period's shortest length on the page, in pixels.
  const double longest = std::max(transform.x_scale(), transform.y_scale());
  // The determinant is the area scale, so dividing it by the larger axis scale leaves the smaller:
  // axes scaled by 3 and 2 give 6 / 3 = 2. Taking the smaller scale overestimates the piece count
  // rather than underestimating it.
  const double shortest = longest > 0 ? std::fabs(transform.determinant()) / longest : 0;
  const double period_px = period * shortest;
  // Written as a negation so that NaN is refused along with zero; the division below then has a
  // positive divisor.
  if (!(period_px > 0)) return false;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_identity_matrix(cr);
  // Cairo returns path points in user space, so under the identity matrix they are pixels.
  // Flattening turns curves into lines, which leaves only straight pieces to measure.
  cairo_path_t* flat = cairo_copy_path_flat(cr);
  cairo_set_matrix(cr, &m);
  double length = 0, x = 0, y = 0;
  // A header's length counts the header itself and its points, so it is the step to the next
  // element.
  for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
    const cairo_path_data_t& h = flat->data[i];
    if (h.header.type == CAIRO_PATH_MOVE_TO || h.header.type == CAIRO_PATH_LINE_TO) {
      const double nx = flat->data[i + 1].point.x, ny = flat->data[i + 1].point.y;
      if (h.header.type == CAIRO_PATH_LINE_TO) length += std::hypot(nx - x, ny - y);
      x = nx;
      y = ny;
    }
  }
  cairo_path_destroy(flat);
  // Pieces are periods times entries: 600 pixels of path with a 6 pixel period and 2 entries make
  // 100 * 2 = 200.
  return length / period_px * static_cast<double>(stroke.dash.size()) <= kMaxDashSegments;
}

void set_matrix(cairo_t* cr, const Affine& t) {
  const cairo_matrix_t m = t.to_cairo();
  cairo_set_matrix(cr, &m);
}

}  // namespace

// Moves and closes alone do not count, so a path made only of them is reported as having nothing
// to draw.
bool PathRecord::has_drawable_segment() const {
  for (const auto& s : segments)
    if (s.op == Op::Line || s.op == Op::Curve) return true;
  return false;
}

bool RecordedPath::add_to(cairo_t* cr) const {
  if (!path_.has_drawable_segment()) return false;
  DevicePoints dp;
  cairo_get_matrix(cr, &dp.m);
  // Points are mapped and clamped by hand, so Cairo must not transform them a second time. The
  // caller has to set its transform before calling, as that is the matrix captured above.
  cairo_identity_matrix(cr);
  double x, y, x1, y1, x2, y2;
  bool started = false;
  for (const auto& s : path_.segments) {
    switch (s.op) {
      case PathRecord::Op::Move:
        // A segment with a non-finite number is dropped alone: `break` leaves the switch, and the
        // loop goes on with the next segment.
        if (!finite_pts(s.pts, 2)) break;
        dp.map(s.pts[0], s.pts[1], x, y);
        cairo_move_to(cr, x, y);
        started = true;
        break;
      case PathRecord::Op::Line:
        if (!finite_pts(s.pts, 2)) break;
        dp.map(s.pts[0], s.pts[1], x, y);
        // A segment without a start begins where it is drawn to.
        if (!started) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
        started = true;
        break;
      case PathRecord::Op::Curve:
        if (!finite_pts(s.pts, 6)) break;
        dp.map(s.pts[0], s.pts[1], x1, y1);
        dp.map(s.pts[2], s.pts[3], x2, y2);
        dp.map(s.pts[4], s.pts[5], x, y);
        // A curve without a start begins at its first control point.
        if (!started) cairo_move_to(cr, x1, y1);
        cairo_curve_to(cr, x1, y1, x2, y2, x, y);
        started = true;
        break;
      case PathRecord::Op::Close:
        // A close before any point is ignored. After a close Cairo's current point is the
        // subpath's start, so `started` stays true and a following line runs from there.
        if (started) cairo_close_path(cr);
        break;
    }
  }
  // Cairo has already stored the path in device space, so restoring the matrix does not move it;
  // it only governs what is set afterwards, such as the source and the line width.
  cairo_set_matrix(cr, &dp.m);
  return true;
}

bool RectPath::add_to(cairo_t* cr) const {
  if (!std::isfinite(x_) || !std::isfinite(y_) || !std::isfinite(w_) || !std::isfinite(h_)) return false;
  DevicePoints dp;
  cairo_get_matrix(cr, &dp.m);
  cairo_identity_matrix(cr);
  // The corners run around the rectangle from (x, y), and each is mapped separately, so a rotated
  // or skewed transform gives a proper quadrilateral. A negative width or height only reverses the
  // direction.
  const float xs[4] = {float(x_), float(x_ + w_), float(x_ + w_), float(x_)};
  const float ys[4] = {float(y_), float(y_), float(y_ + h_), float(y_ + h_)};
  for (int i = 0; i < 4; ++i) {
    double x, y;
    dp.map(xs[i], ys[i], x, y);
    if (i == 0) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  cairo_set_matrix(cr, &dp.m);
  return true;
}

SolidPaint fill_paint(const Color& color, float opacity) {
  // NaN would slip through clamp01, so it is caught here; infinities are simply clamped to 0 or 1.
  if (std::isnan(color.r) || std::isnan(color.g) || std::isnan(color.b) || std::isnan(opacity)) return {0, 0, 0, 1};
  return {clamp01(color.r), clamp01(color.g), clamp01(color.b), clamp01(opacity)};
}

// Converts the state's line settings into values Cairo accepts. Negative or NaN widths and miter
// limits become 0, and a width of 0 is later drawn as a one pixel line by stroke_path_blended.
StrokeStyle build_stroke(const RasterState& state) {
  StrokeStyle s;
  auto non_negative = [](float v) { return std::isnan(v) || v < 0 ? 0.0f : v; };
  s.width = non_negative(state.line_width.to_f32());
  s.miter_limit = non_negative(state.miter_limit.to_f32());
  // Cap and join codes other than 1 and 2 fall back to butt and miter.
  s.cap = state.line_cap == 1 ? CAIRO_LINE_CAP_ROUND : state.line_cap == 2 ? CAIRO_LINE_CAP_SQUARE
                                                                           : CAIRO_LINE_CAP_BUTT;
  s.join = state.line_join == 1 ? CAIRO_LINE_JOIN_ROUND : state.line_join == 2 ? CAIRO_LINE_JOIN_BEVEL
                                                                               : CAIRO_LINE_JOIN_MITER;
  if (!state.dash_pattern.empty()) {
    std::vector<double> dash;
    double sum = 0;
    for (Pt p : state.dash_pattern) {
      // Dash lengths count by magnitude, and a non-finite one counts as 0, so the sum cannot be
      // lowered by a negative entry.
      float v = std::fabs(p.to_f32());
      if (!std::isfinite(v)) v = 0;
      dash.push_back(v);
      sum += v;
    }
    if (dash.size() % 2 == 1) dash.insert(dash.end(), dash.begin(), dash.end());
    const float offset = state.dash_phase.to_f32();
    // The rasterizer refuses an all-zero pattern: the stroke is solid then.
    if (sum > 0 && std::isfinite(sum) && std::isfinite(offset)) {
      s.dash = std::move(dash);
      s.dash_offset = offset;
    }
  }
  return s;
}

std::vector<GradientStop> shading_stops(const std::vector<types::ShadingStop>& stops, float opacity) {
  // An opacity that is not a number means opaque here, whereas draw_pixmap_blended treats it as
  // invisible.
  const float alpha = std::isnan(opacity) ? 1.0f : clamp01(opacity);
  std::vector<GradientStop> out;
  if (stops.empty()) {
    // Without stops the gradient is black from end to end, at the given opacity.
    out.push_back({0, {0, 0, 0, alpha}});
    out.push_back({1, {0, 0, 0, alpha}});
    return out;
  }
  for (const auto& s : stops) {
    // Offsets are clamped into 0..1 but not sorted; the stops keep the order they came in.
    const float offset = std::isnan(s.offset) ? 0.0f : clamp01(s.offset);
    out.push_back({offset, fill_paint(s.color, alpha)});
  }
  return out;
}

cairo_operator_t blend_operator(MixBlendMode mode) {
  switch (mode) {
    case MixBlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case MixBlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case MixBlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case MixBlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case MixBlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
    case MixBlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
    case MixBlendMode::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case MixBlendMode::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case MixBlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case MixBlendMode::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case MixBlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
    case MixBlendMode::Exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case MixBlendMode::Hue: return CAIRO_OPERATOR_HSL_HUE;
    case MixBlendMode::Saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case MixBlendMode::Color: return CAIRO_OPERATOR_HSL_COLOR;
    case MixBlendMode::Luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case MixBlendMode::PlusLighter: return CAIRO_OPERATOR_ADD;
    case MixBlendMode::PlusDarker: return CAIRO_OPERATOR_OVER;
  }
  // Reached only by a value outside the enumerators, which is drawn as Normal.
  return CAIRO_OPERATOR_OVER;
}

void fill_path_blended(Pixmap& target, const PathSource& path, const SolidPaint& paint, cairo_pattern_t* pattern,
                       cairo_fill_rule_t rule, const Affine& transform, const ClipMask* clip, MixBlendMode blend) {
  if (!transform.usable()) return;
  paint_blended(target, clip, blend, [&](cairo_t* cr) {
    // The transform goes in before add_to, which reads it from the context.
    set_matrix(cr, transform);
    if (!path.add_to(cr)) return;
    // Cairo fixes a pattern to the matrix in force when the source is set. Since add_to has
    // restored the transform, the gradient lies in the path's own space.
    if (pattern) cairo_set_source(cr, pattern);
    else cairo_set_source_rgba(cr, paint.r, paint.g, paint.b, paint.a);
    cairo_set_fill_rule(cr, rule);
    cairo_fill(cr);
  });
}

void stroke_path_blended(Pixmap& target, const PathSource& path, const SolidPaint& paint, const StrokeStyle& stroke,
                         const Affine& transform, const ClipMask* clip, MixBlendMode blend) {
  if (!transform.usable()) return;
  paint_blended(target, clip, blend, [&](cairo_t* cr) {
    set_matrix(cr, transform);
    if (!path.add_to(cr)) return;
    cairo_set_source_rgba(cr, paint.r, paint.g, paint.b, paint.a);
    cairo_set_line_cap(cr, stroke.cap);
    cairo_set_line_join(cr, stroke.join);
    // A miter is never shorter than the line is wide, so limits below 1 are raised to 1.
    cairo_set_miter_limit(cr, std::max(stroke.miter_limit, 1.0f));
    if (stroke.width > 0) {
      // The width is in command units and is scaled by the transform, so uneven scaling gives a
      // pen of uneven thickness.
      cairo_set_line_width(cr, stroke.width);
      if (!stroke.dash.empty() && dash_count_acceptable(cr, stroke, transform))
        cairo_set_dash(cr, stroke.dash.data(), static_cast<int>(stroke.dash.size()), stroke.dash_offset);
    } else {
      // A zero width draws the thinnest line the device can show, one pixel, as PDF viewers draw "0 w".
      cairo_identity_matrix(cr);
      // The path is already in device space, so the identity matrix affects only the pen, making
      // 1.0 one pixel. The dash pattern is not applied on this branch.
      cairo_set_line_width(cr, 1.0);
    }
    cairo_stroke(cr);
  });
}

void draw_pixmap_blended(Pixmap& target, const Pixmap& source, float opacity, const Affine& transform,
                         const ClipMask* clip, MixBlendMode blend) {
  if (!transform.usable() || !source.valid()) return;
  const float alpha = std::isnan(opacity) ? 0.0f : clamp01(opacity);
  if (alpha <= 0) return;
  source.flush();
  paint_blended(target, clip, blend, [&](cairo_t* cr) {
    set_matrix(cr, transform);
    // Set under the transform, so the image's pixel grid follows it.
    cairo_set_source_surface(cr, source.surface(), 0, 0);
    cairo_pattern_t* p = cairo_get_source(cr);
    cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
    // Padding keeps the image's edge pixels sharp up to the placement rectangle.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, source.width(), source.height());
    if (alpha >= 1) {
      cairo_fill(cr);
    } else {
      // cairo_fill takes no alpha, so the rectangle becomes a clip for a paint that does. Without
      // that clip the padded edge pixels would spread over the rest of the target.
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, alpha);
    }
  });
}

void composite_plus_darker(Pixmap& destination, const Pixmap& source) {
  if (destination.width() != source.width() || destination.height() != source.height()) return;
  destination.flush();
  source.flush();
  auto to_byte = [](float v) {
    const float r = std::round(v * 255.0f);
    return static_cast<uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
  };
  for (uint32_t y = 0; y < destination.height(); ++y) {
    uint32_t* d = destination.row(y);
    const uint32_t* s = source.row(y);
    for (uint32_t x = 0; x < destination.width(); ++x) {
      const Premul sp = unpack_premul(s[x]);
      // A fully transparent source pixel leaves the destination word untouched.
      if (sp.a == 0) continue;
      const Premul dp = unpack_premul(d[x]);
      const float sa = sp.a / 255.0f, da = dp.a / 255.0f;
      // The usual source-over alpha: two halves give 0.5 * 0.5 + 0.5 = 0.75.
      const float ra = std::clamp((1 - sa) * da + sa, 0.0f, 1.0f);
      auto channel = [&](uint8_t sc, uint8_t dc) {
        // Adds the two premultiplied colours less their alphas, plus the result's alpha. With both
        // opaque, 200 and 100 give 200 - 255 + 100 - 255 + 255 = 45. Over a transparent
        // destination the source colour comes out unchanged.
        const float v = (sc / 255.0f - sa) + (dc / 255.0f - da) + ra;
        // The upper bound `ra` keeps the premultiplied rule that no channel exceeds its alpha.
        return to_byte(std::clamp(std::clamp(v, 0.0f, ra), 0.0f, 1.0f));
      };
      d[x] = pack_premul({channel(sp.r, dp.r), channel(sp.g, dp.g), channel(sp.b, dp.b), to_byte(ra)});
    }
  }
  destination.mark_dirty();
}

std::optional<Pixmap> decode_image_to_pixmap(std::string_view bytes, std::optional<std::string_view> hint) {
  std::optional<image_rgba::RgbaFormat> format;
  if (hint) {
    if (hint->find("png") != std::string_view::npos) format = image_rgba::RgbaFormat::Png;
    else if (hint->find("jpeg") != std::string_view::npos || hint->find("jpg") != std::string_view::npos)
      format = image_rgba::RgbaFormat::Jpeg;
  }
  // Decoded straight into the pixmap's rows and premultiplied in place: a large image is held once.
  std::optional<Pixmap> pixmap;
  const bool ok = image_rgba::decode_rgba_into(bytes, format, [&pixmap](uint32_t w, uint32_t h) {
    // The pixmap can only be made once the decoder reports the size. If its limits refuse that
    // size, an empty buffer is returned and the check after decoding yields none.
    pixmap = Pixmap::create(w, h);
    if (!pixmap) return image_rgba::RowBuffer{};
    pixmap->flush();
    return image_rgba::RowBuffer{reinterpret_cast<unsigned char*>(pixmap->row(0)),
                                 static_cast<size_t>(pixmap->stride())};
  });
  if (!ok || !pixmap) return std::nullopt;
  for (uint32_t y = 0; y < pixmap->height(); ++y) {
    uint32_t* row = pixmap->row(y);
    const auto* bytes_of_row = reinterpret_cast<const uint8_t*>(row);
    for (uint32_t x = 0; x < pixmap->width(); ++x) {
      // These bytes are the same memory as row[x], in R, G, B, A order until the pixel is packed.
      // All four must be read before the store below overwrites them.
      const uint8_t* p = bytes_of_row + size_t{x} * 4;
      const uint32_t a = p[3];
      auto premul = [a](uint32_t c) {
        // Divides by 255 with rounding, using shifts only: 200 at alpha 128 is 25600, then (25600
        // + 100 + 127) >> 8 = 100. At alpha 255 a channel of 255 stays 255.
        const uint32_t v = c * a;
        return static_cast<uint8_t>((v + ((v + 127) >> 8) + 127) >> 8);
      };
      const Premul premultiplied{premul(p[0]), premul(p[1]), premul(p[2]), static_cast<uint8_t>(a)};
      row[x] = pack_premul(premultiplied);
    }
  }
  pixmap->mark_dirty();
  return pixmap;
}

// Takes a place if one is free, otherwise counts the refusal for the diagnostics. Only a
// successful call may be paired with release(), because the live count is unsigned and would wrap
// below zero; LayerLease keeps that pairing.
bool LayerBudget::acquire() {
  if (live_ >= kMaxLiveLayers) {
    ++skipped_;
    return false;
  }
  ++live_;
  return true;
}

}  // namespace vellumdex::raster
