#pragma once
// Line styles and corner radii of borders and outlines, as the style engine describes them.
#include <array>
#include <cstdint>

#include "core/types.h"
#include "layout/length_spec.h"

namespace vellumdex::flowable {

// none and hidden arrive as Solid with a zero width.
enum class OutlineLineStyle : uint8_t { Solid, Dotted, Dashed, Double, Groove, Ridge, Inset, Outset };

// The value's name, e.g. "Dashed" (its text form).
const char* outline_line_style_name(OutlineLineStyle style);

// The eight resolved corner radii of one box, in the order top-left horizontal, top-left vertical, top-right
// horizontal, top-right vertical, bottom-right horizontal, bottom-right vertical, bottom-left horizontal,
// bottom-left vertical. Zero or below is a square corner.
struct ResolvedBorderRadii {
  std::array<Pt, 8> values{};

  Pt smallest() const;
  bool operator==(const ResolvedBorderRadii&) const = default;
};

// The radii of one axis for the four corners: top-left, top-right, bottom-right, bottom-left.
struct BorderRadiusSpec {
  LengthSpec top_left = LengthSpec::Points(Pt{});
  LengthSpec top_right = LengthSpec::Points(Pt{});
  LengthSpec bottom_right = LengthSpec::Points(Pt{});
  LengthSpec bottom_left = LengthSpec::Points(Pt{});

  // The four lengths in order, with LengthSpec equality.
  bool operator==(const BorderRadiusSpec&) const = default;
};

// The horizontal radii, then the vertical radii (the part after the slash; equal to the horizontal part when no
// slash was written).
struct BorderRadiiSpec {
  BorderRadiusSpec horizontal;
  BorderRadiusSpec vertical;

  // Horizontal lengths against width, vertical ones against height; negative values are kept and overlapping
  // radii are not scaled here (painting does both).
  ResolvedBorderRadii resolve(Pt width, Pt height, Pt font_size, Pt root_font_size) const;

  bool operator==(const BorderRadiiSpec&) const = default;
};

}  // namespace vellumdex::flowable
