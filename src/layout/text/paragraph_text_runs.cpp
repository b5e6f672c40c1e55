// Recording a piece of paragraph text in its style, and the text shadows drawn under it.
#include <string>

#include "core/canvas.h"
#include "layout/text/paragraph.h"
#include "layout/text/text_decoration.h"
#include "layout/text/text_runs.h"

namespace vellumdex::flowable {

void Paragraph::draw_text_with_fallbacks(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s) const {
  draw_text_in_style(canvas, text_style_context(), x, y, s);
}

Pt Paragraph::text_shadow_length_to_pt(Pt font_size, Pt root_font_size, const LengthSpec& length) {
  switch (length.kind()) {
    case LengthKind::Points:
      return length.points();
    case LengthKind::Em:
      return length_term(length.factor(), font_size);
    case LengthKind::Rem:
      return length_term(length.factor(), root_font_size);
    case LengthKind::Calc: {
      const CalcLength& c = length.calc();
      return ((c.points + length_term(c.percent, font_size)) + length_term(c.em, font_size)) +
             length_term(c.rem, root_font_size);
    }
    default:
      return Pt{};
  }
}

void Paragraph::draw_text_shadows_for_line(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s, Pt width,
                                           const TextStyleContext* drawn_as) const {
  if (s.empty() || style.text_shadow.empty()) return;
  const Pt fs = style.font_size;
  const Pt rfs = style.root_font_size;
  // Each blurred shadow draws nine copies of the line. A long list of them would draw the line hundreds of times
  // over, past what a page's readers take (every copy's glyphs are drawn one by one): past this many copies a
  // line draws each shadow once, sharp.
  constexpr size_t kMaxTextShadowCopiesPerLine = 64;
  size_t copies = 0;
  for (const BoxShadowSpec& sh : style.text_shadow)
    copies += text_shadow_length_to_pt(fs, rfs, sh.blur) > Pt::from_millis(10) ? 9 : 1;
  const bool blurred = copies <= kMaxTextShadowCopiesPerLine;
  // The copies are painting, not text: marked so that text extraction reads each word once, from the text itself.
  canvas.push_command(canvas::cmd::BeginArtifact{std::nullopt, false, false, true});
  // The last shadow first, so that the first one ends on top.
  for (auto it = style.text_shadow.rbegin(); it != style.text_shadow.rend(); ++it) {
    const BoxShadowSpec& sh = *it;
    if (!(sh.alpha > 0.001f)) continue;
    const Pt sx = x + text_shadow_length_to_pt(fs, rfs, sh.offset_x);
    const Pt sy = y + text_shadow_length_to_pt(fs, rfs, sh.offset_y);
    const Pt blur = text_shadow_length_to_pt(fs, rfs, sh.blur);
    const float k = sh.alpha < 1.0f ? sh.alpha : 1.0f;
    if (blurred && blur > Pt::from_millis(10)) {
      // Nine weighted copies approximate the blur; the weights add up to 1.
      const Pt d = pt_max(blur * 0.45f, Pt::from_millis(500));
      const float centre = 0.36f * k, side = 0.1f * k, corner = 0.06f * k;
      draw_text_shadow_sample(canvas, sx, sy, s, centre, width, sh.color, drawn_as);
      draw_text_shadow_sample(canvas, sx + d, sy, s, side, width, sh.color, drawn_as);
      draw_text_shadow_sample(canvas, sx - d, sy, s, side, width, sh.color, drawn_as);
      draw_text_shadow_sample(canvas, sx, sy + d, s, side, width, sh.color, drawn_as);
      draw_text_shadow_sample(canvas, sx, sy - d, s, side, width, sh.color, drawn_as);
      draw_text_shadow_sample(canvas, sx + d, sy + d, s, corner, width, sh.color, drawn_as);
      draw_text_shadow_sample(canvas, sx - d, sy + d, s, corner, width, sh.color, drawn_as);
      draw_text_shadow_sample(canvas, sx + d, sy - d, s, corner, width, sh.color, drawn_as);
      draw_text_shadow_sample(canvas, sx - d, sy - d, s, corner, width, sh.color, drawn_as);
    } else {
      draw_text_shadow_sample(canvas, sx, sy, s, k, width, sh.color, drawn_as);
    }
  }
  canvas.push_command(canvas::cmd::EndMarkedContent{});
}

void Paragraph::draw_text_shadow_sample(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s, float alpha,
                                        Pt width, Color color, const TextStyleContext* drawn_as) const {
  if (!(alpha > 0.001f)) return;
  canvas.save_state();
  canvas.set_fill_color(color);
  const float a = alpha < 1.0f ? alpha : 1.0f;
  canvas.set_opacity(a, a);
  if (drawn_as != nullptr) {
    draw_text_in_style(canvas, *drawn_as, x, y, s);
  } else {
    draw_text_with_fallbacks(canvas, x, y, s);
  }
  if (style.has_decoration_line()) draw_text_decorations_in_color(canvas, style, color, registry(), x, y, width);
  canvas.restore_state();
}

}  // namespace vellumdex::flowable
