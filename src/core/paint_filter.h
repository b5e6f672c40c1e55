#pragma once
// The filter chain a box asks for (CSS filter and backdrop-filter), reduced to fixed fields. Drawing commands
// carry it, so it lives with the drawing model; layout fills it and the outputs read it.
#include <string>
#include <vector>

#include "core/types.h"

namespace vellumdex::canvas {

// One drop-shadow() of a filter chain.
struct FilterDropShadowSpec {
  Pt offset_x;
  Pt offset_y;
  Pt blur_radius;
  Color color;
  float opacity = 1;  // the colour's alpha
  bool color_is_current_color = false;
  bool operator==(const FilterDropShadowSpec&) const = default;
};

// A CSS filter chain. A default-made value is the identity filter.
struct PaintFilterSpec {
  float saturate = 1;  // grayscale() arrives as a reduced saturation
  float brightness = 1;
  float contrast = 1;
  float invert = 0;
  float sepia = 0;
  float hue_rotate = 0;  // radians
  float opacity = 1;
  Pt blur_radius;
  std::vector<FilterDropShadowSpec> drop_shadows;  // in written order

  bool operator==(const PaintFilterSpec&) const = default;

  // True when applying the chain changes nothing: every factor within 1e-6 of its identity value, no blur and
  // no drop shadow. Boxes store an identity filter as no filter at all.
  bool is_identity() const;
};

// Record text forms ("PaintFilterSpec { saturate: 1.0, ... }"), part of the document text form.
void append_filter_drop_shadow_text(std::string& out, const FilterDropShadowSpec& s);
void append_paint_filter_text(std::string& out, const PaintFilterSpec& f);

}  // namespace vellumdex::canvas

namespace vellumdex {
using canvas::FilterDropShadowSpec;
using canvas::PaintFilterSpec;
}  // namespace vellumdex
