/*
 * Makes both overflow axes Hidden when either one is, then derives the `overflow` summary from
 * them, so it must run after both axes are set.
 */
#include "style/computed/overflow_axes.h"

namespace vellumdex::style {

void settle_overflow_axes(ComputedStyle& s) {
  if (s.overflow_x == OverflowMode::Hidden || s.overflow_y == OverflowMode::Hidden) {
    s.overflow_x = s.overflow_y = OverflowMode::Hidden;
  }
  s.overflow = s.overflow_x != OverflowMode::Visible || s.overflow_y != OverflowMode::Visible ? OverflowMode::Hidden
                                                                                             : OverflowMode::Visible;
}

}  // namespace vellumdex::style
