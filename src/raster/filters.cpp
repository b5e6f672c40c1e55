/*
 * Applies paint filters (blur, colour changes, opacity, drop shadows) to pixels, either to what
 * already lies behind a region or to a form painted into its own layer. Both entry points follow
 * one path: take a copy of the pixels, blur it, draw the shadows onto the target, run the colour
 * chain per pixel and write the result. Geometry arrives in command units and is scaled by the
 * device transform, while boxes and masks are in target pixels. The blur is three box filters in a
 * row, and its reach decides how far a layer must extend beyond its shape.
 */
#include "raster/filters.h"

#include <algorithm>
#include <cmath>

#include "core/saturate.h"
#include "raster/clip_mask.h"
#include "raster/command_hooks.h"
#include "raster/paint.h"

namespace vellumdex::raster {
namespace {

constexpr float kEpsilon = 1e-6f;

// NaN has to become a number here, because casting NaN to a byte is undefined.
float clamp255(float v) { return std::isnan(v) ? 0.0f : v < 0 ? 0.0f : v > 255 ? 255.0f : v; }
float clamp01(float v) { return std::isnan(v) ? 0.0f : v < 0 ? 0.0f : v > 1 ? 1.0f : v; }
float non_negative(float v) { return std::isnan(v) || v < 0 ? 0.0f : v; }
uint8_t nearest_byte(float v) { return static_cast<uint8_t>(std::round(clamp255(v))); }

// Whole pixels of an offset, saturating: a huge shadow offset simply lands off the page.
int64_t nearest_offset(float v) {
  const float r = std::round(v);
  // The value stays in 32-bit range but is returned as 64 bits, so adding it to a box edge cannot
  // overflow.
  return saturating_cast<int32_t>(r);
}

void clamp3(float& r, float& g, float& b) {
  r = clamp255(r);
  g = clamp255(g);
  b = clamp255(b);
}

// One box pass of radius r along a line of n samples at `stride` (in floats) apart.
void box_pass(float* data, size_t n, size_t stride, int r, BlurEdges edges, std::vector<float>& line) {
  if (r <= 0 || n == 0) return;
  line.resize(n);
  // Results overwrite data in place while later windows still need the original samples, hence the
  // copy.
  for (size_t i = 0; i < n; ++i) line[i] = data[i * stride];
  auto sample = [&](int64_t i) -> float {
    if (i < 0) return edges == BlurEdges::Extend ? line[0] : 0.0f;
    if (i >= static_cast<int64_t>(n)) return edges == BlurEdges::Extend ? line[n - 1] : 0.0f;
    return line[static_cast<size_t>(i)];
  };
  const float inv = 1.0f / static_cast<float>(2 * r + 1);
  // A running sum over 2r + 1 samples, kept in double to limit drift from the repeated adding and
  // subtracting.
  double sum = 0;
  for (int64_t i = -r; i <= r; ++i) sum += sample(i);
  for (size_t i = 0; i < n; ++i) {
    data[i * stride] = static_cast<float>(sum) * inv;
    // Slides the window by one: the sample entering on the right is added and the one leaving on
    // the left is dropped. With r = 1 and transparent edges, 0, 90, 0 becomes 30, 30, 30.
    sum += sample(static_cast<int64_t>(i) + r + 1) - sample(static_cast<int64_t>(i) - r);
  }
}

// Radii of three box filters whose succession approximates a Gaussian of standard deviation sigma.
std::vector<int> box_radii(float sigma) {
  const int n = 3;
  const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1);
  int wl = static_cast<int>(std::floor(ideal));
  // A box centred on a pixel needs an odd width.
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  // The first m boxes get the narrower width wl, the others wu, which brings the combined variance
  // near sigma squared. For sigma 2 the ideal width is 4.12, so wl = 3, wu = 5 and m = 2, giving
  // radii 1, 1, 2.
  const double m = std::round((12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4));
  std::vector<int> radii;
  for (int i = 0; i < n; ++i) radii.push_back(((i < m ? wl : wu) - 1) / 2);
  return radii;
}

// An 8-bit coverage of the target's size for a path, times the clip; none when nothing is covered.
struct Coverage {
  std::shared_ptr<const ClipMask> mask;
  PixelBox box;  // exactly the non-zero bytes
};

std::optional<Coverage> region_coverage(RasterContext& ctx, const RasterState& state, const PathRecord& region) {
  const Affine device = device_transform(ctx, state);
  if (!device.usable()) return std::nullopt;
  const int w = static_cast<int>(ctx.target->width()), h = static_cast<int>(ctx.target->height());
  auto mask = ClipMask::intersect(state.clip_mask.get(), w, h, CAIRO_FILL_RULE_WINDING, [&](cairo_t* cr) {
    const cairo_matrix_t m = device.to_cairo();
    // Cairo transforms points as they are added, so the matrix is needed only while adding. It
    // goes back to identity because ClipMask::finish reads the path and its extents in user space,
    // which must then equal device pixels.
    cairo_set_matrix(cr, &m);
    RecordedPath(region).add_to(cr);
    cairo_identity_matrix(cr);
  });
  if (!mask || mask->bounds().empty()) return std::nullopt;
  // The exact box of the covered bytes within the mask's conservative bounds.
  PixelBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  // The box starts inverted, so the first covered pixel sets all four edges, and it stays empty if
  // every coverage byte is 0.
  const PixelBox& b = mask->bounds();
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x)
      if (mask->coverage(x, y) > 0) {
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x + 1);
        box.y1 = std::max(box.y1, y + 1);
      }
  if (box.empty()) return std::nullopt;
  return Coverage{std::move(mask), box};
}

