#include "layout/paint/outer_shadow_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/canvas.h"
#include "core/saturate.h"
#include "layout/boxes/container_flowable.h"
#include "layout/paint/rounded_corners.h"

namespace vellumdex::flowable {

namespace cmd = canvas::cmd;

namespace {

const Pt kZero{};
constexpr float kBlurPerBand = 1.5f;
// The spread of the band weights: the Gaussian's sigma as a fraction of the band index range.
constexpr float kBandSigma = 0.38f;

void fill_rect_or_rounded(canvas::Canvas& canvas, const Rect& r, Pt radius) {
  if (radius > kZero) {
    rounded_rect_path(canvas, r.x, r.y, r.width, r.height, radius);
    canvas.push_command(cmd::Fill{});
  } else {
    canvas.push_command(cmd::DrawRect{r.x, r.y, r.width, r.height});
  }
}

void draw_blurred(canvas::Canvas& canvas, const Rect& rect, Pt r, Pt blur, float alpha, Color color) {
  const float blur_f = blur.to_f32();
  uint32_t n = saturating_cast<uint32_t>(std::ceil(std::fmax(blur_f, 0.0f) / kBlurPerBand));
  n = std::clamp(n, kMinOuterShadowBands, kMaxOuterShadowBands);
  std::vector<float> weights(n);
  float sum = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const float u = ((static_cast<float>(i) + 0.5f) / static_cast<float>(n)) / kBandSigma;
    weights[i] = std::exp(-(u * u) / 2.0f);
    sum += weights[i];
  }
  if (!(sum > 0)) sum = 1;
  for (uint32_t j = n; j >= 1; --j) {
    const Pt e = Pt::from_f32((static_cast<float>(j) / static_cast<float>(n)) * blur_f);
    const float a = std::clamp(weights[j - 1] / sum * alpha, 0.0f, 1.0f);
    if (!(a > 0)) continue;
    canvas.push_command(cmd::SetOpacity{a, a});
    canvas.set_fill_color(color);
    const Rect band{rect.x - e, rect.y - e, rect.width + e + e, rect.height + e + e};
    fill_rect_or_rounded(canvas, band, r + e);
  }
  canvas.set_opacity(1, 1);
}

}  // namespace

void draw_outer_box_shadows(canvas::Canvas& canvas, const ContainerFlowable& box, const Rect& b, Pt r_min) {
  const Pt fs = box.font_size;
  const Pt rfs = box.root_font_size;
  for (size_t i = box.box_shadows.size(); i-- > 0;) {
    const BoxShadowSpec& s = box.box_shadows[i];
    if (s.inset) continue;
    const Pt ox = s.offset_x.resolve_width(b.width, fs, rfs);
    const Pt oy = s.offset_y.resolve_height(b.height, fs, rfs);
    const Pt blur = types::pt_max(s.blur.resolve_width(b.width, fs, rfs), kZero);
    const Pt spread = s.spread.resolve_width(b.width, fs, rfs);
    const Rect rect{b.x + ox - spread, b.y + oy - spread, b.width + spread + spread, b.height + spread + spread};
    if (!(rect.width > kZero) || !(rect.height > kZero)) continue;
    const Pt r = types::pt_max(r_min + spread, kZero);
    const Color color = box.apply_paint_filter_color(s.color);
    if (!(blur > kZero)) {
      canvas.set_opacity(s.alpha, s.alpha);
      canvas.set_fill_color(color);
      fill_rect_or_rounded(canvas, rect, r);
      canvas.set_opacity(1, 1);
    } else {
      draw_blurred(canvas, rect, r, blur, s.alpha, color);
    }
  }
}

}  // namespace vellumdex::flowable
