#include "layout/paint/box_shadow_painter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/saturate.h"
#include "core/siphash.h"
#include "layout/boxes/container_flowable.h"
#include "layout/paint/rounded_corners.h"

namespace vellumdex::flowable {

using canvas::Canvas;
using canvas::Command;
using canvas::Document;
namespace cmd = canvas::cmd;

namespace {

const Pt kZero{};
enum { kTop, kRight, kBottom, kLeft };

// One fading band per 1.5 pt of blur, within these bounds.
constexpr float kBlurPerBand = 1.5f;
constexpr uint32_t kMinBlurBands = 6;
constexpr uint32_t kMaxBlurBands = 24;
// The width of the Gaussian fall-off, as a fraction of the blur.
constexpr float kBlurSigma = 0.45f;

Pt clamp_pt(Pt v, Pt lo, Pt hi) { return types::pt_min(types::pt_max(v, lo), hi); }

// One inset shadow as resolved for a box: all its form depends on.
struct InsetShadowPaint {
  Pt width, height, radius, offset_x, offset_y, spread, blur;
  float alpha;
  Color color;
};

// The form's id, from what fixes its content (so equal ids are equal forms, on any page or in any form).
std::string inset_shadow_form_id(const InsetShadowPaint& p) {
  siphash::SipHasher13 h;
  for (Pt v : {p.width, p.height, p.radius, p.offset_x, p.offset_y, p.spread, p.blur}) {
    h.write_u64_le(static_cast<uint64_t>(v.raw()));
  }
  for (float v : {p.alpha, p.color.r, p.color.g, p.color.b}) h.write_u32_le(std::bit_cast<uint32_t>(v));
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h.finish()));
  return std::string("inset-shadow:") + hex;
}

// The shadow clipped to the box, drawn from the box's top-left corner.
std::vector<Command> inset_shadow_form_commands(const InsetShadowPaint& p) {
  Canvas form(Size{p.width, p.height});
  if (p.radius > kZero) {
    rounded_rect_path(form, kZero, kZero, p.width, p.height, p.radius);
    form.clip_path(false);
  } else {
    form.clip_rect(kZero, kZero, p.width, p.height);
  }
  draw_inset_shadow_layers(form, kZero, kZero, p.width, p.height, p.offset_x, p.alpha, p.offset_y, p.spread, p.blur,
                           p.color);
  Document drawn = form.finish();
  if (drawn.pages.empty()) return {};
  return std::move(drawn.pages.front().commands);
}

}  // namespace

void draw_inset_box_shadows(Canvas& canvas, const ContainerFlowable& box, Pt x, Pt y, Pt width, Pt height,
                            const ResolvedBorderRadii& radii) {
  if (box.box_shadows.empty() || !(width > kZero) || !(height > kZero)) return;
  const Pt r_min = radii.smallest();
  for (size_t i = box.box_shadows.size(); i-- > 0;) {
    const BoxShadowSpec& s = box.box_shadows[i];
    if (!s.inset || !(s.alpha > 0)) continue;
    const Pt fs = box.font_size;
    const Pt rfs = box.root_font_size;
    const Pt offset_x = s.offset_x.resolve_width(width, fs, rfs);
    const Pt offset_y = s.offset_y.resolve_height(height, fs, rfs);
    const Pt blur = types::pt_max(s.blur.resolve_width(width, fs, rfs), kZero);
    const Pt spread = types::pt_max(s.spread.resolve_width(width, fs, rfs), kZero);
    draw_clipped_inset_shadow(canvas, x, y, width, height, r_min, offset_x, std::fmin(s.alpha, 1.0f), offset_y, spread,
                              blur, box.apply_paint_filter_color(s.color));
  }
}

void draw_clipped_inset_shadow(Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt radius, Pt offset_x, float alpha,
                               Pt offset_y, Pt spread, Pt blur, Color color) {
  // Drawn through a form defined once per page for its size: a row of thousands of equal cells then holds one
  // drawing command per cell instead of a few dozen.
  const InsetShadowPaint paint{width, height, radius, offset_x, offset_y, spread, blur, alpha, color};
  const std::string id = inset_shadow_form_id(paint);
  if (canvas.note_page_form(id)) {
    canvas.push_command(cmd::DefineForm{id, width, height, inset_shadow_form_commands(paint)});
  }
  canvas.push_command(cmd::DrawForm{x, y, width, height, id});
}

