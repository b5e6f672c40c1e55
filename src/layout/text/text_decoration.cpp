/*
 * Turns a style's underline, overline and line-through into stroke commands on a canvas. Heights
 * and thicknesses start as shares of the font size; font metrics, the "under" position, an
 * explicit thickness and the underline offset then adjust them in that order, so the order decides
 * which one wins. Each requested line is then stroked in the style's mode. Heights grow down the
 * page, so a distance above the baseline is subtracted.
 */
#include "layout/text/text_decoration.h"

#include <vector>

#include "core/canvas.h"
#include "layout/text/text_font_access.h"
#include "layout/text/text_font_resolution.h"

namespace vellumdex::flowable {
namespace {

namespace cmd = canvas::cmd;
using flowable::TextDecorationStyleMode;

constexpr uint8_t kCapButt = 0;
constexpr uint8_t kCapRound = 1;

// A wavy line over an absurd width (a page is at most a few thousand points wide) would otherwise record
// millions of curves; past this many half-waves (at least 196,608 pt of line) the wave stops.
constexpr uint32_t kMaxWavySegments = 65'536;

// One straight stroke at height h: cap, dash (always recorded), width, path, stroke.
void stroke_line(canvas::Canvas& canvas, uint8_t cap, std::vector<Pt> dash, Pt x, Pt h, Pt width, Pt line_width) {
  canvas.set_line_cap(cap);
  // An empty dash array gives an unbroken line and replaces the pattern in force before.
  canvas.push_command(cmd::SetDash{std::move(dash), Pt{}});
  canvas.set_line_width(line_width);
  canvas.push_command(cmd::MoveTo{x, h});
  canvas.push_command(cmd::LineTo{x + width, h});
  canvas.push_command(cmd::Stroke{});
}

// Builds one path of curves, each half a wavelength long, that bulge above and below y in turn.
// With t = 2 the amplitude is 2.5 and the half-wave 6; both control points sit at mid-segment, so
// the curve itself peaks at three quarters of the amplitude, 1.875 from y.
void stroke_wavy(canvas::Canvas& canvas, Pt x, Pt y, Pt width, Pt t, Pt line_width) {
  canvas.set_line_cap(kCapButt);
  canvas.push_command(cmd::SetDash{{}, Pt{}});
  canvas.set_line_width(line_width);
  const Pt amplitude = pt_max(t * 1.25f, Pt::new_pt(1));
  // The 6 pt minimum makes a full half-wave at least 3 pt long, which the length stated for
  // kMaxWavySegments relies on.
  const Pt wavelength = pt_max(t * 6.0f, Pt::new_pt(6));
  const Pt half = wavelength * 0.5f;
  const Pt quarter = half * 0.5f;
  canvas.push_command(cmd::MoveTo{x, y});
  Pt done;
  bool up = true;
  for (uint32_t segments = 0; done < width && segments < kMaxWavySegments; ++segments) {
    // The last segment takes only what is left, so the wave ends at the width: 20 pt in half-waves
    // of 6 gives 6, 6, 6 and 2.
    const Pt seg = pt_min(half, width - done);
    const Pt x0 = x + done;
    const Pt x1 = x0 + seg;
    const Pt peak = up ? y - amplitude : y + amplitude;
    const Pt ctl = pt_min(quarter, seg);
    canvas.push_command(cmd::CurveTo{x0 + ctl, peak, x1 - ctl, peak, x1, y});
    done = done + seg;
    up = !up;
  }
  canvas.push_command(cmd::Stroke{});
}

// A thickness or offset length: points, percent of the font size, em, rem, calc; none for other kinds.
std::optional<Pt> decoration_length(const LengthSpec& l, Pt font_size, Pt root_font_size) {
  switch (l.kind()) {
    case LengthKind::Points:
      return l.points();
    case LengthKind::Percent:
    case LengthKind::Em:
      return length_term(l.factor(), font_size);
    case LengthKind::Rem:
      return length_term(l.factor(), root_font_size);
    case LengthKind::Calc: {
      const CalcLength& c = l.calc();
      return ((c.points + length_term(c.percent, font_size)) + length_term(c.em, font_size)) +
             length_term(c.rem, root_font_size);
    }
    default:
      // No value tells the caller to keep the thickness or position it already has.
      return std::nullopt;
  }
}

}  // namespace

void draw_styled_text_decoration_line(canvas::Canvas& canvas, TextDecorationStyleMode mode, Pt x, Pt y, Pt width,
                                      Pt thickness) {
  const Pt w = pt_max(thickness, Pt{});
  switch (mode) {
    case TextDecorationStyleMode::Solid:
      stroke_line(canvas, kCapButt, {}, x, y, width, w);
      break;
    case TextDecorationStyleMode::Double: {
      // Each line is stroked at full thickness, d away from y: thickness 1 puts the centres 4
      // apart with a gap of 3 between the strokes. The minimum of 1 pt keeps hairlines apart.
      const Pt d = pt_max(thickness * 2.0f, Pt::new_pt(1));
      stroke_line(canvas, kCapButt, {}, x, y - d, width, w);
      stroke_line(canvas, kCapButt, {}, x, y + d, width, w);
      break;
    }
    case TextDecorationStyleMode::Dotted:
      // The dash is almost nothing; the round caps make it a dot as wide as the line. Thickness 1
      // gives a dash of 0.01 and a gap of 2, so dots stand 2.01 apart.
      stroke_line(canvas, kCapRound, {pt_max(thickness * 0.01f, Pt::from_millis(10)), thickness * 2.0f}, x, y,
                  width, w);
      break;
    case TextDecorationStyleMode::Dashed:
      stroke_line(canvas, kCapButt, {thickness * 3.0f, thickness * 2.0f}, x, y, width, w);
      break;
    case TextDecorationStyleMode::Wavy:
      stroke_wavy(canvas, x, y, width, thickness, w);
      break;
  }
}

void draw_text_decorations_in_color(canvas::Canvas& canvas, const TextStyle& style, Color color,
                                    const font::FontRegistry* registry, Pt x, Pt y, Pt width) {
  if (!style.has_decoration_line() || width <= Pt{}) return;
  const Pt s = style.font_size;
  // The baseline is taken as one font size below the top of the line box. At 20 pt with y = 100 it
  // is 120, and the defaults below are overline 102, line-through 114, underline 122 and thickness
  // 1.
  const Pt base = y + s;
  const Pt auto_thickness = pt_max(s * 0.05f, Pt::from_millis(500));
  Pt t_over = auto_thickness, t_through = auto_thickness, t_under = auto_thickness;
  Pt y_over = base - s.mul_ratio(9, 10);
  Pt y_through = base - s.mul_ratio(3, 10);
  Pt y_under = base + s.mul_ratio(1, 10);

  if (registry) {
    const FontStack stack = resolve_font_stack(registry, style);
    // Only the primary face is asked, so a word drawn by a fallback font does not shift its line.
    if (auto m = registry_metrics(*registry, *stack.primary)) {
      if (m->underline) {
        // A thickness of zero or less keeps the automatic one, while the position is still taken.
        // At 20 pt, position -100 puts the underline 2 pt below the baseline.
        if (m->underline->second > 0) t_under = s.mul_ratio(m->underline->second, 1000);
        y_under = base - s.mul_ratio(m->underline->first, 1000);
      }
      if (m->strikeout) {
        if (m->strikeout->second > 0) t_through = s.mul_ratio(m->strikeout->second, 1000);
        y_through = base - s.mul_ratio(m->strikeout->first, 1000);
      }
      if (m->cap_height > 0) {
        y_over = base - s.mul_ratio(m->cap_height, 1000);
      } else if (m->ascent > 0) {
        y_over = base - s.mul_ratio(m->ascent, 1000);
      }
    }
  }
  // Replaces the font's own underline position, so it has to follow the metrics.
  if (style.text_underline_position.vertical == flowable::UnderlineVertical::Under) y_under = base + s.mul_ratio(7, 25);

  if (style.text_decoration_thickness.kind == flowable::TextDecorationThicknessSpec::Kind::Length) {
    const LengthSpec& l = style.text_decoration_thickness.length;
    if (auto t = decoration_length(l, s, style.root_font_size)) {
      // A percentage keeps a visible minimum; the other forms only refuse to go negative.
      const Pt floor = l.kind() == LengthKind::Percent ? Pt::from_millis(500) : Pt{};
      // One explicit length overrides the font's thicknesses for all three lines.
      t_over = t_through = t_under = pt_max(*t, floor);
    }
  }
  if (style.text_underline_offset) {
    // Added to the position chosen so far: a positive offset moves the underline down, a negative
    // one up.
    if (auto off = decoration_length(*style.text_underline_offset, s, style.root_font_size)) y_under = y_under + *off;
  }

  // The colour, cap, dash and width set for the lines must not carry over to what is drawn next.
  canvas.save_state();
  canvas.set_stroke_color(color);
  const TextDecorationStyleMode mode = style.text_decoration_style;
  if (style.overline) draw_styled_text_decoration_line(canvas, mode, x, y_over, width, t_over);
  if (style.line_through) draw_styled_text_decoration_line(canvas, mode, x, y_through, width, t_through);
  if (style.underline) draw_styled_text_decoration_line(canvas, mode, x, y_under, width, t_under);
  canvas.restore_state();
}

void draw_text_decorations(canvas::Canvas& canvas, const TextStyle& style, const font::FontRegistry* registry, Pt x,
                           Pt y, Pt width) {
  draw_text_decorations_in_color(canvas, style, style.text_decoration_color, registry, x, y, width);
}

}  // namespace vellumdex::flowable
