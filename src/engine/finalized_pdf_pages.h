#pragma once
// The engine's entry for drawing a finished PDF file's pages as PNG images.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <string>
#include <vector>

#include "core/result.h"
#include "engine/vellum_dex.h"
#include "finalize/pdf_xobjects.h"

namespace vellumdex::engine {

// One PNG per page of the PDF file, drawn with the engine's fonts and shaping switch (`dpi` 0 means 150). Timed
// as "raster.finalized_pdf" with the page count when a perf logger is configured. An image that cannot be decoded
// is drawn as nothing: one standard-error line per image, and its record in the debug log when there is one.
Result<std::vector<std::string>> render_finalized_pdf_image_pages(const VellumDex& engine, const std::string& pdf_path,
                                                                  uint32_t dpi);

// The pages written as "{stem}_page{n}.png" (n from 1; a blank stem is "render") into the directory, created with
// its parents after the pages were drawn. Returns the paths in page order.
Result<std::vector<std::filesystem::path>> render_finalized_pdf_image_pages_to_dir(const VellumDex& engine,
                                                                                   const std::string& pdf_path,
                                                                                   const std::filesystem::path& dir,
                                                                                   uint32_t dpi, std::string_view stem);

}  // namespace vellumdex::engine
