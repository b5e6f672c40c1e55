#pragma once
// Caps on input-driven recursion in the PDF writer.
#include <cstddef>
#include <cstdint>

#include "core/form_nesting.h"

namespace vellumdex::pdf {

// Forms nest inside forms up to kMaxFormNestingDepth (core/form_nesting.h, shared with the engine's PDF readers);
// deeper forms are drawn flat into the stream that draws them.

// PDF/A-1 to -3 take the reader limit of 28 nested graphics states as a rule. Images and forms are drawn inside a
// "q ... Q" of their own, so a stream's own saves open one level fewer; deeper saves are flattened.
inline constexpr size_t kMaxGraphicsStateNesting = 28;
inline constexpr size_t kMaxOwnGraphicsStateNesting = kMaxGraphicsStateNesting - 1;

// The largest page side PDF readers must support (14,400 units, 200 inches, without /UserUnit). Larger or empty
// pages are refused rather than written as given.
inline constexpr int64_t kMaxPageSideMillis = 14'400'000;

}  // namespace vellumdex::pdf
