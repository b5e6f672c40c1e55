/*
 * Answers overlap and cut queries by binary search over byte ranges, which works only while they
 * stay sorted and disjoint.
 */
#include "layout/text/break_anywhere_ranges.h"

#include <algorithm>

namespace vellumdex::flowable {

namespace {

// The first range that ends after `pos`.
std::vector<ByteRange>::const_iterator first_ending_after(const std::vector<ByteRange>& ranges, size_t pos) {
  return std::upper_bound(ranges.begin(), ranges.end(), pos,
                          [](size_t p, const ByteRange& r) { return p < r.end; });
}

}  // namespace

bool BreakAnywhereRanges::overlaps(size_t begin, size_t end) const {
  const auto it = first_ending_after(ranges_, begin);
  return it != ranges_.end() && it->begin < end;
}

bool BreakAnywhereRanges::allows_cut(size_t pos) const {
  const auto it = first_ending_after(ranges_, pos);
  // Both bounds are strict: for a range from 4 to 9, cuts at 5 to 8 pass, 4 and 9 do not.
  return it != ranges_.end() && it->begin < pos;
}

}  // namespace vellumdex::flowable
