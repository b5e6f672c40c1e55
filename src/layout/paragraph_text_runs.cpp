// Recording a piece of paragraph text in the fonts that can draw it (with font-resolution notes), and the text
// shadows drawn under it.
#include <string>

#include "core/canvas.h"
#include "layout/paragraph.h"
#include "layout/text_decoration.h"
#include "layout/text_font_access.h"
#include "layout/text_font_resolution.h"
#include "layout/text_measure.h"

namespace vellumdex::flowable {
namespace {

namespace cmd = canvas::cmd;

// The command holds its own copy of the text, so the view needs to stay valid only during this
// call.
void draw_string(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s) {
  canvas.push_command(cmd::DrawString{x, y, std::string(s)});
}

// Registered runs with letter or word spacing go character by character, each followed by its spacing except
// the last character of the whole text.
void draw_spaced_runs(canvas::Canvas& canvas, const Paragraph& p, const font::FontRegistry& reg,
                      const FontStack& stack, const std::vector<TextFontRun>& runs, size_t chars_left, Pt x, Pt y) {
  const TextStyle& st = p.style;
  for (const TextFontRun& run : runs) {
    emit_font_resolution_meta(canvas, reg, st.font_name, *run.font_name, *stack.primary);
    canvas.set_font_name(*run.font_name);
    // A font the registry does not know is drawn as one string without spacing. Its characters are
    // still taken off the count, so that the end of the whole text is found correctly in later
    // runs.
    if (!registry_knows(reg, *run.font_name)) {
      draw_string(canvas, x, y, run.text);
      x = x + registry_measure(reg, *run.font_name, st.font_size, run.text);
      const size_t n = char_count(run.text);
      // The count is unsigned, so the subtraction stops at zero instead of wrapping around.
      chars_left = chars_left > n ? chars_left - n : 0;
      continue;
    }
    const std::string_view rt = run.text;
    for_each_char(rt, [&](char32_t c, size_t start, size_t end) {
      const std::string_view ch = rt.substr(start, end - start);
      draw_string(canvas, x, y, ch);
      Pt gap;
      // chars_left still includes the current character, so a value of 1 means the last one, which
      // gets no gap. With letter spacing 1 pt and word spacing 3 pt, "a b" has a gap of 1 pt after
      // "a", 4 pt after the space and none after "b".
      if (chars_left >= 2) {
        gap = (c == U' ' && st.word_spacing != Pt{}) ? st.letter_spacing + st.word_spacing : st.letter_spacing;
      }
      x = x + registry_measure(reg, *run.font_name, st.font_size, ch) + gap;
      if (chars_left > 0) --chars_left;
    });
  }
}

}  // namespace

// Works in stages: soft hyphens are removed, integer tab sizes expanded, and remaining tabs turned
// into advances. Each stage calls this method again with the changed text and returns, so the
// inner method receives text that none of the stages applies to. For the recursion to end, a stage
// must hand back text that does not trigger it again.
void Paragraph::draw_text_with_fallbacks(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s) const {
  if (contains_soft_hyphen(s)) {
    draw_text_with_fallbacks(canvas, x, y, strip_soft_hyphens(s));
    return;
  }
  if (auto expanded = expanded_integer_tabs(style.tab_size, s)) {
    draw_text_with_fallbacks(canvas, x, y, *expanded);
    return;
  }
  if (s.find('\t') != std::string_view::npos) {
    // A tab is a fixed advance, not a tab stop.
    const Pt tab = resolve_tab_advance(style, measure_text_width(" "));
    bool first = true;
    // Splits at the tabs and moves x along. For "a\tb", "a" is drawn at x, x grows by the width of
    // "a" and then by the tab advance, and "b" is drawn there. A leading or doubled tab gives an
    // empty piece, which draws nothing but still gets its tab advance.
    for (size_t pos = 0;;) {
      const size_t end = s.find('\t', pos);
      const std::string_view piece = s.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
      if (!first) x = x + tab;
      first = false;
      if (!piece.empty()) {
        draw_text_with_fallbacks(canvas, x, y, piece);
        x = x + measure_text_width(piece);
      }
      if (end == std::string_view::npos) break;
      pos = end + 1;
    }
    return;
  }
  draw_text_with_fallbacks_inner(canvas, x, y, s);
}

void Paragraph::draw_text_with_fallbacks_inner(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s) const {
  const font::FontRegistry* reg = registry();
  if (!reg) {
    // Without a registry spacing is not drawn (measuring still counts it).
    canvas.set_font_name(*resolve_font_variant_name(nullptr, style.font_name, style.font_weight, style.font_style));
    draw_string(canvas, x, y, s);
    return;
  }
  const auto memo = font_stack();
  // This reference points into the object behind memo, which therefore has to stay alive until the
  // runs are drawn; the primary font name is read from it for each run.
  const FontStack& stack = memo->stack;
  std::vector<TextFontRun> runs;
  if (stack.fallbacks.empty()) {
    // A chain of one font: every character goes to it (characters it lacks stay with the primary), so the
    // split is one run of the whole text.
    if (!s.empty()) runs.push_back(TextFontRun{std::string(s), stack.primary});
  } else {
    runs = registry_split_runs(*reg, stack.primary, stack.fallbacks, s);
  }
  // Spacing needs a position for each character, so this case is handled apart. The count passed
  // on covers the whole text and not one run, which keeps the spacing between the last character
  // of one run and the first of the next.
  if (style.letter_spacing != Pt{} || style.word_spacing != Pt{}) {
    draw_spaced_runs(canvas, *this, *reg, stack, runs, char_count(s), x, y);
    return;
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    const TextFontRun& run = runs[i];
    emit_font_resolution_meta(canvas, *reg, style.font_name, *run.font_name, *stack.primary);
    canvas.set_font_name(*run.font_name);
    draw_string(canvas, x, y, run.text);
    // The last run is not measured, since nothing is placed after it.
    if (i + 1 < runs.size()) x = x + registry_measure(*reg, *run.font_name, style.font_size, run.text);
  }
}

// The percentage part of a calc() length is taken of the font size, just like its em part. Kinds
// without a case of their own, among them any plain percentage, count as zero.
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

void Paragraph::draw_text_shadows_for_line(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s, Pt width) const {
  if (s.empty() || style.text_shadow.empty()) return;
  const Pt fs = style.font_size;
  const Pt rfs = style.root_font_size;
  // The last shadow first, so that the first one ends on top.
  for (auto it = style.text_shadow.rbegin(); it != style.text_shadow.rend(); ++it) {
    const BoxShadowSpec& sh = *it;
    // Written as a negation so that an alpha that is not a number is skipped as well.
    if (!(sh.alpha > 0.001f)) continue;
    const Pt sx = x + text_shadow_length_to_pt(fs, rfs, sh.offset_x);
    const Pt sy = y + text_shadow_length_to_pt(fs, rfs, sh.offset_y);
    const Pt blur = text_shadow_length_to_pt(fs, rfs, sh.blur);
    const float k = sh.alpha < 1.0f ? sh.alpha : 1.0f;
    if (blur > Pt::from_millis(10)) {
      // Nine weighted copies approximate the blur; the weights add up to 1.
      const Pt d = pt_max(blur * 0.45f, Pt::from_millis(500));
      // One centre, four sides and four corners make 0.36 + 0.4 + 0.24 = 1, scaled by the shadow's
      // alpha. At k = 0.5 the centre copy has opacity 0.18.
      const float centre = 0.36f * k, side = 0.1f * k, corner = 0.06f * k;
      draw_text_shadow_sample(canvas, sx, sy, s, centre, width, sh.color);
      draw_text_shadow_sample(canvas, sx + d, sy, s, side, width, sh.color);
      draw_text_shadow_sample(canvas, sx - d, sy, s, side, width, sh.color);
      draw_text_shadow_sample(canvas, sx, sy + d, s, side, width, sh.color);
      draw_text_shadow_sample(canvas, sx, sy - d, s, side, width, sh.color);
      draw_text_shadow_sample(canvas, sx + d, sy + d, s, corner, width, sh.color);
      draw_text_shadow_sample(canvas, sx - d, sy + d, s, corner, width, sh.color);
      draw_text_shadow_sample(canvas, sx + d, sy - d, s, corner, width, sh.color);
      draw_text_shadow_sample(canvas, sx - d, sy - d, s, corner, width, sh.color);
    } else {
      draw_text_shadow_sample(canvas, sx, sy, s, k, width, sh.color);
    }
  }
}

void Paragraph::draw_text_shadow_sample(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s, float alpha,
                                        Pt width, Color color) const {
  // Tested again here because weighting can push a copy below the limit: a shadow with alpha 0.01
  // has corner copies of 0.0006, which are left out.
  if (!(alpha > 0.001f)) return;
  // The saved state confines the shadow's colour and opacity to this copy; without it they would
  // carry over to the next copy and to the text drawn on top.
  canvas.save_state();
  canvas.set_fill_color(color);
  const float a = alpha < 1.0f ? alpha : 1.0f;
  canvas.set_opacity(a, a);
  // Using the same routine as ordinary text gives the shadow the same tabs, spacing and fallback
  // fonts, so its glyphs line up with those of the text.
  draw_text_with_fallbacks(canvas, x, y, s);
  if (style.has_decoration_line()) draw_text_decorations_in_color(canvas, style, color, registry(), x, y, width);
  canvas.restore_state();
}

}  // namespace vellumdex::flowable
