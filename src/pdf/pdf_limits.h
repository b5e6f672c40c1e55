#pragma once
// Caps on input-driven recursion in the PDF writer.
#include <cstddef>
#include <cstdint>

#include "core/form_nesting.h"
#include "core/graphics_state_nesting.h"

namespace vellumdex::pdf {

// Forms nest inside forms up to kMaxFormNestingDepth (core/form_nesting.h, shared with the engine's PDF readers);
// deeper forms are drawn flat into the stream that draws them.

// PDF/A-1 to -3 take the reader limit of 28 nested graphics states as a rule. Images and forms are drawn inside a
// "q ... Q" of their own, so a stream's own saves open one level fewer; deeper saves are flattened.
inline constexpr size_t kMaxGraphicsStateNesting = 28;
inline constexpr size_t kMaxOwnGraphicsStateNesting = kMaxGraphicsStateNesting - 1;

// Under every other profile a stream's own saves stop short of what the engine's readers take
// (kMaxSavedGraphicsStates): one level for the "q" around each drawn form or image, one for the "q ... Q" a stamp
// puts around a page's content, and two to spare. Deeper saves are flattened as above, so deeply nested
// translucent or filtered boxes (whose forms past kMaxFormNestingDepth are drawn in place) still read back.
inline constexpr size_t kMaxOwnSavedGraphicsStates = kMaxSavedGraphicsStates - 4;

// The largest page side PDF readers must support (14,400 units, 200 inches, without /UserUnit). Larger or empty
// pages are refused rather than written as given.
inline constexpr int64_t kMaxPageSideMillis = 14'400'000;

}  // namespace vellumdex::pdf
