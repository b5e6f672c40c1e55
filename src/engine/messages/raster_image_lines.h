#pragma once
// Images of a finished PDF that its pages are drawn without, as the PNG pages of render_finalized_pdf_image_pages
// leave out what they cannot decode.
#include <string>

#include "finalize/pdf_xobjects.h"

namespace vellumdex::engine {

// "[vellumdex][raster] page {n}: image {object} ({encoding}) cannot be decoded; drawn as nothing" (n from 1),
// without the line feed; the file's own text is JSON-escaped so that it cannot end the line or forge another.
std::string skipped_image_stderr_line(const finalize::SkippedImage& image);
// {"type":"raster.image_skipped","page":n,"object":..,"encoding":..}
std::string skipped_image_debug_record(const finalize::SkippedImage& image);

}  // namespace vellumdex::engine
