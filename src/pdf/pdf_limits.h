#pragma once
// Caps on input-driven recursion in the PDF writer.
#include <cstddef>
#include <cstdint>

namespace vellumdex::pdf {

// Forms nest inside forms (SVG drawings, isolation groups, filters). Real content nests a handful of levels;
// the cap keeps recursion on hostile or runaway input far from the stack's end. Deeper forms are not written.
inline constexpr size_t kMaxFormNestingDepth = 64;

// PDF/A-1 to -3 take the reader limit of 28 nested graphics states as a rule. Images and forms are drawn inside a
// "q ... Q" of their own, so a stream's own saves open one level fewer; deeper saves are flattened.
inline constexpr size_t kMaxGraphicsStateNesting = 28;
inline constexpr size_t kMaxOwnGraphicsStateNesting = kMaxGraphicsStateNesting - 1;

// The largest page side PDF readers must support (14,400 units, 200 inches, without /UserUnit). Larger or empty
// pages are refused rather than written as given.
inline constexpr int64_t kMaxPageSideMillis = 14'400'000;

}  // namespace vellumdex::pdf
