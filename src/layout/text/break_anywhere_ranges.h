#pragma once
// The parts of a paragraph's text where a word wider than its line may be cut between any two characters: the
// text of inline elements whose own style lets words break anywhere (overflow-wrap: anywhere or break-word,
// word-break: break-all or break-word), inside a paragraph laid out in one text style.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vellumdex::flowable {

struct ByteRange {
  size_t begin = 0;
  size_t end = 0;  // one past the last byte
};

class BreakAnywhereRanges {
 public:
  // Ranges in text order, not overlapping and not touching (touching ones are merged by the maker).
  explicit BreakAnywhereRanges(std::vector<ByteRange> ranges) : ranges_(std::move(ranges)) {}

  bool empty() const { return ranges_.empty(); }
  const std::vector<ByteRange>& ranges() const { return ranges_; }

  // Whether some range shares a byte with [begin, end).
  bool overlaps(size_t begin, size_t end) const;
  // Whether the text may be cut at byte `pos`: the characters on both sides of it lie in one range.
  bool allows_cut(size_t pos) const;

 private:
  std::vector<ByteRange> ranges_;
};

}  // namespace vellumdex::flowable