void draw_inset_shadow_layers(Canvas& canvas, Pt x, Pt y, Pt width, Pt height, Pt offset_x, float alpha, Pt offset_y,
                              Pt spread, Pt blur, Color color) {
  // No band reaches beyond the middle of the box.
  const Pt half = types::pt_min(width * 0.5f, height * 0.5f);
  const Pt s = types::pt_max(types::pt_min(spread, half), kZero);
  // A shadow moved down and to the right shows thick bands at the top and left.
  SideInsets bands;
  bands[kTop] = types::pt_min(s + types::pt_max(offset_y, kZero), half);
  bands[kRight] = types::pt_min(s + types::pt_max(-offset_x, kZero), half);
  bands[kBottom] = types::pt_min(s + types::pt_max(-offset_y, kZero), half);
  bands[kLeft] = types::pt_min(s + types::pt_max(offset_x, kZero), half);

  // Without spread only the sides that the offset thickens fade (all four when there is no offset).
  const Pt b = types::pt_max(blur, kZero);
  SideInsets blurs{};
  if (s > kZero || (offset_x == kZero && offset_y == kZero)) {
    blurs = {b, b, b, b};
  } else {
    if (offset_y > kZero) blurs[kTop] = b;
    if (offset_y < kZero) blurs[kBottom] = b;
    if (offset_x > kZero) blurs[kLeft] = b;
    if (offset_x < kZero) blurs[kRight] = b;
  }

  bool any_band = false;
  bool any_blur = false;
  for (int i = 0; i < 4; ++i) {
    any_band = any_band || bands[i] > kZero;
    any_blur = any_blur || blurs[i] > kZero;
  }
  if (!(alpha > 0) || (!any_band && !any_blur)) return;

  canvas.set_fill_color(color);
  if (!(b > kZero) || any_band) {
    canvas.set_opacity(std::fmin(alpha, 1.0f), std::fmin(alpha, 1.0f));
    draw_inset_shadow_sides_band(canvas, x, y, width, height, SideInsets{}, bands);
  }
  if (b > kZero && any_blur) {
    const uint32_t n =
        std::clamp(saturating_cast<uint32_t>(std::ceil(b.to_f32() / kBlurPerBand)), kMinBlurBands, kMaxBlurBands);
    const float nf = static_cast<float>(n);
    // Each band starts where the previous one ended.
    SideInsets inner0 = inset_shadow_sides_lerp(bands, blurs, half, 0.0f / nf);
    for (uint32_t k = 0; k < n; ++k) {
      const SideInsets inner1 = inset_shadow_sides_lerp(bands, blurs, half, static_cast<float>(k + 1) / nf);
      const float u = ((static_cast<float>(k) + 0.5f) / nf) / kBlurSigma;
      const float opacity = std::clamp(alpha * std::exp(-u * u / 2.0f), 0.0f, 1.0f);
      if (opacity > 0) {
        canvas.set_opacity(opacity, opacity);
        draw_inset_shadow_sides_band(canvas, x, y, width, height, inner0, inner1);
      }
      inner0 = inner1;
    }
  }
  canvas.set_opacity(1, 1);
}

SideInsets inset_shadow_sides_lerp(const SideInsets& bands, const SideInsets& blurs, Pt half_extent, float t) {
  SideInsets out;
  for (int i = 0; i < 4; ++i) out[i] = types::pt_min(bands[i] + blurs[i] * t, half_extent);
  return out;
}

void draw_inset_shadow_sides_band(Canvas& canvas, Pt x, Pt y, Pt width, Pt height, const SideInsets& outer_in,
                                  const SideInsets& inner_in) {
  const Pt half = types::pt_min(width * 0.5f, height * 0.5f);
  SideInsets outer, inner;
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    outer[i] = clamp_pt(outer_in[i], kZero, half);
    inner[i] = types::pt_min(types::pt_max(inner_in[i], outer[i]), half);
    any = any || inner[i] - outer[i] > kZero;
  }
  if (!any) return;
  const Pt ox = x + outer[kLeft];
  const Pt oy = y + outer[kTop];
  const Pt ow = width - outer[kLeft] - outer[kRight];
  const Pt ix = x + inner[kLeft];
  const Pt iy = y + inner[kTop];
  const Pt iw = width - inner[kLeft] - inner[kRight];
  const Pt ih = height - inner[kTop] - inner[kBottom];
  auto band = [&](Pt bx, Pt by, Pt bw, Pt bh) {
    if (bw > kZero && bh > kZero) canvas.draw_rect(bx, by, bw, bh);
  };
  // Top and bottom span the outer width, left and right only the inner height: no point is covered twice.
  band(ox, oy, ow, inner[kTop] - outer[kTop]);
  band(ox, iy + ih, ow, inner[kBottom] - outer[kBottom]);
  band(ox, iy, inner[kLeft] - outer[kLeft], ih);
  band(ix + iw, iy, inner[kRight] - outer[kRight], ih);
}

}  // namespace vellumdex::flowable
