#pragma once
// What a drawing lost to the compiler's caps (svg_limits.h), worded for the line that tells the user: a drawing
// past a cap is drawn in part, and that is never silent.
#include <optional>
#include <string>

#include "svg/svg_limits.h"

namespace vellumdex::svg {

// "its SVG elements nest deeper than 256 levels, and what stands deeper is left out", the caps met joined by "; ";
// none for a drawing that met none. The raster fallback's own limits are not among them: past those the drawing
// is drawn whole, as vectors.
std::optional<std::string> capped_content_words(const SvgCompileNotes& notes);

}  // namespace vellumdex::svg
