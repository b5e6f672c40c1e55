#include "raster/page_driver.h"

#include <cmath>

#include <fmt/format.h>

#include "raster/raster_limits.h"

namespace vellumdex::raster {
namespace {

// A Pt as whole milli-points, halves away from zero.
int64_t pt_to_millis(Pt p) { return p.to_millis(); }

// Whether a page of this size makes a pixmap at `dpi`: each side within kMaxRasterSide, the area within
// kMaxRasterPixels.
bool page_fits_raster(int64_t width_milli, int64_t height_milli, uint32_t dpi) {
  auto w = pt_milli_to_px_u32(width_milli, dpi);
  auto h = pt_milli_to_px_u32(height_milli, dpi);
  return w && h && *w <= kMaxRasterSide && *h <= kMaxRasterSide && uint64_t{*w} * *h <= kMaxRasterPixels;
}

// Whether the page at `dpi` passes the pixmap's limits (a page too small for a pixel is refused on its own).
bool raster_too_large(int64_t width_milli, int64_t height_milli, uint32_t dpi) {
  auto w = pt_milli_to_px_u32(width_milli, dpi);
  auto h = pt_milli_to_px_u32(height_milli, dpi);
  // A side that fails to convert although it spans a pixel failed by overflow.
  const auto past = [dpi](const Result<uint32_t>& px, int64_t milli) {
    return !px ? __int128{milli} * dpi >= 72000 : *px > kMaxRasterSide;
  };
  if (past(w, width_milli) || past(h, height_milli)) return true;
  return w && h && uint64_t{*w} * *h > kMaxRasterPixels;
}

// The user names a DPI, not a pixel count: a page too large at the asked DPI is refused with the largest DPI the
// page takes, found by bisection (the pixel count grows with the DPI).
VellumDexError dpi_too_large(Size page_size, uint32_t dpi) {
  const int64_t w = pt_to_millis(page_size.width), h = pt_to_millis(page_size.height);
  uint32_t lo = 0, hi = dpi;  // lo fits (or is 0), hi does not
  while (hi - lo > 1) {
    const uint32_t mid = lo + (hi - lo) / 2;
    (page_fits_raster(w, h, mid) ? lo : hi) = mid;
  }
  const std::string size = fmt::format("{:.2f} x {:.2f} pt", page_size.width.to_f64(), page_size.height.to_f64());
  if (lo == 0) {
    return VellumDexError::invalid_configuration(
        fmt::format("dpi: a page of {} cannot be drawn at any DPI (at most {} pixels a side and {} in all)", size,
                    kMaxRasterSide, kMaxRasterPixels));
  }
  return VellumDexError::invalid_configuration(
      fmt::format("dpi: {} is too large for a page of {} (at most {} pixels a side and {} in all); the largest DPI "
                  "it takes is {}",
                  dpi, size, kMaxRasterSide, kMaxRasterPixels, lo));
}

}  // namespace

Result<uint32_t> pt_milli_to_px_u32(int64_t pt_milli, uint32_t dpi) {
  if (dpi == 0) return VellumDexError::invalid_configuration("dpi must be > 0");
  const __int128 p = __int128{pt_milli} * dpi;
  const __int128 px = p >= 0 ? (p + 36000) / 72000 : -((36000 - p) / 72000);
  const long long shown = static_cast<long long>(px);  // |px| < 2^63: |pt_milli| < 2^63 and dpi < 2^32 / 72000 * ...
  if (px <= 0)
    return VellumDexError::invalid_configuration(
        fmt::format("invalid non-positive pixel dimension {} for pt_milli={} dpi={}", shown, pt_milli, dpi));
  if (px >= (__int128{1} << 32))
    return VellumDexError::invalid_configuration(
        fmt::format("pixel dimension out of range: {} for pt_milli={} dpi={}", shown, pt_milli, dpi));
  return static_cast<uint32_t>(px);
}

Result<PngPageRun> PngPageRun::start(Size page_size, uint32_t dpi, const font::FontRegistry* fonts,
                                     bool shape_text) {
  PngPageRun run;
  run.dpi_ = dpi == 0 ? kDefaultDpi : dpi;
  if (raster_too_large(pt_to_millis(page_size.width), pt_to_millis(page_size.height), run.dpi_)) {
    return dpi_too_large(page_size, run.dpi_);
  }
  auto width_px = pt_milli_to_px_u32(pt_to_millis(page_size.width), run.dpi_);
  if (!width_px) return std::move(width_px).error();
  auto height_px = pt_milli_to_px_u32(pt_to_millis(page_size.height), run.dpi_);
  if (!height_px) return std::move(height_px).error();
  run.width_px_ = *width_px;
  run.height_px_ = *height_px;
  const float k = static_cast<float>(run.dpi_) / 72.0f;
  run.page_ctx_.base = Affine::scale(k, k);
  run.page_ctx_.extent_width = page_size.width.to_f32();
  run.page_ctx_.extent_height = page_size.height.to_f32();
  run.resources_ = std::make_unique<DocumentResources>();
  run.resources_->fonts = fonts;
  run.resources_->shape_text = shape_text;
  run.page_ctx_.resources = run.resources_.get();
  return run;
}

Result<std::string> PngPageRun::paint(const canvas::Page& page) {
  auto pixmap = Pixmap::create(width_px_, height_px_);
  if (!pixmap)
    return VellumDexError::invalid_configuration(
        fmt::format("invalid raster size {}x{} at {} DPI", width_px_, height_px_, dpi_));
  pixmap->fill({255, 255, 255, 255});
  RasterContext ctx = page_ctx_;
  ctx.target = &*pixmap;
  resources_->page_form_draws = 0;
  resources_->page_form_commands = 0;
  RasterState state;
  std::vector<RasterState> stack;
  PathRecord path;
  if (auto r = render_commands(ctx, page.commands, state, stack, path); !r) return std::move(r).error();
  std::string png, error;
  if (!encode_pixmap_png(*pixmap, png, error))
    return VellumDexError::asset_error(fmt::format("png encode failed: {}", error));
  // The encoder's buffer grew by doubling: up to half of it is slack, held for as long as the page is.
  png.shrink_to_fit();
  return png;
}

Result<std::vector<std::string>> document_to_png_pages(const canvas::Document& document, uint32_t dpi,
                                                       const font::FontRegistry* fonts, bool shape_text,
                                                       RasterDiagnostics* diagnostics) {
  auto run = PngPageRun::start(document.page_size, dpi, fonts, shape_text);
  if (!run) return std::move(run).error();
  std::vector<std::string> pngs;
  pngs.reserve(document.pages.size());
  for (const auto& page : document.pages) {
    auto png = run->paint(page);
    if (!png) return std::move(png).error();
    pngs.push_back(std::move(*png));
  }
  if (diagnostics) {
    *diagnostics = run->resources().diagnostics;
    diagnostics->layers_past_cap = run->resources().layers.skipped();
  }
  return pngs;
}

}  // namespace vellumdex::raster
