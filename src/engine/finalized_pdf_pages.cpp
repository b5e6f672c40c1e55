#include "engine/finalized_pdf_pages.h"

#include <cerrno>
#include <chrono>
#include <fstream>
#include <system_error>

#include "core/path_nul.h"
#include "core/utf8.h"

#include "engine/pdf_png_pages.h"

namespace vellumdex::engine {

Result<std::vector<std::string>> render_finalized_pdf_image_pages(const VellumDex& engine, const std::string& pdf_path,
                                                                  uint32_t dpi) {
  const auto start = std::chrono::steady_clock::now();
  auto pages = pdf_path_to_png_pages(pdf_path, dpi, engine.font_registry.get(), engine.pdf_options.shape_text);
  if (!pages) return pages.error();
  if (const perf::PerfLogger* perf = engine.perf_log()) {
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
  // The directory and the stem make every file name: refused before any page is rendered.
  if (Result<void> named = path_nul::refuse_nul(dir.native()); !named) return std::move(named).error();
  if (Result<void> named = path_nul::refuse_nul(stem); !named) return std::move(named).error();
  auto pages = render_finalized_pdf_image_pages(engine, pdf_path, dpi);
  if (!pages) return pages.error();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return VellumDexError::io_error(ec);
  const std::string name = utf8::trim_white_space(stem).empty() ? std::string("render") : std::string(stem);
  std::vector<std::filesystem::path> paths;
  for (size_t i = 0; i < pages->size(); ++i) {
    std::filesystem::path path = dir / (name + "_page" + std::to_string(i + 1) + ".png");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return VellumDexError::io_error(std::error_code(errno ? errno : EIO, std::generic_category()));
    out.write((*pages)[i].data(), static_cast<std::streamsize>((*pages)[i].size()));
    out.close();
    if (!out) return VellumDexError::io_error(std::error_code(EIO, std::generic_category()));
    paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace vellumdex::engine