// The rectangle (x, y, w, h) in command coordinates, its corners rounded by r (already limited to half a side).
PathRecord rounded_rect(float x, float y, float w, float h, float r) {
  PathRecord p;
  if (r <= 0) {
    p.move_to(x, y);
    p.line_to(x + w, y);
    p.line_to(x + w, y + h);
    p.line_to(x, y + h);
    p.close();
    return p;
  }
  // Each corner is one cubic curve whose control points lie k along the edges from where the
  // corner starts and ends; r = 10 gives k of about 5.52.
  const float k = 0.5522848f * r;
  p.move_to(x + r, y);
  p.line_to(x + w - r, y);
  p.curve_to(x + w - r + k, y, x + w, y + r - k, x + w, y + r);
  p.line_to(x + w, y + h - r);
  p.curve_to(x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h);
  p.line_to(x + r, y + h);
  p.curve_to(x + r - k, y + h, x, y + h - r + k, x, y + h - r);
  p.line_to(x, y + r);
  p.curve_to(x, y + r - k, x + r - k, y, x + r, y);
  p.close();
  return p;
}

// Pixels [x0, x1) x [y0, y1) of the target that hold something; empty when nothing.
PixelBox grow(const PixelBox& b, int margin, uint32_t w, uint32_t h) {
  // Cut at the target: a box starting at 2 with margin 4 starts at 0, not at -2.
  return PixelBox{b.x0 - margin, b.y0 - margin, b.x1 + margin, b.y1 + margin}.intersect(
      PixelBox{0, 0, static_cast<int>(w), static_cast<int>(h)});
}

// A straight-alpha RGBA layer covering `box` of the target, made into a pixmap (premultiplied) and composited
// pixel onto pixel: everything outside the box is transparent, so the rest of the page is left alone.
void composite_straight_layer(RasterContext& ctx, const RasterState& state, const std::vector<uint8_t>& layer,
                              const PixelBox& box) {
  const uint32_t w = static_cast<uint32_t>(box.x1 - box.x0), h = static_cast<uint32_t>(box.y1 - box.y0);
  auto pixmap = Pixmap::create(w, h);
  // If the pixmap cannot be created, the layer is dropped silently.
  if (!pixmap) return;
  pixmap->flush();
  for (uint32_t y = 0; y < h; ++y) {
    uint32_t* row = pixmap->row(y);
    const uint8_t* src = layer.data() + size_t{y} * w * 4;
    for (uint32_t x = 0; x < w; ++x)
      row[x] = pack_premul(premultiply({src[4 * x], src[4 * x + 1], src[4 * x + 2], src[4 * x + 3]}));
  }
  pixmap->mark_dirty();
  draw_pixmap_blended(*ctx.target, *pixmap, 1.0f, Affine::translate(box.x0, box.y0), state.clip_mask.get(),
                      state.blend_mode);
}

