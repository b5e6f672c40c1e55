/*
 * Turns a box's outer shadows into fill commands in two passes. The first resolves each shadow
 * against the border box into a plain record, dropping inset and vanished ones. The second fills
 * each record once when sharp, or as a stack of translucent bands when blurred, inside an even-odd
 * clip unless the background covers the border box. The records must be complete before the clip
 * is built, because its outer rectangle has to reach as far as the widest shadow.
 */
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
  // A blur of 12 pt gives 8 bands; 3 pt would give 2 and is raised to 6, while 60 pt would give 40
  // and is cut to 24.
  n = std::clamp(n, kMinOuterShadowBands, kMaxOuterShadowBands);
  std::vector<float> weights(n);
  float sum = 0;
  for (uint32_t i = 0; i < n; ++i) {
    // Samples the curve at band centres, so index 0, the innermost band, weighs most. Dividing by
    // the sum later makes the band opacities add up to alpha.
    const float u = ((static_cast<float>(i) + 0.5f) / static_cast<float>(n)) / kBandSigma;
    weights[i] = std::exp(-(u * u) / 2.0f);
    sum += weights[i];
  }
  if (!(sum > 0)) sum = 1;
  for (uint32_t j = n; j >= 1; --j) {
    // With 8 bands and 12 pt of blur the first band drawn reaches 12 pt beyond the rectangle and
    // the last 1.5 pt. They overlap, so opacity builds up towards the rectangle.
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

// One outer shadow resolved against the border box.
struct OuterShadow {
  // Offset and spread are already applied; the blur is not, and reaches beyond this on every side.
  Rect rect;
  Pt radius;
  Pt blur;
  float alpha;
  Color color;
};

// The background colour fills the whole border box (it is always opaque): what a shadow paints under the box is
// hidden, so no clip is needed.
bool background_hides_border_box(const ContainerFlowable& box) {
  if (!box.background_color) return false;
  return box.background_clips.empty() || box.background_clips[0] == BackgroundBox::BorderBox;
}

// Clips to the outside of the border box: a rectangle around everything the shadows reach, with the border box
// (its own corners) cut out by the even-odd rule.
void clip_outside_border_box(canvas::Canvas& canvas, const std::vector<OuterShadow>& shadows, const Rect& b,
                             const ResolvedBorderRadii& radii) {
  // Starting from the border box keeps it inside the outer rectangle even when the shadows are
  // smaller or shifted away. Otherwise the even-odd rule would count the parts sticking out as
  // paintable.
  Pt x0 = b.x, y0 = b.y, x1 = b.x + b.width, y1 = b.y + b.height;
  for (const OuterShadow& s : shadows) {
    x0 = types::pt_min(x0, s.rect.x - s.blur);
    y0 = types::pt_min(y0, s.rect.y - s.blur);
    x1 = types::pt_max(x1, s.rect.x + s.rect.width + s.blur);
    y1 = types::pt_max(y1, s.rect.y + s.rect.height + s.blur);
  }
  auto rect_path = [&](Pt x, Pt y, Pt w, Pt h) {
    canvas.push_command(cmd::MoveTo{x, y});
    canvas.push_command(cmd::LineTo{x + w, y});
    canvas.push_command(cmd::LineTo{x + w, y + h});
    canvas.push_command(cmd::LineTo{x, y + h});
    canvas.push_command(cmd::ClosePath{});
  };
  rect_path(x0, y0, x1 - x0, y1 - y0);
  bool rounded = false;
  for (Pt v : radii.values) rounded = rounded || v > kZero;
  if (rounded) {
    rounded_rect_corners_path(canvas, b.x, b.y, b.width, b.height, radii);
  } else {
    rect_path(b.x, b.y, b.width, b.height);
  }
  canvas.clip_path(true);
}

}  // namespace

void draw_outer_box_shadows(canvas::Canvas& canvas, const ContainerFlowable& box, const Rect& b, Pt r_min,
                            const ResolvedBorderRadii& radii) {
  const Pt fs = box.font_size;
  const Pt rfs = box.root_font_size;
  std::vector<OuterShadow> shadows;
  for (size_t i = box.box_shadows.size(); i-- > 0;) {
    const BoxShadowSpec& s = box.box_shadows[i];
    if (s.inset) continue;
    const Pt ox = s.offset_x.resolve_width(b.width, fs, rfs);
    const Pt oy = s.offset_y.resolve_height(b.height, fs, rfs);
    const Pt blur = types::pt_max(s.blur.resolve_width(b.width, fs, rfs), kZero);
    const Pt spread = s.spread.resolve_width(b.width, fs, rfs);
    const Rect rect{b.x + ox - spread, b.y + oy - spread, b.width + spread + spread, b.height + spread + spread};
    // A negative spread can use up the box: a width of 100 with a spread of -60 gives -20, and the
    // shadow is dropped.
    if (!(rect.width > kZero) || !(rect.height > kZero)) continue;
    shadows.push_back(OuterShadow{rect, types::pt_max(r_min + spread, kZero), blur, s.alpha,
                                  box.apply_paint_filter_color(s.color)});
  }
  if (shadows.empty()) return;
  const bool clipped = !background_hides_border_box(box);
  if (clipped) {
    canvas.save_state();
    clip_outside_border_box(canvas, shadows, b, radii);
  }
  for (const OuterShadow& s : shadows) {
    if (!(s.blur > kZero)) {
      canvas.set_opacity(s.alpha, s.alpha);
      canvas.set_fill_color(s.color);
      fill_rect_or_rounded(canvas, s.rect, s.radius);
      // Without the clip no state was saved, so the opacity has to be put back here or later
      // painting would inherit it.
      canvas.set_opacity(1, 1);
    } else {
      draw_blurred(canvas, s.rect, s.radius, s.blur, s.alpha, s.color);
    }
  }
  if (clipped) canvas.restore_state();
}

}  // namespace vellumdex::flowable
