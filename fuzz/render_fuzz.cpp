// Fuzz target for the whole render of a document: HTML and CSS through the story builder, layout and both
// outputs, PDF and PNG pages. The input is the CSS, one NUL byte, then the HTML; without a NUL it is all HTML.
// Every input renders with the SVG raster fallback off (the Python module's default), and an input that names SVG
// anywhere renders again with it on, so that SVG reaches both the vector compiler and the rasterizer. Every input
// must render or fail with an error, never crash, and finish quickly. Built by `make fuzz` and `make fuzz-gcc`;
// its seeds (the examples) and found inputs (fuzz/found/render_fuzz, made by make_cases.py there) are replayed by
// ctest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "engine/engine_builder.h"
#include "engine/render_calls.h"
#include "engine/vellum_dex.h"
#include "toolkit_leak_suppressions.h"

using namespace vellumdex;

namespace {

engine::VellumDex built_engine(bool svg_raster_fallback) {
  engine::VellumDexBuilder b;
  b.svg_raster_fallback = svg_raster_fallback;
  std::error_code ec;
  if (std::filesystem::is_directory("/usr/share/fonts/truetype/dejavu", ec)) {
    b.font_dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
  }
  auto built = std::move(b).build();
  if (!built) std::abort();
  return std::move(*built);
}

const engine::VellumDex& fuzz_engine(bool svg_raster_fallback) {
  static const engine::VellumDex vector_svg = built_engine(false);
  static const engine::VellumDex raster_svg = built_engine(true);
  return svg_raster_fallback ? raster_svg : vector_svg;
}

// Inline SVG, and SVG images by data URI or file name.
bool names_svg(std::string_view input) {
  for (size_t i = 0; i + 3 <= input.size(); ++i) {
    if ((input[i] | 0x20) == 's' && (input[i + 1] | 0x20) == 'v' && (input[i + 2] | 0x20) == 'g') return true;
  }
  return false;
}

// Low enough that a page rasterizes in milliseconds; the glyph and image roads are the same at any resolution.
constexpr uint32_t kPngDpi = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view css, html = input;
  if (const size_t nul = input.find('\0'); nul != std::string_view::npos) {
    css = input.substr(0, nul);
    html = input.substr(nul + 1);
  }
  for (const bool svg_raster_fallback : {false, true}) {
    if (svg_raster_fallback && !names_svg(input)) break;
    const engine::VellumDex& engine = fuzz_engine(svg_raster_fallback);
    auto pdf = engine::render_to_buffer(engine, html, css);
    if (pdf && pdf->rfind("%PDF-", 0) != 0) std::abort();
    auto pages = engine::render_image_pages(engine, html, css, kPngDpi);
    if (pages) {
      for (const std::string& png : *pages) {
        if (png.rfind("\x89PNG", 0) != 0) std::abort();
      }
    }
  }
  return 0;
}
