// How many lines of a run of text stay above a page cut, by the text's orphans and widows: one rule for
// paragraphs and for the text of table cells cut with their row.
#pragma once

#include <cstdint>

namespace vellumdex::frame {

// True where orphans and widows hold strictly (see orphans_and_widows_held): with content above the cut and not on
// an empty frame's last resort, text with fewer lines above the cut than its orphans moves on whole.
bool orphans_and_widows_hold_here();

// The lines of `total` that stay above a cut where `fit` of them fit (0 < fit < total). Where orphans and widows
// hold, too few lines for `orphans` gives 0 (the text moves on whole), and lines move down for `widows` only while
// `orphans` still stay. Elsewhere both counts are preferences: lines move down for `widows`, keeping at least one,
// and the lines that fit stay when no count can be kept.
uint64_t lines_kept_above_cut(uint64_t fit, uint64_t total, uint64_t orphans, uint64_t widows);

}  // namespace vellumdex::frame
