#include "layout/pagination/lines_at_cut.h"

#include <algorithm>

#include "layout/pagination/frame.h"

namespace vellumdex::frame {

bool orphans_and_widows_hold_here() {
  return orphans_and_widows_held() && content_above() && !oversized_first_part_allowed();
}

uint64_t lines_kept_above_cut(uint64_t fit, uint64_t total, uint64_t orphans_asked, uint64_t widows_asked) {
  const uint64_t orphans = std::max<uint64_t>(orphans_asked, 1);
  const uint64_t widows = std::max<uint64_t>(widows_asked, 1);
  if (orphans_and_widows_hold_here()) {
    if (fit < orphans) return 0;
    return total - fit < widows && total >= orphans + widows ? total - widows : fit;
  }
  // As many as fit when that satisfies orphans; lines move down when the rest would be shorter than widows.
  uint64_t k = fit >= orphans ? fit : 0;
  if (total - k < widows) {
    const uint64_t e = widows > total ? 0 : total - widows;
    k = (fit < orphans && e < orphans) ? fit : std::max(orphans, e);
  }
  if (k == 0 || k >= total) k = fit;
  if (k < 2 || total - k >= widows) return k;
  return total > widows ? total - widows : 1;
}

}  // namespace vellumdex::frame