// Draws one drop shadow whose shape alpha (0..255 per target pixel, none outside `shape_box`) `shape_alpha`
// gives.
template <typename ShapeAlpha>
void draw_drop_shadow(RasterContext& ctx, const RasterState& state, const FilterDropShadowSpec& shadow,
                      float filter_opacity, const Affine& device, const PixelBox& shape_box,
                      ShapeAlpha&& shape_alpha) {
  // The shadow is first laid down unblurred in a single colour, then blurred and composited. The
  // negated test also turns away a NaN opacity.
  if (!(shadow.opacity > 0)) return;
  const float alpha = clamp01(shadow.opacity * filter_opacity);
  if (alpha <= 0) return;
  const uint32_t w = ctx.target->width(), h = ctx.target->height();
  const uint8_t cr = nearest_byte(clamp01(shadow.color.r) * 255), cg = nearest_byte(clamp01(shadow.color.g) * 255),
                cb = nearest_byte(clamp01(shadow.color.b) * 255);
  const int64_t dx = nearest_offset(shadow.offset_x.to_f32() * static_cast<float>(device.x_scale()));
  const int64_t dy = nearest_offset(shadow.offset_y.to_f32() * static_cast<float>(device.y_scale()));
  // The blur radius serves as sigma itself, once scaled to device pixels: 4 at scale 2 gives 8.
  const float sigma = shadow.blur_radius > Pt::zero()
                          ? non_negative(shadow.blur_radius.to_f32()) * static_cast<float>(device.mean_scale())
                          : 0.0f;
  // The shadow's pixels: the shape moved by the offset, widened by the blur's reach, on the page.
  const int64_t sx0 = shape_box.x0 + dx, sy0 = shape_box.y0 + dy, sx1 = shape_box.x1 + dx, sy1 = shape_box.y1 + dy;
  if (sx1 <= 0 || sy1 <= 0 || sx0 >= int64_t{w} || sy0 >= int64_t{h}) return;
  // A shape spanning 10 to 50 with dx = -20 lands on -10 to 30 and is cut to 0 to 30. With sigma 2
  // the margin is 4, so the layer spans 0 to 34.
  const PixelBox moved{static_cast<int>(std::max<int64_t>(sx0, 0)), static_cast<int>(std::max<int64_t>(sy0, 0)),
                       static_cast<int>(std::min<int64_t>(sx1, w)), static_cast<int>(std::min<int64_t>(sy1, h))};
  const PixelBox box = grow(moved, gaussian_blur_margin(sigma), w, h);
  if (box.empty()) return;
  const uint32_t bw = static_cast<uint32_t>(box.x1 - box.x0), bh = static_cast<uint32_t>(box.y1 - box.y0);
  std::vector<uint8_t> layer(size_t{bw} * bh * 4, 0);
  bool any = false;
  // The backdrop filter's shape_alpha reads rows of the target.
  ctx.target->flush();
  for (int ty = moved.y0; ty < moved.y1; ++ty) {
    // Maps back to the shape's own pixel. `moved` lies within the shifted shape box, so the
    // subtraction cannot go below zero and the unsigned cast cannot wrap.
    const uint32_t y = static_cast<uint32_t>(ty - dy);
    for (int tx = moved.x0; tx < moved.x1; ++tx) {
      const uint32_t x = static_cast<uint32_t>(tx - dx);
      const float a = shape_alpha(x, y);
      if (a <= 0) continue;
      const uint8_t v = nearest_byte(a * alpha);
      uint8_t* px = layer.data() + (static_cast<size_t>(ty - box.y0) * bw + static_cast<size_t>(tx - box.x0)) * 4;
      // Each pixel is visited once and starts at 0, so this holds exactly when v is above 0.
      if (px[3] < v) {
        px[0] = cr;
        px[1] = cg;
        px[2] = cb;
        px[3] = v;
        any = true;
      }
    }
  }
  if (!any) return;
  gaussian_blur_rgba(layer, bw, bh, sigma, BlurEdges::Transparent);
  composite_straight_layer(ctx, state, layer, box);
}

