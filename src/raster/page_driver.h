#pragma once
// The rasterizer's entry: a document's pages painted at a resolution and encoded as PNG files.
#include <cstdint>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/result.h"
#include "raster/interpreter.h"

namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::raster {

// The default resolution, also used for dpi 0.
inline constexpr uint32_t kDefaultDpi = 150;

// The pixel count of a length in milli-points at `dpi`: pt_milli * dpi / 72000 rounded half away from zero.
// Errors: dpi 0, a count of 0 or less, a count of 2^32 or more.
Result<uint32_t> pt_milli_to_px_u32(int64_t pt_milli, uint32_t dpi);

// One PNG file per page, in page order, painted on opaque white at `dpi` (0 means 150). Text is drawn with the
// registry's fonts first (may be null) and shaped when `shape_text` is set. Errors: an impossible page size or
// pixmap (invalid configuration), a PNG encoding failure (asset error); on error nothing partial is returned.
// `diagnostics`, when given, receives what was skipped at a cap.
Result<std::vector<std::string>> document_to_png_pages(const canvas::Document& document, uint32_t dpi,
                                                       const font::FontRegistry* fonts, bool shape_text,
                                                       RasterDiagnostics* diagnostics = nullptr);

}  // namespace vellumdex::raster
