#pragma once
// How deeply one content stream may save graphics states: shared by the PDF writer and the engine's PDF readers,
// so that the engine reads back every file it writes.
#include <cstddef>

namespace vellumdex {

// Graphics states one content stream (a page's or a form's) may hold saved at once, "q" without its "Q". Real
// content saves a few dozen deep; the cap bounds what a hostile file makes a reader keep. The engine's PDF
// readers refuse a stream saving deeper; the PDF writer flattens its saves well before it
// (pdf/pdf_limits.h).
inline constexpr size_t kMaxSavedGraphicsStates = 256;

}  // namespace vellumdex