// The box of the pixmap's pixels with some alpha.
PixelBox alpha_bounds(const Pixmap& p) {
  p.flush();
  PixelBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (uint32_t y = 0; y < p.height(); ++y) {
    // Alpha is the top byte of a packed pixel.
    const uint32_t* row = p.row(y);
    for (uint32_t x = 0; x < p.width(); ++x)
      if (row[x] >> 24) {
        box.x0 = std::min(box.x0, static_cast<int>(x));
        box.x1 = std::max(box.x1, static_cast<int>(x) + 1);
        box.y0 = std::min(box.y0, static_cast<int>(y));
        box.y1 = std::max(box.y1, static_cast<int>(y) + 1);
      }
  }
  return box.empty() ? PixelBox{} : box;
}

bool filter_is_neutral(const PaintFilterSpec& f) {
  // A NaN setting fails its comparison and so counts as not neutral. Only the backdrop filter may
  // skip its work on this answer; a filtered form still has content to paint.
  return std::fabs(f.saturate - 1) <= kEpsilon && std::fabs(f.brightness - 1) <= kEpsilon &&
         std::fabs(f.contrast - 1) <= kEpsilon && std::fabs(f.invert) <= kEpsilon && std::fabs(f.sepia) <= kEpsilon &&
         std::fabs(f.hue_rotate) <= kEpsilon && std::fabs(f.opacity - 1) <= kEpsilon &&
         f.blur_radius <= Pt::zero() && f.drop_shadows.empty();
}

}  // namespace

void apply_hue_rotate_rgb(float& r, float& g, float& b, float radians) {
  const float co = std::cos(radians), si = std::sin(radians);
  // All three results are computed before r, g and b are replaced, as each one reads all three.
  // The coefficients of each row add up to 1 for every angle, so greys keep their value.
  const float R = (0.213f + 0.787f * co - 0.213f * si) * r + (0.715f - 0.715f * co - 0.715f * si) * g +
                  (0.072f - 0.072f * co + 0.928f * si) * b;
  const float G = (0.213f - 0.213f * co + 0.143f * si) * r + (0.715f + 0.285f * co + 0.140f * si) * g +
                  (0.072f - 0.072f * co - 0.283f * si) * b;
  const float B = (0.213f - 0.213f * co - 0.787f * si) * r + (0.715f - 0.715f * co + 0.715f * si) * g +
                  (0.072f + 0.928f * co + 0.072f * si) * b;
  r = clamp255(R);
  g = clamp255(G);
  b = clamp255(B);
}

ColorFilterChain::ColorFilterChain(const PaintFilterSpec& f)
    : s_(non_negative(f.saturate)), k_(non_negative(f.contrast)), angle_(f.hue_rotate), i_(clamp01(f.invert)),
      p_(clamp01(f.sepia)), b_(non_negative(f.brightness)) {
  // The flags look at the limited values: a NaN invert has become 0 and is skipped, while a NaN
  // saturate has become 0 and turns the colour grey.
  do_s_ = std::fabs(s_ - 1) > kEpsilon;
  do_k_ = std::fabs(k_ - 1) > kEpsilon;
  do_hue_ = std::fabs(angle_) > kEpsilon;
  do_i_ = i_ > kEpsilon;
  do_p_ = p_ > kEpsilon;
  do_b_ = std::fabs(b_ - 1) > kEpsilon;
}

