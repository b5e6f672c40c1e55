#pragma once
// The two overflow axes as CSS computes them from what was declared.
#include "style/computed_style.h"

namespace vellumdex::style {

// Beside an axis that hides (hidden, scroll, auto), the other axis cannot show or clip alone: visible becomes
// auto and clip becomes hidden, so both axes hide. Clip beside visible stays clip, on its own axis. Sets
// `overflow`, the summary: Hidden when either axis does not show its overflow.
void settle_overflow_axes(ComputedStyle& s);

}  // namespace vellumdex::style
