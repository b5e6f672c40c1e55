#include "engine/pdf_png_pages.h"

#include <cerrno>
#include <system_error>

#include "core/file_read.h"
#include "finalize/pdf_page_commands.h"
#include "raster/page_driver.h"

namespace vellumdex::engine {

Result<std::vector<std::string>> pdf_path_to_png_pages(const std::string& path, uint32_t dpi,
                                                       const font::FontRegistry* fonts, bool shape_text,
                                                       std::vector<finalize::SkippedImage>* skipped) {
  std::string bytes, error;
  errno = 0;
  if (!file_read::read_regular_file(path, bytes, error)) {
    // Open and read failures keep the system's error; pipes, devices and oversized files get the reader's text.
    if (errno == ENOENT || errno == EACCES || errno == EISDIR || errno == ENOTDIR)
      return VellumDexError::io_error(std::error_code(errno, std::generic_category()));
    return VellumDexError::io_error_invalid_input(path + ": " + error);
  }

  auto parsed = finalize::pdf_bytes_to_command_pages(bytes);
  if (!parsed) return parsed.error();
  if (skipped) *skipped = std::move(parsed->skipped_images);

  font::FontRegistry embedded;
  const font::FontRegistry* registry = fonts;
  if (!parsed->fonts.in_order().empty()) {
    for (const auto& [name, program] : parsed->fonts.in_order()) {
      // A program that does not load is skipped: its text falls back to other fonts.
      (void)embedded.register_bytes_with_source_kind(std::vector<uint8_t>(program->begin(), program->end()), name,
                                                     font::FontSourceKind::Bytes);
    }
    registry = &embedded;
  }

  // Consecutive pages of one size are rasterized in one call, so that what the rasterizer decodes once per call
  // (an image drawn on every page, such as a template's logo) is decoded once for the run.
  std::vector<std::string> pngs;
  auto& pages = parsed->pages;
  for (size_t first = 0; first < pages.size();) {
    size_t end = first + 1;
    while (end < pages.size() && pages[end].width == pages[first].width && pages[end].height == pages[first].height)
      ++end;
    canvas::Document doc;
    doc.page_size = Size{pages[first].width, pages[first].height};
    for (size_t i = first; i < end; ++i) doc.pages.push_back(canvas::Page{std::move(pages[i].commands)});
    auto rendered = raster::document_to_png_pages(doc, dpi, registry, shape_text);
    if (!rendered) return rendered.error();
    if (rendered->size() != end - first)
      return VellumDexError::invalid_configuration("pdf raster error: no rendered page output");
    for (auto& png : *rendered) pngs.push_back(std::move(png));
    first = end;
  }
  return pngs;
}

}  // namespace vellumdex::engine