void ColorFilterChain::apply(float& r, float& g, float& b) const {
  // The order of steps is fixed and matters, because they do not commute and each one clamps.
  // Contrast 2 then brightness 0.5 takes 200 to 255 and then 127.5; the other way round it would
  // end at 72.5.
  if (do_s_) {
    const float s = s_;
    // At s = 0 all three rows become the same weighted sum, a grey; at s = 1 they leave the colour
    // as it is.
    const float R = (0.213f + 0.787f * s) * r + (0.715f - 0.715f * s) * g + (0.072f - 0.072f * s) * b;
    const float G = (0.213f - 0.213f * s) * r + (0.715f + 0.285f * s) * g + (0.072f - 0.072f * s) * b;
    const float B = (0.213f - 0.213f * s) * r + (0.715f - 0.715f * s) * g + (0.072f + 0.928f * s) * b;
    r = R, g = G, b = B;
    clamp3(r, g, b);
  }
  if (do_k_) {
    // Contrast pivots on 127.5, which stays put for every k_.
    r = r * k_ + (1 - k_) * 127.5f;
    g = g * k_ + (1 - k_) * 127.5f;
    b = b * k_ + (1 - k_) * 127.5f;
    clamp3(r, g, b);
  }
  if (do_hue_) apply_hue_rotate_rgb(r, g, b, angle_);
  if (do_i_) {
    // At i_ = 0.5 every channel ends at 127.5.
    r = r * (1 - i_) + (255 - r) * i_;
    g = g * (1 - i_) + (255 - g) * i_;
    b = b * (1 - i_) + (255 - b) * i_;
    clamp3(r, g, b);
  }
  if (do_p_) {
    // Blends the colour with its sepia version by p_. The sepia rows can add up to more than 1, so
    // bright colours overshoot and need the clamp.
    const float R = (1 - p_) * r + p_ * (0.393f * r + 0.769f * g + 0.189f * b);
    const float G = (1 - p_) * g + p_ * (0.349f * r + 0.686f * g + 0.168f * b);
    const float B = (1 - p_) * b + p_ * (0.272f * r + 0.534f * g + 0.131f * b);
    r = R, g = G, b = B;
    clamp3(r, g, b);
  }
  if (do_b_) {
    r *= b_;
    g *= b_;
    b *= b_;
    clamp3(r, g, b);
  }
}

float backdrop_blur_sigma_px(Pt radius, const Affine& transform) {
  if (radius <= Pt::zero()) return 0;
  // fmax returns the other operand for NaN, so a NaN scale gives sigma 0.
  const double scale = std::fmax(transform.mean_scale(), 0.0);
  return static_cast<float>(scale) * non_negative(radius.to_f32());
}

// A blur wider than any page spreads a pixel evenly over it: sigma is capped so huge values stay cheap.
constexpr float kMaxBlurSigma = 4 * 32767.0f;

int gaussian_blur_margin(float sigma) {
  // The threshold must match the one in gaussian_blur_rgba, or layers would be sized for a blur
  // that is not applied, or the reverse.
  if (!(sigma > 0.05f)) return 0;
  int sum = 0;
  // Each pass spreads a pixel by its radius, so the reaches add up: sigma 2 gives 1 + 1 + 2 = 4.
  for (int r : box_radii(std::min(sigma, kMaxBlurSigma))) sum += r;
  return sum;
}

void gaussian_blur_rgba(std::vector<uint8_t>& rgba, uint32_t width, uint32_t height, float sigma, BlurEdges edges) {
  if (!(sigma > 0.05f) || width == 0 || height == 0) return;
  // Sigma is also limited to the longer side, which bounds the first window sum in box_pass: a 300
  // by 100 image with sigma 5000 is blurred with 300.
  const float limit = std::min(static_cast<float>(std::max(width, height)), kMaxBlurSigma);
  const auto radii = box_radii(std::min(sigma, limit));
  // One channel at a time is held as floats, so rounding to bytes happens once, after all passes.
  std::vector<float> plane(size_t{width} * height);
  std::vector<float> line;
  for (int c = 0; c < 4; ++c) {
    for (size_t i = 0; i < plane.size(); ++i) plane[i] = rgba[i * 4 + c];
    for (int r : radii) {
      // Rows use stride 1 and columns stride width, so one routine serves both directions.
      for (uint32_t y = 0; y < height; ++y) box_pass(plane.data() + size_t{y} * width, width, 1, r, edges, line);
      for (uint32_t x = 0; x < width; ++x) box_pass(plane.data() + x, height, width, r, edges, line);
    }
    for (size_t i = 0; i < plane.size(); ++i) rgba[i * 4 + c] = nearest_byte(plane[i]);
  }
}

