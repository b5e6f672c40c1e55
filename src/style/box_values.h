#pragma once
// Small value records of box properties shared by computed styles and declared values: border line styles
// with none and hidden, the four sides of a length group, positions and the clip-path geometry box.
#include <cstdint>

#include "layout/border_spec.h"
#include "layout/clip_path_spec.h"
#include "layout/length_spec.h"

namespace vellumdex::style {

using flowable::LengthSpec;

// The geometry box of clip-path.
using ClipPathBoxMode = flowable::ClipPathBox;
// "margin-box", "border-box", "half-border-box", "padding-box", "content-box".
const char* css_name(ClipPathBoxMode v);

// A border side's line style: the eight drawn styles (numbered as OutlineLineStyle), then none and hidden.
enum class BorderLineStyle : uint8_t { Solid, Dotted, Dashed, Double, Groove, Ridge, Inset, Outset, None, Hidden };

constexpr bool is_drawn(BorderLineStyle s) { return s != BorderLineStyle::None && s != BorderLineStyle::Hidden; }
// The drawn style; none and hidden give Solid (their width is 0 by then).
constexpr flowable::OutlineLineStyle to_outline_line_style(BorderLineStyle s) {
  return is_drawn(s) ? static_cast<flowable::OutlineLineStyle>(s) : flowable::OutlineLineStyle::Solid;
}
constexpr BorderLineStyle to_border_line_style(flowable::OutlineLineStyle s) {
  return static_cast<BorderLineStyle>(s);
}

// Four lengths in the CSS side order top, right, bottom, left.
struct SideLengths {
  LengthSpec top = LengthSpec::Points(Pt{});
  LengthSpec right = LengthSpec::Points(Pt{});
  LengthSpec bottom = LengthSpec::Points(Pt{});
  LengthSpec left = LengthSpec::Points(Pt{});
  bool operator==(const SideLengths&) const = default;
};

// Two lengths: x and y (transform-origin), or horizontal and vertical (border-spacing).
struct LengthPair {
  LengthSpec x;
  LengthSpec y;
  bool operator==(const LengthPair&) const = default;
};

// One axis of a position: start and end are offset by `offset`, center ignores it.
enum class PositionAnchor : uint8_t { Start, Center, End };
struct PositionComponentSpec {
  PositionAnchor anchor = PositionAnchor::Center;
  LengthSpec offset = LengthSpec::Points(Pt{});
  bool operator==(const PositionComponentSpec&) const = default;
};

// object-position: the horizontal, then the vertical component.
struct ObjectPosition {
  PositionComponentSpec horizontal;
  PositionComponentSpec vertical;
  bool operator==(const ObjectPosition&) const = default;
};

}  // namespace vellumdex::style
