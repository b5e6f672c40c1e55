#pragma once
// The pages of an existing PDF file rendered to PNG images, one per page at each page's own box size.
#include <cstdint>
#include <string>
#include <vector>

#include "core/font.h"
#include "core/result.h"

namespace vellumdex::engine {

// `dpi` 0 means 150. The file's embedded fonts are registered, in the order found, in a registry of the call's
// own; a file without embedded fonts is drawn with `fonts` (may be null). Errors: the file's I/O error,
// "pdf raster error: ..." for what the file holds, the rasterizer's errors unchanged.
Result<std::vector<std::string>> pdf_path_to_png_pages(const std::string& path, uint32_t dpi,
                                                       const font::FontRegistry* fonts, bool shape_text);

}  // namespace vellumdex::engine
