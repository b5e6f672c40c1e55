#pragma once
// The pages of an existing PDF file rendered to PNG images, one per page at each page's own box size.
#include <cstdint>
#include <string>
#include <vector>

#include "core/font.h"
#include "core/result.h"
#include "finalize/pdf_xobjects.h"

namespace vellumdex::engine {

// `dpi` 0 means 150. The file's embedded fonts are registered, in the order found, in a registry of the call's
// own; a file without embedded fonts is drawn with `fonts` (may be null). Errors: the file's I/O error,
// "pdf raster error: ..." for what the file holds, the rasterizer's errors unchanged. Images that cannot be
// decoded are drawn as nothing and, when `skipped` is given, listed there in the order met.
Result<std::vector<std::string>> pdf_path_to_png_pages(const std::string& path, uint32_t dpi,
                                                       const font::FontRegistry* fonts, bool shape_text,
                                                       std::vector<finalize::SkippedImage>* skipped = nullptr);

}  // namespace vellumdex::engine
