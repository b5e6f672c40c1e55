#pragma once
// How deeply forms may nest: shared by everything that writes, reads or draws forms, so that the engine reads back
// every file it writes.
#include <cstddef>

namespace vellumdex {

// Forms written inside forms (translucent, blended, isolated and filtered boxes, SVG drawings). Real content nests
// a handful of levels; the cap keeps recursion on hostile or runaway input far from the stack's end. The PDF writer
// draws forms past it flat (their content without a group of their own), and the engine's PDF readers refuse a
// file nesting deeper.
inline constexpr size_t kMaxFormNestingDepth = 64;

// Stamping draws each overlay page as a form on its template page: one level over what the overlay nests, one more
// each time a stamped file is stamped again. The engine's PDF readers take this many stamps over the writer's
// depth, so a file the engine writes and then stamps (or stamps again) still reads back.
inline constexpr size_t kMaxStampFormLevels = 16;

// How deeply forms may nest in a file the engine's PDF readers take: what the writer nests, then the stamps.
inline constexpr size_t kMaxReadFormNestingDepth = kMaxFormNestingDepth + kMaxStampFormLevels;

// Forms drawn flat past kMaxFormNestingDepth still recurse over the drawing's own nesting. The drawing model is
// built by layout, itself capped (document depth 128, a few form levels per box), so real input stays well below
// this; past it a form is not drawn and the drop is reported.
inline constexpr size_t kMaxDrawnFormNesting = 1024;

}  // namespace vellumdex