void apply_backdrop_filter(RasterContext& ctx, const RasterState& state, const canvas::cmd::ApplyBackdropFilter& c) {
  const PaintFilterSpec& f = c.filter;
  if (filter_is_neutral(f)) return;
  const float w = non_negative(c.width.to_f32()), h = non_negative(c.height.to_f32());
  if (!(w > 0) || !(h > 0)) return;
  float r = c.radius.to_f32();
  // Limited to half the shorter side, as rounded_rect requires; an infinite radius ends there too.
  r = std::isnan(r) || r <= 0 ? 0.0f : std::min({r, w / 2, h / 2});
  const auto coverage = region_coverage(ctx, state, rounded_rect(c.x.to_f32(), c.y.to_f32(), w, h, r));
  if (!coverage) return;
  const PixelBox box = coverage->box;
  const uint32_t bw = static_cast<uint32_t>(box.x1 - box.x0), bh = static_cast<uint32_t>(box.y1 - box.y0);
  const float o = clamp01(f.opacity);
  const Affine device = device_transform(ctx, state);

  ctx.target->flush();
  // The copy is taken before any shadow is drawn. The last loop rebuilds covered pixels from it,
  // so shadows stay visible only where the mask is 0.
  std::vector<uint8_t> backdrop(size_t{bw} * bh * 4);
  for (uint32_t y = 0; y < bh; ++y)
    for (uint32_t x = 0; x < bw; ++x) {
      const Straight s = unpremultiply(unpack_premul(ctx.target->row(box.y0 + y)[box.x0 + x]));
      uint8_t* p = backdrop.data() + (size_t{y} * bw + x) * 4;
      p[0] = s.r, p[1] = s.g, p[2] = s.b, p[3] = s.a;
    }
  std::vector<uint8_t> blurred = backdrop;
  // The copy ends at the box, so edge pixels are repeated; zeros from beyond it would darken the
  // rim.
  gaussian_blur_rgba(blurred, bw, bh, backdrop_blur_sigma_px(f.blur_radius, device), BlurEdges::Extend);

  for (const auto& shadow : f.drop_shadows) {
    draw_drop_shadow(ctx, state, shadow, o, device, box, [&](uint32_t x, uint32_t y) -> float {
      const int m = coverage->mask->coverage(static_cast<int>(x), static_cast<int>(y));
      if (m == 0) return 0;
      const int pa = unpack_premul(ctx.target->row(y)[x]).a;
      // The backdrop's alpha is weighted by the mask in whole numbers: 128 and 128 give 64.
      return static_cast<float>((pa * m) / 255);
    });
  }

  const ColorFilterChain chain(f);
  // The shadows may have drawn on the target since the first flush.
  ctx.target->flush();
  for (uint32_t y = 0; y < bh; ++y) {
    uint32_t* row = ctx.target->row(box.y0 + y);
    for (uint32_t x = 0; x < bw; ++x) {
      const int m = coverage->mask->coverage(box.x0 + static_cast<int>(x), box.y0 + static_cast<int>(y));
      if (m == 0) continue;
      const uint8_t* bl = blurred.data() + (size_t{y} * bw + x) * 4;
      const uint8_t* un = backdrop.data() + (size_t{y} * bw + x) * 4;
      float R = bl[0], G = bl[1], B = bl[2];
      chain.apply(R, G, B);
      // Mask coverage and filter opacity together set the share of the filtered colour: with mix
      // 0.25, 100 and a filtered 200 give 125. The write below bypasses draw_pixmap_blended, so
      // the clip has to come in through m.
      const float mix = static_cast<float>(m) / 255.0f * o;
      // Alpha is kept from the unblurred copy; the filter changes only colour.
      const uint8_t A = un[3];
      const Straight out{nearest_byte(un[0] * (1 - mix) + R * mix), nearest_byte(un[1] * (1 - mix) + G * mix),
                         nearest_byte(un[2] * (1 - mix) + B * mix), A};
      row[box.x0 + x] = pack_premul(premultiply(out));
    }
  }
  ctx.target->mark_dirty();
}

