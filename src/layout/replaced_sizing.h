#pragma once
// ReplacedSizing: how a replaced box (an image, an inline svg) takes its size when that size depends on the width
// it is laid out in: a width given as a share of the available width, width limits in percentages, or an svg that
// fills the available width at its view box's ratio. The builder resolves everything else (heights included, a
// percentage only against a definite containing height) before layout.
#include <optional>

#include "core/types.h"
#include "layout/length_spec.h"

namespace vellumdex::flowable {

struct ReplacedSizing {
  std::optional<Pt> width;   // given as a length (known even when 0)
  LengthSpec relative_width;  // given against the available width when `width` is none; known when above 0
  std::optional<Pt> height;  // given; none is auto
  LengthSpec min_width;      // unset: 0
  LengthSpec max_width;      // unset: no limit
  std::optional<Pt> min_height;
  std::optional<Pt> max_height;
  std::optional<float> ratio;  // width / height, only when finite and above 0
  Size natural;               // both sides auto
  bool natural_fills_width = false;  // both sides auto: the available width, the height from the ratio
  Size fallback;  // a missing side that no ratio gives
  Pt font_size = Pt::new_pt(12);
  Pt root_font_size = Pt::new_pt(12);

  // Anything that refers to the available width.
  bool depends_on_available_width() const;
  // The size in a box of this available width. Given sides first, a missing side from the ratio; the limits then
  // apply as CSS applies them to replaced boxes (both sides auto with a ratio: the ratio is kept). Each side at
  // least 1 pt.
  Size resolve(Pt avail_w) const;
  // The size wanted when not stretched: lengths against the available width count as auto (no limit), and a box
  // filling the width keeps its natural size.
  Size unstretched() const;
  // The least width the box adds to the intrinsic widths of the box around it, given the width it takes
  // unstretched: a width or maximum in percent is taken of nothing there (the box shrinks with the one around it,
  // as a browser shrinks such a picture), so only lengths and the minimum remain. A box filling the width is
  // one 100% wide.
  Pt least_width(Pt unstretched_width) const;

  bool operator==(const ReplacedSizing&) const = default;

 private:
  Size size_at(std::optional<Pt> avail_w) const;
};

}  // namespace vellumdex::flowable
