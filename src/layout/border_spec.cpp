/*
 * Names outline line styles and resolves a box's corner radii from lengths to points, interleaving
 * the two axes into one array of eight.
 */
#include "layout/border_spec.h"

#include <iterator>

namespace vellumdex::flowable {

const char* outline_line_style_name(OutlineLineStyle style) {
  // Indexed by the enum's value, so the order must match OutlineLineStyle; a value past the end
  // reads as Solid.
  static const char* const kNames[] = {"Solid", "Dotted", "Dashed", "Double", "Groove", "Ridge", "Inset", "Outset"};
  auto i = static_cast<size_t>(style);
  return i < std::size(kNames) ? kNames[i] : "Solid";
}

Pt ResolvedBorderRadii::smallest() const {
  Pt m = values[0];
  for (Pt v : values) m = types::pt_min(m, v);
  return m;
}

ResolvedBorderRadii BorderRadiiSpec::resolve(Pt width, Pt height, Pt font_size, Pt root_font_size) const {
  const LengthSpec* h[4] = {&horizontal.top_left, &horizontal.top_right, &horizontal.bottom_right,
                            &horizontal.bottom_left};
  const LengthSpec* v[4] = {&vertical.top_left, &vertical.top_right, &vertical.bottom_right, &vertical.bottom_left};
  ResolvedBorderRadii out;
  for (int corner = 0; corner < 4; ++corner) {
    // Each corner fills a neighbouring pair: bottom-right, corner 2, goes to values 4 and 5.
    out.values[2 * corner] = h[corner]->resolve_width(width, font_size, root_font_size);
    out.values[2 * corner + 1] = v[corner]->resolve_height(height, font_size, root_font_size);
  }
  return out;
}

}  // namespace vellumdex::flowable
