#pragma once
// Caps on input-driven recursion in the PDF writer.
#include <cstddef>

namespace vellumdex::pdf {

// Forms nest inside forms (SVG drawings, isolation groups, filters). Real content nests a handful of levels;
// the cap keeps recursion on hostile or runaway input far from the stack's end. Deeper forms are not written.
inline constexpr size_t kMaxFormNestingDepth = 64;

}  // namespace vellumdex::pdf