Result<void> draw_filtered_form(RasterContext& ctx, const RasterState& state, const canvas::cmd::DrawFilteredForm& c) {
  auto it = ctx.resources->forms.find(c.resource_id);
  // An unknown form id counts as success and draws nothing.
  if (it == ctx.resources->forms.end()) return {};
  const std::shared_ptr<const FormDefinition> form = it->second;
  const float fw = form->width.to_f32(), fh = form->height.to_f32();
  // Maps the form's own size onto the requested one: a form 200 wide drawn at 100 gives 0.5. A
  // form without a size is not scaled.
  const float sx = fw > 0 ? c.width.to_f32() / fw : 1.0f;
  const float sy = fh > 0 ? c.height.to_f32() / fh : 1.0f;
  // Past the layer budget the content is drawn unfiltered, flat: never lost to the cap.
  const LayerLease lease(ctx.resources->layers);
  if (!lease) {
    RasterState flat = state;
    flat.transform = flat.transform * Affine{sx, 0, 0, sy, c.x.to_f32(), c.y.to_f32()};
    return paint_form_commands(ctx, *ctx.target, *form, std::move(flat));
  }
  // The layer has the target's size, so the clip mask and all pixel positions apply to it without
  // an offset.
  auto scratch = Pixmap::create(ctx.target->width(), ctx.target->height());
  if (!scratch) return {};
  RasterState inner = state;
  // The blend mode is applied once, when the finished layer meets the target.
  inner.blend_mode = MixBlendMode::Normal;
  inner.transform = inner.transform * Affine{sx, 0, 0, sy, c.x.to_f32(), c.y.to_f32()};
  // This includes the form's scaling, so blur and shadow offsets shrink with it: blur 4 at half
  // size gives sigma 2 if nothing else scales.
  const Affine device = ctx.base * inner.transform;
  // On failure the target has not been touched yet.
  if (auto r = paint_form_commands(ctx, *scratch, *form, inner); !r) return r;

  const PaintFilterSpec& f = c.filter;
  const float o = clamp01(f.opacity);
  const uint32_t w = scratch->width(), h = scratch->height();
  const PixelBox painted = alpha_bounds(*scratch);
  if (painted.empty()) return {};
  // Shadows go to the target before the content, which therefore lies on top of them.
  for (const auto& shadow : f.drop_shadows) {
    draw_drop_shadow(ctx, state, shadow, o, device, painted, [&](uint32_t x, uint32_t y) -> float {
      return static_cast<float>(unpack_premul(scratch->row(y)[x]).a);
    });
  }

  const float sigma = f.blur_radius > Pt::zero()
                          ? non_negative(f.blur_radius.to_f32()) * static_cast<float>(device.mean_scale())
                          : 0.0f;
  const PixelBox box = grow(painted, gaussian_blur_margin(sigma), w, h);
  const uint32_t bw = static_cast<uint32_t>(box.x1 - box.x0), bh = static_cast<uint32_t>(box.y1 - box.y0);
  std::vector<uint8_t> copy(size_t{bw} * bh * 4);
  for (uint32_t y = 0; y < bh; ++y) {
    const uint32_t* row = scratch->row(box.y0 + y);
    for (uint32_t x = 0; x < bw; ++x) {
      const Premul p = unpack_premul(row[box.x0 + x]);
      uint8_t* q = copy.data() + (size_t{y} * bw + x) * 4;
      q[0] = p.r, q[1] = p.g, q[2] = p.b, q[3] = p.a;
    }
  }
  // The bytes are premultiplied here, so transparent neighbours add no colour of their own.
  gaussian_blur_rgba(copy, bw, bh, sigma, BlurEdges::Transparent);
  auto layer = Pixmap::create(bw, bh);
  if (!layer) return {};
  layer->flush();
  const ColorFilterChain chain(f);
  for (uint32_t y = 0; y < bh; ++y) {
    uint32_t* row = layer->row(y);
    for (uint32_t x = 0; x < bw; ++x) {
      const uint8_t* q = copy.data() + (size_t{y} * bw + x) * 4;
      // With alpha 0 there is no colour to recover.
      if (q[3] == 0) {
        row[x] = 0;
        continue;
      }
      // The colour chain expects straight values: white at alpha 128 is stored as 128 and must
      // enter the chain as 255.
      const Straight s = unpremultiply({q[0], q[1], q[2], q[3]});
      float R = s.r, G = s.g, B = s.b;
      chain.apply(R, G, B);
      // Opacity scales alpha only after the colour steps: 200 at 0.5 gives 100. The shadows
      // already had it applied in draw_drop_shadow.
      const uint8_t A = nearest_byte(q[3] * o);
      row[x] = pack_premul({byte_product(A, nearest_byte(R)), byte_product(A, nearest_byte(G)),
                            byte_product(A, nearest_byte(B)), A});
    }
  }
  layer->mark_dirty();
  draw_pixmap_blended(*ctx.target, *layer, 1.0f, Affine::translate(box.x0, box.y0), state.clip_mask.get(),
                      state.blend_mode);
  return {};
}

}  // namespace vellumdex::raster
