#include "engine/pdf_png_pages.h"

#include <cerrno>
#include <optional>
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

  // Each page is drawn as soon as it is read, so one page's commands are held at a time. Consecutive pages of one
  // size (and one set of fonts) share a run of the rasterizer, so that what it decodes once per run (an image drawn
  // on every page, such as a template's logo) is decoded once for them.
  finalize::PdfPageReading reading;
  font::FontRegistry embedded;
  size_t registered = 0;
  std::optional<raster::PngPageRun> run;
  Size run_size;
  std::vector<std::string> pngs;
  Result<void> read = finalize::for_each_pdf_command_page(
      bytes, reading, [&](finalize::PdfCommandPage&& page) -> Result<void> {
        const auto& found = reading.fonts.in_order();
        const bool new_fonts = found.size() > registered;
        for (; registered < found.size(); ++registered) {
          const auto& [name, program] = found[registered];
          // A program that does not load is skipped: its text falls back to other fonts.
          (void)embedded.register_bytes_with_source_kind(std::vector<uint8_t>(program->begin(), program->end()),
                                                         name, font::FontSourceKind::Bytes);
        }
        const Size size{page.width, page.height};
        if (!run || new_fonts || !(size == run_size)) {
          // A file without embedded fonts is drawn with the engine's.
          auto started = raster::PngPageRun::start(size, dpi, found.empty() ? fonts : &embedded, shape_text);
          if (!started) return std::move(started).error();
          run.emplace(std::move(*started));
          run_size = size;
        }
        auto png = run->paint(canvas::Page{std::move(page.commands)});
        if (!png) return std::move(png).error();
        pngs.push_back(std::move(*png));
        return {};
      });
  if (!read) return std::move(read).error();
  if (skipped) *skipped = std::move(reading.skipped_images);
  return pngs;
}

}  // namespace vellumdex::engine
