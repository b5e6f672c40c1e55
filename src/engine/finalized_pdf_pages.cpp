/*
 * Draws the pages of a finished PDF file into PNG byte strings and, in the second function, saves
 * them to a directory. The saving function goes through the drawing one, so both report skipped
 * images and timings the same way. Errors are returned as results at the first step that fails,
 * and later steps do not run.
 */
#include "engine/finalized_pdf_pages.h"

#include <chrono>
#include <cstdio>

#include "engine/messages/raster_image_lines.h"
#include "engine/output_files.h"
#include "engine/pdf_png_pages.h"

namespace vellumdex::engine {

Result<std::vector<std::string>> render_finalized_pdf_image_pages(const VellumDex& engine, const std::string& pdf_path,
                                                                  uint32_t dpi) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<finalize::SkippedImage> skipped;
  // The skipped images are collected here and reported below, once the pages have succeeded; a
  // failure returns before any reporting.
  auto pages =
      pdf_path_to_png_pages(pdf_path, dpi, engine.font_registry.get(), engine.pdf_options.shape_text, &skipped);
  if (!pages) return pages.error();
  for (const finalize::SkippedImage& image : skipped) {
    // The newline is joined to the text so that one write carries the whole line.
    const std::string line = skipped_image_stderr_line(image) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (engine.debug_logger) engine.debug_logger->log_json(skipped_image_debug_record(image));
  }
  if (const perf::PerfLogger* perf = engine.perf_log()) {
    // The clock is read after the loop above, so the span also covers reporting the skipped
    // images.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    perf->log_span_ms("raster.finalized_pdf", 0, ms);
    perf->log_counts("raster.finalized_pdf", 0, {{"pages", pages->size()}});
  }
  if (engine.debug_logger) {
    engine.debug_logger->emit_summary("render_finalized_pdf_image_pages");
    engine.debug_logger->flush();
  }
  if (engine.perf_logger) engine.perf_logger->flush();
  return pages;
}

Result<std::vector<std::filesystem::path>> render_finalized_pdf_image_pages_to_dir(const VellumDex& engine,
                                                                                   const std::string& pdf_path,
                                                                                   const std::filesystem::path& dir,
                                                                                   uint32_t dpi, std::string_view stem) {
  // Checked before drawing, so a refused directory or stem costs no rendering.
  if (Result<void> named = refuse_nul_in_page_files(dir, stem); !named) return std::move(named).error();
  auto pages = render_finalized_pdf_image_pages(engine, pdf_path, dpi);
  if (!pages) return pages.error();
  return write_page_files(*pages, dir, stem);
}

}  // namespace vellumdex::engine
