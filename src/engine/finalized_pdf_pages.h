#pragma once
// The engine's entry for drawing a finished PDF file's pages as PNG images.
#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "engine/vellum_dex.h"

namespace vellumdex::engine {

// One PNG per page of the PDF file, drawn with the engine's fonts and shaping switch (`dpi` 0 means 150). Timed
// as "raster.finalized_pdf" with the page count when a perf logger is configured.
Result<std::vector<std::string>> render_finalized_pdf_image_pages(const VellumDex& engine, const std::string& pdf_path,
                                                                  uint32_t dpi);

}  // namespace vellumdex::engine
