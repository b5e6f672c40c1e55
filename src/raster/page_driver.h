#pragma once
// The rasterizer's entry: a document's pages painted at a resolution and encoded as PNG files.
#include <cstdint>
#include <memory>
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
// Pages of one size painted one at a time, sharing what the rasterizer keeps for a document (decoded images, forms,
// parsed fonts): a caller that makes each page's commands just before painting it holds one page at a time.
class PngPageRun {
 public:
  // Errors as document_to_png_pages's for the page size.
  static Result<PngPageRun> start(Size page_size, uint32_t dpi, const font::FontRegistry* fonts, bool shape_text);
  Result<std::string> paint(const canvas::Page& page);
  const DocumentResources& resources() const { return *resources_; }

 private:
  PngPageRun() = default;
  uint32_t width_px_ = 0, height_px_ = 0, dpi_ = 0;
  RasterContext page_ctx_;
  // Held apart so that the context's pointer to it survives moves of the run.
  std::unique_ptr<DocumentResources> resources_;
};

Result<std::vector<std::string>> document_to_png_pages(const canvas::Document& document, uint32_t dpi,
                                                       const font::FontRegistry* fonts, bool shape_text,
                                                       RasterDiagnostics* diagnostics = nullptr);

}  // namespace vellumdex::raster
