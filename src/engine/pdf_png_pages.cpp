#include "engine/pdf_png_pages.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "finalize/pdf_page_commands.h"
#include "raster/page_driver.h"

namespace vellumdex::engine {

Result<std::vector<std::string>> pdf_path_to_png_pages(const std::string& path, uint32_t dpi,
                                                       const font::FontRegistry* fonts, bool shape_text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return VellumDexError::io_error(std::error_code(errno ? errno : ENOENT, std::generic_category()));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return VellumDexError::io_error(std::error_code(EIO, std::generic_category()));

  auto parsed = finalize::pdf_bytes_to_command_pages(bytes);
  if (!parsed) return parsed.error();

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

  std::vector<std::string> pngs;
  for (auto& page : parsed->pages) {
    canvas::Document doc;
    doc.page_size = Size{page.width, page.height};
    doc.pages.push_back(canvas::Page{std::move(page.commands)});
    auto rendered = raster::document_to_png_pages(doc, dpi, registry, shape_text);
    if (!rendered) return rendered.error();
    if (rendered->empty()) return VellumDexError::invalid_configuration("pdf raster error: no rendered page output");
    pngs.push_back(std::move(rendered->back()));
  }
  return pngs;
}

}  // namespace vellumdex::engine
