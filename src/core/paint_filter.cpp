/*
 * Tells whether a filter chain has any effect and writes chains as record text. The two text
 * writers append to the caller's string, the chain's writer calling the shadow's for each entry in
 * list order. Field names, their order and the separators are part of that text form, so a change
 * here changes the output.
 */
#include "core/paint_filter.h"

#include <cmath>

namespace vellumdex::canvas {
namespace {

// Absorbs float rounding: 1.0000005 still counts as 1, while 0.999 is a change.
bool near(float v, float target) { return std::fabs(v - target) <= 1e-6f; }

// Ends with a comma and a space, so another field has to follow; both writers append their last
// field by hand.
void append_field(std::string& out, const char* name, float v) {
  out += name;
  out += ": ";
  types::append_f32_text(out, v);
  out += ", ";
}

}  // namespace

// Blur is tested as "not above zero", so a negative radius counts as no blur.
bool PaintFilterSpec::is_identity() const {
  // A NaN factor fails every "within" test, so it counts as a change (and is not silently dropped).
  return near(saturate, 1) && near(brightness, 1) && near(contrast, 1) && near(opacity, 1) && near(invert, 0) &&
         near(sepia, 0) && near(hue_rotate, 0) && !(blur_radius > Pt::zero()) && drop_shadows.empty();
}

void append_filter_drop_shadow_text(std::string& out, const FilterDropShadowSpec& s) {
  out += "FilterDropShadowSpec { offset_x: ";
  s.offset_x.append_text(out);
  out += ", offset_y: ";
  s.offset_y.append_text(out);
  out += ", blur_radius: ";
  s.blur_radius.append_text(out);
  out += ", color: ";
  types::append_color_text(out, s.color);
  out += ", ";
  append_field(out, "opacity", s.opacity);
  out += "color_is_current_color: ";
  out += s.color_is_current_color ? "true" : "false";
  out += " }";
}

void append_paint_filter_text(std::string& out, const PaintFilterSpec& f) {
  out += "PaintFilterSpec { ";
  append_field(out, "saturate", f.saturate);
  append_field(out, "brightness", f.brightness);
  append_field(out, "contrast", f.contrast);
  append_field(out, "invert", f.invert);
  append_field(out, "sepia", f.sepia);
  append_field(out, "hue_rotate", f.hue_rotate);
  append_field(out, "opacity", f.opacity);
  out += "blur_radius: ";
  f.blur_radius.append_text(out);
  out += ", drop_shadows: [";
  // The separator goes before each shadow but the first; an empty list leaves "drop_shadows: []".
  for (size_t i = 0; i < f.drop_shadows.size(); ++i) {
    if (i) out += ", ";
    append_filter_drop_shadow_text(out, f.drop_shadows[i]);
  }
  out += "] }";
}

}  // namespace vellumdex::canvas
